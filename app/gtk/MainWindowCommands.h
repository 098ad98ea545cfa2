#pragma once

#include <gtk/gtk.h>

#include <optional>
#include <string>

#include "files/ReportFiles.h"

// The commands of the main window's buttons and Help menu, each run to its end on the window's
// thread with its dialogs modal over `window`. The network work of Send and of the update check
// runs on a thread of its own meanwhile, the window drawn but taking no input.
namespace main_window_commands {

// Open: asks for a report file and reads it into `reportXml`; true when the report was
// replaced, and the window then shows it. A failure has shown its message.
bool OpenReport(GtkWindow* window, std::u16string& reportXml);
// Save As: asks where, and saves `reportXml` there as a .qvr file. The name offered is that of
// the machine `scannedOn` (none: this computer's, for a report opened from a file).
void SaveReportAs(GtkWindow* window, std::u16string& reportXml,
                  const std::optional<ScannedMachine>& scannedOn = std::nullopt);
// Send to support: asks for the contact details, writes them into `reportXml`, saves it in the
// Reports folder under a name as Save As offers it and mails it.
void SendToSupport(GtkWindow* window, std::u16string& reportXml,
                   const std::optional<ScannedMachine>& scannedOn = std::nullopt);
// Help: opens the help guide of the UI language; silent on every failure.
void OpenHelp();
// Check For Updates: asks the update server and shows its answer.
void CheckForUpdates(GtkWindow* window);
// About: the About box.
void ShowAbout(GtkWindow* window);

}  // namespace main_window_commands
