/*
 * Runs built programs through the shell with popen and collects all they write to standard output.
 * The shell's wait status becomes the exit code, or -1 when there is none.
 */
#include "tests/app/posix/BuiltProgram.h"

#include <sys/wait.h>

#include <cstdio>

BuiltProgramRun RunProgram(const std::string& environment, const std::string& program,
                           const std::string& arguments) {
    BuiltProgramRun run;
    // A program that waits for ever is stopped (status 124) rather than holding up the tests.
    const std::string command = environment + (environment.empty() ? "" : " ") + "timeout 120 '" +
                                program + "' " + arguments;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        return run;
    }
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.output.append(buffer, count);
    }
    int status = pclose(pipe);
    // A run killed by a signal gives -1. A run stopped by timeout still exits normally, with
    // status 124.
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

BuiltProgramRun RunBuiltProgram(const std::string& arguments) {
    return RunProgram("", QUORVANE_CLI, arguments);
}
