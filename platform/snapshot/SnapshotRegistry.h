#pragma once

#include <string>
#include <string_view>

#include "platform/registry/MemoryRegistry.h"
#include "platform/snapshot/JsonFields.h"

namespace snapshot {

// The "registry" section: a list of keys in enumeration order, each written with its root as
// on Windows ("HKLM\\SOFTWARE\\Wow6432Node\\..." for the 32-bit view), with its typed values
// and whether it refuses to open.
bool ReadRegistrySection(const Json& section, const JsonPath& path, MemoryRegistry& registry,
                         std::string& error);

}  // namespace snapshot
