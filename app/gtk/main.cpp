#include <gtk/gtk.h>

#include <iostream>
#include <string>
#include <vector>

#include "app/gtk/DesktopStartUp.h"
#include "app/gtk/TestMode.h"
#include "localisation/Localisation.h"
#include "platform/memory/ProcessMemory.h"

// quorvane [FILE]: shows the report file named, or scans this machine and shows its report.
int main(int argc, char** argv) {
    // Every report shown goes through the stylesheets.
    process_memory::SuitAllocatorToLargeDocuments();
    // GTK is given no arguments: every one of them names the report file, its own options too.
    if (!gtk_init_check(nullptr, nullptr)) {
        std::cerr << "quorvane: cannot open a display; set DISPLAY, or use quorvane-cli\n";
        return 2;
    }
    if (std::optional<std::uint16_t> dialog = test_mode::DialogToPrint()) {
        ChooseUiLanguage();
        return test_mode::PrintDialog(*dialog);
    }
    return RunDesktopStartUp(std::vector<std::string>(argv + 1, argv + argc));
}
