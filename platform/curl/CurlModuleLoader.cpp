#include "platform/curl/CurlMailSystem.h"
#include "platform/curl/CurlModule.h"
#include "platform/http/Http.h"
#include "platform/posix/ProgramModule.h"

namespace {

// The module, opened on first use and kept for the rest of the run; null when it is missing.
const CurlModuleEntries* CurlModule() {
    static ProgramModule module(kCurlModuleFile);
    static const CurlModuleEntries* const entries =
        module.EntryTable<CurlModuleEntries>(kCurlModuleEntry);
    return entries;
}

}  // namespace

namespace http {

std::unique_ptr<Session> OpenSession(std::string_view userAgent) {
    const CurlModuleEntries* module = CurlModule();
    return module ? module->openSession(userAgent) : nullptr;
}

}  // namespace http

std::unique_ptr<MailLibrary> CurlMailSystem::LoadMailLibrary() {
    const CurlModuleEntries* module = CurlModule();
    return module ? module->loadMailLibrary() : nullptr;
}
