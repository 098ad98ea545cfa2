#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/services/Services.h"
#include "platform/snapshot/JsonFields.h"

namespace snapshot {

struct SnapshotService {
    std::u16string name;
    std::u16string displayName;
    std::uint32_t state = 0;
    win::ErrorCode openError = 0;
    win::ErrorCode interrogateError = 0;
};

// The services a snapshot lists: exactly those the manager knows.
class SnapshotServices : public Services {
public:
    win::ErrorCode OpenManager(std::uint32_t access,
                               std::unique_ptr<ServiceManager>& manager) override;

    // Not for the scan: filled once while the file is read.
    win::ErrorCode managerError = 0;
    std::vector<SnapshotService> list;
    // Of each name with its ASCII letters folded, its position in the list.
    std::unordered_map<std::u16string, std::size_t> byName;
};

// The "services" section: {"manager": ..., "list": [{"name": ..., "displayName": ...,
// "state": 4, "open": ..., "interrogate": ...}]}.
bool ReadServicesSection(const Json& section, const JsonPath& path, SnapshotServices& services,
                         std::string& error);

}  // namespace snapshot
