#include "app/gtk/DesktopProgram.h"

// quorvane [FILE]: shows the report file named, or scans this machine and shows its report.
int main(int argc, char** argv) {
    return RunDesktopProgram(argc, argv);
}
