#pragma once

#include "app/gtk/DesktopTestHooks.h"

// The desktop program's test modes, each asked of the environment variables the gui tests set
// (README, "Development"): the hooks of quorvane-testable, and of the gui tests that run the
// commands in their own process. Without the variables they do what the program does alone.
class EnvironmentTestHooks final : public DesktopTestHooks {
public:
    // The one set of hooks, installed on first use.
    static EnvironmentTestHooks& Installed();

    std::optional<int> RunInsteadOfStartUp() override;
    void WindowShown(BuiltDialog& dialog, std::uint16_t id) override;
    void MessageShown(GtkWindow* box, const std::u16string& caption,
                      const std::u16string& text) override;
    bool CancelScan() override;
    void MainWindowShown(GtkWindow* window, std::function<void(std::uint16_t)> command,
                         std::function<void()> close) override;
    void CommandDialogShown(BuiltDialog& dialog, std::uint16_t id) override;
    void FileChooserShown(GtkFileChooser* chooser) override;
    void ReportViewMade(ReportView& view, GtkWidget* window,
                        std::function<void(int)> quit) override;
    std::optional<std::string> UpdateServerUrl() override;
};
