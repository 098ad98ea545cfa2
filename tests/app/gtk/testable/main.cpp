#include "app/gtk/DesktopProgram.h"
#include "tests/app/gtk/testable/EnvironmentTestHooks.h"

// quorvane-testable [FILE]: the desktop program with its test modes, which the gui tests and the
// report view's benchmark drive through environment variables.
int main(int argc, char** argv) {
    EnvironmentTestHooks::Installed();
    return RunDesktopProgram(argc, argv);
}
