#pragma once

#include <string>
#include <string_view>

#include "platform/snapshot/JsonFields.h"
#include "platform/wmi/MemoryWbem.h"

namespace snapshot {

// One property of an instance: {"name": ..., "type": "uint32", "value": ...}. The CIM type
// decides the value's type as the service hands it over: string, datetime, uint64 and sint64 as
// text; uint8 as a byte; sint16 as a 16-bit integer; uint16, uint32 and sint32 as a 32-bit
// integer; boolean as a boolean; null as NULL. A type ending in "[]" takes a list, or
// {"bounds": [...], "elements": [...]} for other lower bounds and more dimensions.
bool ReadWmiProperty(const Json& value, const JsonPath& path, WmiProperty& property,
                     std::string& error);

}  // namespace snapshot
