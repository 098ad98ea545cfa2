/*
 * Exports the module's entry table: one constant table pointing at the HTTP session opener and the
 * curl mail library loader.
 */
#include "platform/curl/CurlMailLibrary.h"
#include "platform/curl/CurlModule.h"
#include "platform/curl/CurlSession.h"

namespace {

std::unique_ptr<MailLibrary> LoadCurlMailLibrary() {
    return CurlMailLibrary::Load();
}

}  // namespace

extern "C" __attribute__((visibility("default"))) const CurlModuleEntries* QuorvaneCurlModule1() {
    static constexpr CurlModuleEntries entries{&OpenCurlSession, &LoadCurlMailLibrary};
    return &entries;
}
