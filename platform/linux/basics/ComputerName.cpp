/*
 * Finds the machine's DNS name. A host name that already holds a dot is used as it stands. A bare
 * host name is passed to ChooseDnsName together with the canonical name the resolver gives for it.
 * The resolver is asked asynchronously and waited on for at most a second, so a slow or absent DNS
 * server delays the answer by that much and no more.
 */
#include "platform/system/ComputerName.h"

#include <netdb.h>

#include <cstring>
#include <ctime>
#include <list>
#include <memory>
#include <mutex>

#include "base/TextEncoding.h"
#include "platform/posix/HostName.h"

namespace system_facts {

namespace {

constexpr long kResolverWaitMilliseconds = 1000;

struct AddressListFree {
    void operator()(addrinfo* list) const { freeaddrinfo(list); }
};
using AddressList = std::unique_ptr<addrinfo, AddressListFree>;

// One heap record per lookup, because the request points at host and hints; moving the unique_ptr
// keeps those addresses fixed.
struct Lookup {
    std::string host;
    addrinfo hints{};
    gaicb request{};
};

// A lookup the resolver has not finished still refers to its record, so records of abandoned
// lookups are kept for the life of the process.
std::mutex abandonedMutex;
std::list<std::unique_ptr<Lookup>> abandoned;

std::string CanonicalName(const std::string& host) {
    auto lookup = std::make_unique<Lookup>();
    lookup->host = host;
    lookup->hints.ai_family = AF_UNSPEC;
    lookup->hints.ai_flags = AI_CANONNAME;
    lookup->request.ar_name = lookup->host.c_str();
    lookup->request.ar_request = &lookup->hints;
    gaicb* requests[] = {&lookup->request};
    // A nonzero result means nothing was queued, so the record can be freed on return.
    if (getaddrinfo_a(GAI_NOWAIT, requests, 1, nullptr) != 0) {
        return {};
    }
    // 1000 ms gives 1 s and 0 ns; 1500 would give 1 s and 500000000 ns.
    timespec wait{kResolverWaitMilliseconds / 1000, (kResolverWaitMilliseconds % 1000) * 1000000};
    const gaicb* pending[] = {&lookup->request};
    gai_suspend(pending, 1, &wait);
    int status = gai_error(&lookup->request);
    if (status == EAI_INPROGRESS) {
        // Unless the cancel is confirmed, the resolver may still write into the record, so it must
        // outlive this call.
        if (gai_cancel(&lookup->request) != EAI_CANCELED) {
            std::lock_guard<std::mutex> lock(abandonedMutex);
            abandoned.push_back(std::move(lookup));
        }
        return {};
    }
    // Owning the list here frees it on every path once the lookup has finished.
    AddressList result(lookup->request.ar_result);
    if (status == 0 && result && result->ai_canonname) {
        return result->ai_canonname;
    }
    return {};
}

}  // namespace

std::optional<std::u16string> ComputerDnsName() {
    std::optional<std::string> host = HostName();
    if (!host) {
        return std::nullopt;
    }
    std::string name = *host;
    // "db1.example" is kept as it is; only a bare "db1" is looked up.
    if (name.find('.') == std::string::npos) {
        name = ChooseDnsName(name, CanonicalName(name));
    }
    return Utf8OrLatin1ToUtf16(name);
}

}  // namespace system_facts
