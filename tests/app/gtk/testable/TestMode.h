#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <optional>
#include <string>

class BuiltDialog;

// What the program does for its gui tests, asked of environment variables that only tests set
// (README, "Development"). Nothing here changes the program when they are unset.
namespace test_mode {

// QUORVANE_TEST_DIALOG=ID: the template to build, print and close instead of starting.
std::optional<std::uint16_t> DialogToPrint();
// Builds dialog `id` in the UI language, shows it, prints its caption and each control's id,
// kind, position, size and text on standard output, saves a screenshot of the screen when
// QUORVANE_TEST_SCREENSHOT names a file, and returns the exit status (1: no such template).
int PrintDialog(std::uint16_t id);

// QUORVANE_TEST_WINDOWS=1: each window says "window ID shown" on standard output once drawn,
// each message box prints "message CAPTION: TEXT" and is answered, and the main window closes
// as soon as it is shown.
void WindowShown(BuiltDialog& dialog, std::uint16_t id);
void MessageShown(GtkWindow* box, const std::u16string& caption, const std::u16string& text);

// QUORVANE_TEST_CANCEL_SCAN=1: the progress window presses its own Cancel button at the first
// progress text, as a user would.
bool CancelScan();

}  // namespace test_mode
