/*
 * Loads a shared module by its bare file name from the program's own folder and keeps the handle
 * for the object's lifetime. Exported symbols are resolved through that handle. The first reason
 * for a failure is kept in `failure` and printed to standard error when an entry is asked for.
 * IsLibraryLoaded only checks for a library that is already loaded and never loads one.
 */
#include "platform/posix/ProgramModule.h"

#include <dlfcn.h>

#include <iostream>
#include <optional>

#include "base/FileAccess.h"
#include "platform/shell/KnownFolders.h"

ProgramModule::ProgramModule(std::string_view fileName, OnClose onClose) {
    // An empty name or one with a slash is refused. The joined path always contains a slash, so
    // dlopen never searches its library path.
    if (fileName.empty() || fileName.find('/') != std::string_view::npos) {
        failure = std::string(fileName) + ": not a file name in the program's folder";
        return;
    }
    std::optional<std::string> folder = shell::ProgramFolder();
    if (!folder) {
        failure = "the program's folder is not known";
        return;
    }
    path = file_access::JoinPath(*folder, fileName);
    // RTLD_NODELETE keeps the module mapped after the dlclose in the destructor.
    const int keep = onClose == OnClose::StayMapped ? RTLD_NODELETE : 0;
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL | keep);
    if (!handle) {
        const char* reason = dlerror();
        failure = reason ? reason : path + ": cannot be opened";
    }
}

ProgramModule::~ProgramModule() {
    if (handle) {
        dlclose(handle);
    }
}

bool ProgramModule::IsLibraryLoaded(const char* fileName) {
    // RTLD_NOLOAD returns a handle only for a library that is already loaded, and that handle
    // raises its reference count. The dlclose that follows undoes that.
    void* loaded = dlopen(fileName, RTLD_NOW | RTLD_NOLOAD);
    if (loaded) {
        dlclose(loaded);
    }
    return loaded != nullptr;
}

void* ProgramModule::Entry(const char* symbol) {
    void* address = handle ? dlsym(handle, symbol) : nullptr;
    // When the module opened but lacks the symbol, this overwrites `failure`. When there is no
    // handle, the reason set in the constructor is printed instead.
    if (handle && !address) {
        failure = path + ": " + symbol + " is missing (the module is of another build)";
    }
    if (!address) {
        std::cerr << "quorvane: a part of the program cannot be loaded: " << failure << '\n';
    }
    return address;
}
