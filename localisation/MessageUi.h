#pragma once

#include <string>

// Message-box styles and answers, with their Windows values.
inline constexpr unsigned kMessageIconError = 0x10;
inline constexpr unsigned kMessageIconInformation = 0x40;
inline constexpr int kAnswerOk = 1;

// An owning window, opaque to the code that shows messages; null for none.
using WindowHandle = void*;

// Shows message boxes. The desktop program installs its own; until then messages go to the
// terminal.
class MessageUi {
public:
    virtual ~MessageUi() = default;
    // Returns the button the user pressed.
    virtual int ShowMessage(WindowHandle owner, const std::u16string& caption,
                            const std::u16string& text, unsigned style) = 0;
};

// Writes "caption: text" to standard error and answers OK.
class TerminalMessageUi : public MessageUi {
public:
    int ShowMessage(WindowHandle owner, const std::u16string& caption, const std::u16string& text,
                    unsigned style) override;
};

// The message UI in use; the terminal one unless another was installed. Not owned.
MessageUi& CurrentMessageUi();
// Installs `ui` (null restores the terminal one); the caller keeps it alive while installed.
void InstallMessageUi(MessageUi* ui);
