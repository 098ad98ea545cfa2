#pragma once

#include <gtk/gtk.h>

#include "files/UpdateAnswerUi.h"

// The three answers of the update check as their dialogs, modal over `owner`: the information
// icon at the top left, the texts of their templates in the UI language, the support number
// filled in, and in the one that offers a newer release a link that opens the download page.
class GtkUpdateAnswers final : public UpdateAnswerUi {
public:
    explicit GtkUpdateAnswers(GtkWindow* owner) : window(owner) {}

    void ShowDownLoadDlg() override;
    void ShowLatestDlg() override;
    void ShowUpdateFailedDlg() override;

private:
    GtkWindow* window;
};
