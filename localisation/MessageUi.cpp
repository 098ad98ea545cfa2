/*
 * Sends messages to the installed MessageUi if one is set, otherwise to a file-level terminal one
 * that prints to standard error.
 */
#include "localisation/MessageUi.h"

#include <atomic>
#include <iostream>

#include "base/TextEncoding.h"

namespace {

TerminalMessageUi terminalUi;
// Atomic, so installing and looking up may happen on different threads; null selects terminalUi.
std::atomic<MessageUi*> installedUi{nullptr};

}  // namespace

int TerminalMessageUi::ShowMessage(WindowHandle /*owner*/, const std::u16string& caption,
                                   const std::u16string& text, unsigned /*style*/) {
    std::cerr << Utf16ToUtf8(caption) << ": " << Utf16ToUtf8(text) << std::endl;
    return kAnswerOk;
}

MessageUi& CurrentMessageUi() {
    MessageUi* ui = installedUi.load();
    return ui ? *ui : terminalUi;
}

void InstallMessageUi(MessageUi* ui) {
    installedUi.store(ui);
}
