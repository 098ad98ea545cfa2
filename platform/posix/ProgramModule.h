#pragma once

#include <string>
#include <string_view>

// A part of the program that only some commands need (the mail and HTTP transfers, the report
// view's transformation), built as a shared module and installed beside the program, so that
// every other command starts without it and without the libraries it brings along.
class ProgramModule {
public:
    // Opens `fileName` in the running program's own folder and binds all its symbols at once.
    // No other folder is looked in: a search path is a place someone could plant a library.
    explicit ProgramModule(std::string_view fileName);
    ~ProgramModule();
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    // The address of the function `symbol` that the module exports; null when the module did
    // not open or exports no such function, after one line on standard error that says why.
    void* Entry(const char* symbol);

private:
    std::string path;
    void* handle = nullptr;
    std::string failure;
};
