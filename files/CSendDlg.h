#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "localisation/MessageUi.h"

class CSendDlg;
class MailSystem;

// How a modal dialog ended, with the Windows values.
inline constexpr int kIdOk = 1;
inline constexpr int kIdCancel = 2;

// A sorted drop-down list: items stay in alphabetical order (without regard to ASCII case),
// at most one is selected.
class ProfileComboBox {
public:
    // Inserts `text` at its place in the order; returns its index.
    int AddString(std::u16string text);
    int GetCount() const { return static_cast<int>(items.size()); }
    // The selected index, -1 for none.
    int GetCurSel() const { return selected; }
    // Selects `index` (-1 clears the selection); false for an index out of range.
    bool SetCurSel(int index);
    std::u16string GetLBText(int index) const;
    // The index of the item equal to `text`, -1 when there is none.
    int FindStringExact(std::u16string_view text) const;

private:
    std::vector<std::u16string> items;
    int selected = -1;
};

// Draws the send dialog and lets the user work in it; the desktop program supplies one.
class SendDialogView {
public:
    virtual ~SendDialogView() = default;
    // The dialog's window, owner of the messages the dialog shows.
    virtual WindowHandle Window() = 0;
    // Shows the dialog (or keeps showing it) until the user presses Send or Cancel, and returns
    // kIdOk or kIdCancel. The controls show the members' values and the profile list; on Send
    // the controls' values are moved into the members and the list's selection is the user's.
    virtual int WaitForButton(CSendDlg& dialog) = 0;
};

// The dialog that asks for the contact details sent along with a report.
class CSendDlg {
public:
    CSendDlg(MailSystem& mail, SendDialogView& view);

    // Fills the profile list, selects its first item, and runs the dialog until it closes:
    // Send with an e-mail address that is not valid shows a message and keeps it open.
    int DoModal();

    // Whether `text` is acceptable as the contact's e-mail address; empty text is.
    static bool IsValidEmail(std::u16string_view text);

    std::u16string m_strName;
    std::u16string m_strProfile;  // the chosen profile, set when the dialog closes with Send
    std::u16string m_strEmail;
    std::u16string m_strTicket;
    std::u16string m_strPhone;
    std::u16string m_strComment;
    ProfileComboBox m_cbProfiles;

private:
    void OnInitDialog();
    // True when the dialog may close with Send.
    bool OnOK();

    MailSystem& m_mail;
    SendDialogView& m_view;
};
