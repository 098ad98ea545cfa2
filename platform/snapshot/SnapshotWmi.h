#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "platform/snapshot/JsonFields.h"
#include "platform/wmi/Wbem.h"

namespace snapshot {

// The "wmi" section: the results of the connection steps and the classes by name, each with
// its instances and the failures planted on them. `section` may be null (no section: every
// step succeeds and no class is known). Null with `error` set when the section is malformed.
std::unique_ptr<ComRuntime> ReadWmiSection(const Json* section, const JsonPath& path,
                                           std::string& error);

}  // namespace snapshot
