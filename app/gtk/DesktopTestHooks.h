#pragma once

#include <gtk/gtk.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

class BuiltDialog;
class ReportView;

// Where the desktop program lets its gui tests watch and drive its windows. The program installs
// no hooks, so each call does nothing; its test build (quorvane-testable) installs the test modes
// before it starts.
class DesktopTestHooks {
public:
    virtual ~DesktopTestHooks() = default;

    // Once GTK is ready: the exit status of what runs instead of the start-up, or none.
    virtual std::optional<int> RunInsteadOfStartUp() { return std::nullopt; }
    // The window of dialog template `id` is shown.
    virtual void WindowShown(BuiltDialog&, std::uint16_t /*id*/) {}
    // A message box is shown and about to wait for its answer.
    virtual void MessageShown(GtkWindow*, const std::u16string& /*caption*/,
                              const std::u16string& /*text*/) {}
    // Whether the progress window presses its own Cancel button at a progress text.
    virtual bool CancelScan() { return false; }
    // The main window is shown with its report: `command` runs a command by the id of its button
    // or menu item, `close` closes the window.
    virtual void MainWindowShown(GtkWindow*, std::function<void(std::uint16_t)> /*command*/,
                                 std::function<void()> /*close*/) {}
    // A command's dialog (template `id`) is shown.
    virtual void CommandDialogShown(BuiltDialog&, std::uint16_t /*id*/) {}
    // A file chooser is about to run.
    virtual void FileChooserShown(GtkFileChooser*) {}
    // The report view is made in `window`; `quit` ends the program with an exit status.
    virtual void ReportViewMade(ReportView&, GtkWidget* /*window*/,
                                std::function<void(int)> /*quit*/) {}
    // The update server to ask instead of the maker's ("http://HOST:PORT"), if any.
    virtual std::optional<std::string> UpdateServerUrl() { return std::nullopt; }
};

// The hooks installed; ones that do nothing while none are.
DesktopTestHooks& TestHooks();
// Installs `hooks`, which stay for the rest of the process, before the windows are made.
void InstallTestHooks(DesktopTestHooks& hooks);
