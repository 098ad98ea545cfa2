#pragma once

#include "files/ReportFiles.h"

// The Open and Save As dialogs as GTK file choosers, modal over their owner (a GtkWindow): the
// report filter, the folder and name the core chose to start with, and before replacing a file
// the chooser's own question, asked of the name that will be written (".qvr" added).
class GtkReportFileDialogs final : public ReportFileDialogs {
public:
    std::optional<std::string> AskSavePath(WindowHandle owner,
                                           const std::string& initialPath) override;
    std::optional<std::string> AskOpenPath(WindowHandle owner,
                                           const std::string& initialPattern) override;
};
