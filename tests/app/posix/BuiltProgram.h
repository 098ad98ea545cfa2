#pragma once

#include <string>

// The built quorvane-cli run through the shell, as a user or a script runs it.
struct BuiltProgramRun {
    int status = -1;  // the exit status; -1 when the program did not exit by itself
    std::string output;
};

// Runs quorvane-cli with `arguments`, already quoted for the shell and holding any redirection,
// and takes what reaches standard output. A run still going after two minutes is stopped.
BuiltProgramRun RunBuiltProgram(const std::string& arguments);

// The same for any built program, with `environment` ("NAME=value ...", already quoted) set for
// it alone.
BuiltProgramRun RunProgram(const std::string& environment, const std::string& program,
                           const std::string& arguments);
