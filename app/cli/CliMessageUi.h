#pragma once

#include <string>

#include "localisation/MessageUi.h"

// Messages of the program on a terminal: printed as "caption: text" on standard error, and
// remembered, so that a command does not say the same failure twice. Installed while it lives.
class CliMessageUi : public TerminalMessageUi {
public:
    CliMessageUi();
    ~CliMessageUi() override;
    CliMessageUi(const CliMessageUi&) = delete;
    CliMessageUi& operator=(const CliMessageUi&) = delete;

    int ShowMessage(WindowHandle owner, const std::u16string& caption, const std::u16string& text,
                    unsigned style) override;
    bool Shown() const { return shown; }
    // `failure` when no message has said what went wrong, else nothing (said once is enough).
    std::string Unsaid(const std::string& failure) const { return shown ? std::string() : failure; }

private:
    MessageUi* previous;
    bool shown = false;
};
