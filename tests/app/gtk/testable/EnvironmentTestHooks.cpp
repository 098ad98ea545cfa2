/*
 * Implements the desktop test hooks by passing each one to the test_mode, command_test or
 * view-check helpers, which read the environment themselves. The single instance is a
 * function-local static, installed with InstallTestHooks the first time Installed is called, and
 * it lives until the program exits.
 */
#include "tests/app/gtk/testable/EnvironmentTestHooks.h"

#include <cstdlib>
#include <utility>

#include "localisation/Localisation.h"
#include "tests/app/gtk/testable/CommandTestMode.h"
#include "tests/app/gtk/testable/TestMode.h"
#include "tests/app/gtk/testable/ViewCheck.h"

namespace {

// hooks outlives every caller, so the installed reference stays valid.
EnvironmentTestHooks& MakeAndInstall() {
    static EnvironmentTestHooks hooks;
    InstallTestHooks(hooks);
    return hooks;
}

}  // namespace

EnvironmentTestHooks& EnvironmentTestHooks::Installed() {
    // C++ initialises this static once, even on concurrent first calls, so InstallTestHooks runs
    // exactly once.
    static EnvironmentTestHooks& hooks = MakeAndInstall();
    return hooks;
}

std::optional<int> EnvironmentTestHooks::RunInsteadOfStartUp() {
    // The language is chosen first because PrintDialog loads the template in GetUiLanguage; the
    // value returned becomes the process exit code.
    if (std::optional<std::uint16_t> dialog = test_mode::DialogToPrint()) {
        ChooseUiLanguage();
        return test_mode::PrintDialog(*dialog);
    }
    return std::nullopt;
}

void EnvironmentTestHooks::WindowShown(BuiltDialog& dialog, std::uint16_t id) {
    test_mode::WindowShown(dialog, id);
}

void EnvironmentTestHooks::MessageShown(GtkWindow* box, const std::u16string& caption,
                                        const std::u16string& text) {
    test_mode::MessageShown(box, caption, text);
}

bool EnvironmentTestHooks::CancelScan() {
    return test_mode::CancelScan();
}

void EnvironmentTestHooks::MainWindowShown(GtkWindow* window,
                                           std::function<void(std::uint16_t)> command,
                                           std::function<void()> close) {
    command_test::RunWhenDrawn(window, std::move(command), std::move(close));
}

void EnvironmentTestHooks::CommandDialogShown(BuiltDialog& dialog, std::uint16_t id) {
    command_test::CommandDialogShown(dialog, id);
}

void EnvironmentTestHooks::FileChooserShown(GtkFileChooser* chooser) {
    command_test::FileChooserShown(chooser);
}

void EnvironmentTestHooks::ReportViewMade(ReportView& view, GtkWidget* window,
                                          std::function<void(int)> quit) {
    // The view check starts only when requested, and it gets quit to end the program with a code.
    if (ViewCheckRequested()) {
        StartViewCheck(view, window, std::move(quit));
    }
}

std::optional<std::string> EnvironmentTestHooks::UpdateServerUrl() {
    // QUORVANE_TEST_UPDATE_SERVER=http://HOST:PORT: the update check asks that server.
    if (const char* url = std::getenv("QUORVANE_TEST_UPDATE_SERVER")) {
        return std::string(url);
    }
    return std::nullopt;
}
