/*
 * Installs itself as the current message UI for its lifetime, and hands each message on to the UI
 * it replaced after noting that one was shown.
 */
#include "app/cli/CliMessageUi.h"

CliMessageUi::CliMessageUi() : previous(&CurrentMessageUi()) {
    InstallMessageUi(this);
}

CliMessageUi::~CliMessageUi() {
    InstallMessageUi(previous);
}

int CliMessageUi::ShowMessage(WindowHandle owner, const std::u16string& caption,
                              const std::u16string& text, unsigned style) {
    shown = true;
    return previous->ShowMessage(owner, caption, text, style);
}
