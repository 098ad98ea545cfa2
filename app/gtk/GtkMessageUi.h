#pragma once

#include "localisation/MessageUi.h"

// Message boxes drawn by GTK: the error or information icon, the text, an OK button; modal over
// the owner (a GtkWindow, or none). Installed while it lives.
class GtkMessageUi : public MessageUi {
public:
    GtkMessageUi();
    ~GtkMessageUi() override;
    GtkMessageUi(const GtkMessageUi&) = delete;
    GtkMessageUi& operator=(const GtkMessageUi&) = delete;

    int ShowMessage(WindowHandle owner, const std::u16string& caption, const std::u16string& text,
                    unsigned style) override;

private:
    MessageUi* previous;
};
