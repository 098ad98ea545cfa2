#include "app/gtk/DesktopProgram.h"

#include <gtk/gtk.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/gtk/DesktopStartUp.h"
#include "app/gtk/DesktopTestHooks.h"
#include "platform/memory/ProcessMemory.h"

int RunDesktopProgram(int argc, char** argv) {
    // Every report shown goes through the stylesheets.
    process_memory::SuitAllocatorToLargeDocuments();
    // GTK is given no arguments: every one of them names the report file, its own options too.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "quorvane: cannot open a display; set DISPLAY, or use quorvane-cli\n";
        return 2;
    }
    if (std::optional<int> status = TestHooks().RunInsteadOfStartUp()) {
        return *status;
    }
    return RunDesktopStartUp(std::vector<std::string>(argv + 1, argv + argc));
}
