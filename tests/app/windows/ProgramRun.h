#pragma once

#include <string>

// A program run as a user runs it from a console, its output taken byte for byte.
struct ProgramRun {
    int status = -1;  // the exit status; -1 when it could not start or did not end in time
    std::string output;
    std::string errors;
};

// Runs `program` with `arguments` (quoted as a command line needs) and takes its output until it
// closes it; a program that then does not end within two minutes is stopped.
ProgramRun RunProgram(const std::wstring& program, const std::wstring& arguments);

// quorvane-cli.exe from the folder of this test program.
ProgramRun RunCli(const std::wstring& arguments);

// The system's registry tool, by its full path.
ProgramRun RunRegTool(const std::wstring& arguments);

// A path in the form a command line takes, in quotes.
std::wstring Quoted(const std::wstring& path);
