#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/snapshot/JsonFields.h"
#include "platform/wmi/Hresult.h"

// The codes a snapshot names: result codes of the management service and registry value types,
// each written by its Windows name or as a number.
namespace snapshot {

// "0x80041001" (up to eight hex digits) or a name such as "WBEM_E_FAILED".
std::optional<win::HRESULT> HresultFromText(std::string_view text);
bool ReadHresult(const Json& value, const JsonPath& path, win::HRESULT& result, std::string& error);

// "REG_SZ" and the other type names, or a number for any type.
bool ReadRegistryType(const Json& value, const JsonPath& path, std::uint32_t& type,
                      std::string& error);

}  // namespace snapshot
