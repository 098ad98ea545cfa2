#pragma once

#include <string>
#include <vector>

#include "resources/DialogTemplate.h"
#include "resources/compiler/ScriptTokens.h"

// Reads one dialog template of a resource script, a line at a time:
//
//   152 DIALOGEX 0, 0, 300, 200          // or DIALOG; position and size in dialog units
//   STYLE DS_MODALFRAME | WS_POPUP | WS_CAPTION | NOT WS_VISIBLE
//   EXSTYLE WS_EX_APPWINDOW
//   CAPTION "Send"
//   FONT 8, "MS Shell Dlg"
//   BEGIN
//       LTEXT "&Name:", -1, 7, 7, 100, 8                  // also RTEXT, CTEXT, GROUPBOX,
//       PUSHBUTTON "Send", IDOK, 7, 20, 50, 14           // DEFPUSHBUTTON; style, exstyle
//       EDITTEXT 1013, 7, 40, 100, 12, ES_AUTOHSCROLL    // also COMBOBOX; style, exstyle
//       CONTROL "", 1009, "msctls_progress32", PBS_SMOOTH, 7, 60, 100, 14  // [, exstyle]
//   END
//
// Each statement stands on one line. Control ids are numbers or IDOK, IDCANCEL, IDC_STATIC
// (-1, a control never addressed). Styles are flags of DialogStyles.h or numbers joined by
// `|`; `NOT flag` removes a flag the statement sets by default. Every control is a visible
// child; each statement adds the styles the Windows resource compiler adds for it.
class DialogScriptReader {
public:
    // Whether the line starts a dialog: `name DIALOG ...` or `name DIALOGEX ...`.
    static bool StartsDialog(const std::vector<Token>& tokens);

    // The dialog's first line.
    bool Start(const std::vector<Token>& tokens, std::string& problem);
    // Every further line, up to and including END.
    bool AddLine(const std::vector<Token>& tokens, std::string& problem);
    bool Finished() const { return stage == Stage::Finished; }
    const DialogTemplate& Result() const { return dialog; }

private:
    enum class Stage { Header, Body, Finished };

    bool AddHeaderLine(const std::vector<Token>& tokens, std::string& problem);
    bool AddControl(const std::vector<Token>& tokens, std::string& problem);
    bool Append(DialogControl control, std::string& problem);

    DialogTemplate dialog;
    Stage stage = Stage::Header;
    bool styleGiven = false;
    bool hasCaption = false;
    bool hasFont = false;
};
