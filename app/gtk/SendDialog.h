#pragma once

#include <gtk/gtk.h>

#include <memory>

#include "files/CSendDlg.h"

class BuiltDialog;

// The send dialog drawn from its template, modal over `owner`: the contact fields, the comment
// and the mail profiles in their sorted list. It stays on screen while the core keeps it open
// (an e-mail address that is not valid) and goes when the view does.
class GtkSendDialogView final : public SendDialogView {
public:
    explicit GtkSendDialogView(GtkWindow* owner);
    ~GtkSendDialogView() override;

    WindowHandle Window() override;
    int WaitForButton(CSendDlg& dialog) override;

private:
    void ShowMembers(const CSendDlg& dialog);
    void TakeControls(CSendDlg& dialog);

    std::unique_ptr<BuiltDialog> built;
    bool shownOnce = false;
};
