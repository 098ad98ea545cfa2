#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/snapshot/JsonFields.h"
#include "platform/system/LastError.h"
#include "platform/wmi/Hresult.h"

// The codes a snapshot names: result codes of the management service, the system's error codes
// and registry value types, each written by its Windows name or as a number; and raw bytes.
namespace snapshot {

// "0x80041001" (up to eight hex digits) or a name such as "WBEM_E_FAILED".
std::optional<win::HRESULT> HresultFromText(std::string_view text);
bool ReadHresult(const Json& value, const JsonPath& path, win::HRESULT& result, std::string& error);

// "REG_SZ" and the other type names, or a number for any type.
bool ReadRegistryType(const Json& value, const JsonPath& path, std::uint32_t& type,
                      std::string& error);

// "ERROR_ACCESS_DENIED" and the other names of the system's error codes, or a number.
bool ReadErrorCode(const Json& value, const JsonPath& path, win::ErrorCode& code,
                   std::string& error);

// Bytes as hex digit pairs; blanks and commas may separate them ("41 00", "41,00", "4100").
// The bytes are appended to `bytes`.
bool ReadHexBytes(const Json& value, const JsonPath& path, std::vector<std::uint8_t>& bytes,
                  std::string& error);

}  // namespace snapshot
