#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class BuiltDialog;

// What the commands do for the gui tests, asked of environment variables that only tests set
// (README, "Development"). Nothing here changes the program when they are unset.
namespace command_test {

// QUORVANE_TEST_COMMAND=NAME: once the main window shows its report, it runs the command of
// that name (open, save-as, send, help, check-for-updates, about) as its button or menu item
// would, prints "command NAME done" when the command has ended, and closes. An unknown name
// prints "command NAME unknown".
std::optional<std::string> CommandToRun();
// Runs the command through `command`, given the id of its button or menu item, once `window`
// is first drawn, then `close`.
void RunWhenDrawn(GtkWindow* window, std::function<void(std::uint16_t id)> command,
                  std::function<void()> close);

// QUORVANE_TEST_FILE=PATH: a file chooser, once shown, prints "file-chooser KIND title "T"
// folder "F" name "N" filter "NAME"" and chooses PATH (an empty value cancels); a question before
// replacing a file prints "replace "PATH"" and is answered yes. Once PATH is chosen, the
// chooser is accepted as by its button.
void FileChooserShown(GtkFileChooser* chooser);

// With QUORVANE_TEST_COMMAND set, a command's dialog, once drawn, prints "dialog ID caption
// "CAPTION"" and a line "control ID KIND "TEXT"" for each control in template order, and is
// closed by its Cancel button, else its OK button. With QUORVANE_TEST_FOLLOW_LINKS=1 a link is
// followed first, as a click would follow it, and "link followed by the program" printed.
void CommandDialogShown(BuiltDialog& dialog, std::uint16_t id);

}  // namespace command_test
