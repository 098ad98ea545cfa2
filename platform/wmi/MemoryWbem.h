#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/wmi/Wbem.h"

// The management service over classes held in memory: this machine's facts gathered on demand,
// or a machine described in a snapshot file. Failures can be planted at every step, so that a
// snapshot replays a customer's failing service.

struct WmiProperty {
    std::u16string name;
    win::CIMTYPE type = win::CIM_STRING;
    Variant value;
};

struct WmiInstance {
    std::vector<WmiProperty> properties;  // in the order they are enumerated
    win::HRESULT beginEnumerationResult = win::S_OK;
    // The property enumeration fails with `nextFailure` when it reaches this position.
    std::optional<std::size_t> nextFailsAt;
    win::HRESULT nextFailure = win::WBEM_E_FAILED;
    win::HRESULT endEnumerationResult = win::S_OK;
    // Properties whose Get fails (they are still enumerated).
    std::vector<std::u16string> failingGets;
};

struct WmiClass {
    std::vector<WmiInstance> instances;
    // CreateInstanceEnum fails with this code (and, if given, this description).
    win::HRESULT queryResult = win::S_OK;
    std::optional<std::u16string> queryFailureDescription;
    // After this many instances the enumerator answers `stopResult` instead of the next one.
    std::optional<std::size_t> stopAfter;
    win::HRESULT stopResult = win::WBEM_S_TIMEDOUT;
};

// Gives the classes by name, on demand; nothing for a class it does not know.
class WmiClassSource {
public:
    virtual ~WmiClassSource() = default;
    virtual std::optional<WmiClass> LoadClass(std::u16string_view className) = 0;
};

// Results the connection steps give instead of succeeding.
struct ComFailures {
    std::optional<win::HRESULT> initialize;  // InitializeMultithreaded (e.g. RPC_E_CHANGED_MODE)
    win::HRESULT security = win::S_OK;
    win::HRESULT locator = win::S_OK;
    win::HRESULT connect = win::S_OK;
};

// A component runtime whose locator connects to the one namespace "root\CimV2" over `source`.
std::unique_ptr<ComRuntime> MakeMemoryComRuntime(std::shared_ptr<WmiClassSource> source,
                                                 ComFailures failures = {});
