#pragma once

#include <string>
#include <string_view>

// A part of the program that only some commands need (the mail and HTTP transfers, the report
// view's transformation), built as a shared module and installed beside the program, so that
// every other command starts without it and without the libraries it brings along.
class ProgramModule {
public:
    // What closing the handle does to the module.
    enum class OnClose {
        // It stays mapped: what it made (sessions, mail libraries, the libraries' own state) may
        // outlive the handle until the program ends.
        StayMapped,
        // It and the libraries only it brought in are unmapped, for a module whose calls leave
        // nothing behind once it has released what it holds.
        Unmap,
    };

    // Opens `fileName` in the running program's own folder and binds all its symbols at once.
    // No other folder is looked in: a search path is a place someone could plant a library.
    explicit ProgramModule(std::string_view fileName, OnClose onClose = OnClose::StayMapped);
    ~ProgramModule();
    ProgramModule(const ProgramModule&) = delete;
    ProgramModule& operator=(const ProgramModule&) = delete;

    // The address of the function `symbol` that the module exports; null when the module did
    // not open or exports no such function, after one line on standard error that says why.
    void* Entry(const char* symbol);
    // What the module's entry function `symbol` (`const Entries* ()`) gives: its table of
    // entries; null as Entry is.
    template <typename Entries>
    const Entries* EntryTable(const char* symbol) {
        auto entry = reinterpret_cast<const Entries* (*)()>(Entry(symbol));
        return entry ? entry() : nullptr;
    }

    // Whether the process has a library of this name loaded (a file name as the libraries that
    // need it name it, such as "libicuuc.so.72").
    static bool IsLibraryLoaded(const char* fileName);

private:
    std::string path;
    void* handle = nullptr;
    std::string failure;
};
