#pragma once

// The desktop program from its arguments to its exit status: GTK started, then the start-up
// (DesktopStartUp.h), or what the installed test hooks run instead.
int RunDesktopProgram(int argc, char** argv);
