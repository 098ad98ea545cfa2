/*
 * Turns snapshot text into the numbers the platform layers use: result codes, system error codes
 * and registry value types, each looked up by exact, case-sensitive name in a table and otherwise
 * read as a number, plus hex digit strings turned into bytes. Each Read function takes a JSON
 * value and its path. On a bad value it fills `error` through Fail and returns false; on success
 * the result goes to its output argument. Lookups are linear scans that stop at the first entry
 * whose name matches.
 */
#include "platform/snapshot/SnapshotCodes.h"

#include <limits>
#include <system_error>

#include "base/NumberText.h"
#include "platform/registry/Registry.h"
#include "platform/services/Services.h"
#include "platform/volumes/Volumes.h"

namespace snapshot {

namespace {

// A name paired with its code. The tables below are scanned in order and the first matching name
// wins, so two names may share one code, as the little-endian registry type names do.
template <typename Code>
struct NamedCode {
    std::string_view name;
    Code code;
};

// The codes support staff meet in customers' logs; any other is written in hex.
constexpr NamedCode<win::HRESULT> kHresultNames[] = {
    {"S_OK", win::S_OK},
    {"S_FALSE", win::S_FALSE},
    {"E_FAIL", win::E_FAIL},
    {"E_OUTOFMEMORY", win::E_OUTOFMEMORY},
    {"E_INVALIDARG", win::E_INVALIDARG},
    {"E_ACCESSDENIED", win::MakeHresult(0x80070005)},
    {"RPC_E_CHANGED_MODE", win::RPC_E_CHANGED_MODE},
    {"RPC_E_TOO_LATE", win::MakeHresult(0x80010119)},
    {"CO_E_NOTINITIALIZED", win::MakeHresult(0x800401F0)},
    {"REGDB_E_CLASSNOTREG", win::REGDB_E_CLASSNOTREG},
    {"DISP_E_TYPEMISMATCH", win::DISP_E_TYPEMISMATCH},
    {"DISP_E_BADVARTYPE", win::DISP_E_BADVARTYPE},
    {"DISP_E_OVERFLOW", win::DISP_E_OVERFLOW},
    {"DISP_E_BADINDEX", win::DISP_E_BADINDEX},
    {"WBEM_S_FALSE", win::WBEM_S_FALSE},
    {"WBEM_S_TIMEDOUT", win::WBEM_S_TIMEDOUT},
    {"WBEM_S_NO_MORE_DATA", win::WBEM_S_NO_MORE_DATA},
    {"WBEM_E_FAILED", win::WBEM_E_FAILED},
    {"WBEM_E_NOT_FOUND", win::WBEM_E_NOT_FOUND},
    {"WBEM_E_ACCESS_DENIED", win::WBEM_E_ACCESS_DENIED},
    {"WBEM_E_PROVIDER_FAILURE", win::MakeHresult(0x80041004)},
    {"WBEM_E_TYPE_MISMATCH", win::MakeHresult(0x80041005)},
    {"WBEM_E_OUT_OF_MEMORY", win::WBEM_E_OUT_OF_MEMORY},
    {"WBEM_E_INVALID_PARAMETER", win::WBEM_E_INVALID_PARAMETER},
    {"WBEM_E_INVALID_NAMESPACE", win::WBEM_E_INVALID_NAMESPACE},
    {"WBEM_E_INVALID_CLASS", win::WBEM_E_INVALID_CLASS},
    {"WBEM_E_PROVIDER_LOAD_FAILURE", win::MakeHresult(0x80041013)},
    {"WBEM_E_INITIALIZATION_FAILURE", win::MakeHresult(0x80041014)},
    {"WBEM_E_TRANSPORT_FAILURE", win::WBEM_E_TRANSPORT_FAILURE},
    {"WBEM_E_INVALID_QUERY", win::MakeHresult(0x80041017)},
    {"WBEM_E_UNEXPECTED", win::WBEM_E_UNEXPECTED},
    {"WBEM_E_CALL_CANCELLED", win::MakeHresult(0x80041032)},
    {"WBEM_E_SHUTTING_DOWN", win::MakeHresult(0x80041033)},
    {"WBEM_E_QUOTA_VIOLATION", win::MakeHresult(0x8004106C)},
};

// The error codes of the calls the maker sections make.
constexpr NamedCode<win::ErrorCode> kErrorNames[] = {
    {"ERROR_SUCCESS", win::ERROR_SUCCESS},
    {"ERROR_FILE_NOT_FOUND", win::ERROR_FILE_NOT_FOUND},
    {"ERROR_PATH_NOT_FOUND", win::ERROR_PATH_NOT_FOUND},
    {"ERROR_ACCESS_DENIED", win::ERROR_ACCESS_DENIED},
    {"ERROR_INVALID_HANDLE", win::ERROR_INVALID_HANDLE},
    {"ERROR_NOT_SUPPORTED", win::ERROR_NOT_SUPPORTED},
    {"ERROR_INVALID_PARAMETER", win::ERROR_INVALID_PARAMETER},
    {"ERROR_INSUFFICIENT_BUFFER", win::ERROR_INSUFFICIENT_BUFFER},
    {"ERROR_INVALID_NAME", win::ERROR_INVALID_NAME},
    {"ERROR_MORE_DATA", win::ERROR_MORE_DATA},
    {"ERROR_IO_PENDING", win::ERROR_IO_PENDING},
    {"ERROR_INVALID_SERVICE_CONTROL", win::ERROR_INVALID_SERVICE_CONTROL},
    {"ERROR_SERVICE_REQUEST_TIMEOUT", win::ERROR_SERVICE_REQUEST_TIMEOUT},
    {"ERROR_SERVICE_DOES_NOT_EXIST", win::ERROR_SERVICE_DOES_NOT_EXIST},
    {"ERROR_SERVICE_CANNOT_ACCEPT_CTRL", win::ERROR_SERVICE_CANNOT_ACCEPT_CTRL},
    {"ERROR_SERVICE_NOT_ACTIVE", win::ERROR_SERVICE_NOT_ACTIVE},
    {"ERROR_DATABASE_DOES_NOT_EXIST", win::ERROR_DATABASE_DOES_NOT_EXIST},
};

// Registry value types by name; a type missing from this table can still be given as its number.
constexpr NamedCode<std::uint32_t> kRegistryTypeNames[] = {
    {"REG_NONE", win::REG_NONE},
    {"REG_SZ", win::REG_SZ},
    {"REG_EXPAND_SZ", win::REG_EXPAND_SZ},
    {"REG_BINARY", win::REG_BINARY},
    {"REG_DWORD", win::REG_DWORD},
    {"REG_DWORD_LITTLE_ENDIAN", win::REG_DWORD},
    {"REG_DWORD_BIG_ENDIAN", win::REG_DWORD_BIG_ENDIAN},
    {"REG_LINK", 6},
    {"REG_MULTI_SZ", win::REG_MULTI_SZ},
    {"REG_RESOURCE_LIST", 8},
    {"REG_FULL_RESOURCE_DESCRIPTOR", 9},
    {"REG_RESOURCE_REQUIREMENTS_LIST", 10},
    {"REG_QWORD", win::REG_QWORD},
    {"REG_QWORD_LITTLE_ENDIAN", win::REG_QWORD},
};

// Value of one hex digit of either case, 0 to 15, or -1 for any other character, which
// ReadHexBytes reports as not a hex digit.
int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    return -1;
}

}  // namespace

// Names win over numbers: the table is searched first. Otherwise the text must be 0x or 0X
// followed by one to eight characters (total length 3 to 10) that ParseNumber reads in base 16.
// For example "0x1" gives MakeHresult(1), while "0x" and "0x123456789" are refused by length
// before any parsing.
std::optional<win::HRESULT> HresultFromText(std::string_view text) {
    for (const NamedCode<win::HRESULT>& entry : kHresultNames) {
        if (entry.name == text) {
            return entry.code;
        }
    }
    if (text.size() < 3 || text.size() > 10 || text[0] != '0' ||
        (text[1] != 'x' && text[1] != 'X')) {
        return std::nullopt;
    }
    std::optional<std::uint32_t> bits = ParseNumber<std::uint32_t>(text.substr(2), 16);
    if (!bits) {
        return std::nullopt;
    }
    return win::MakeHresult(*bits);
}

// Only a JSON string is accepted, unlike the registry type and error code readers, which also take
// a number; the message shows the offending value through dump().
bool ReadHresult(const Json& value, const JsonPath& path, win::HRESULT& result,
                 std::string& error) {
    if (!value.is_string()) {
        return Fail(error, path, "expected a result code as a string, e.g. \"0x80041001\"");
    }
    std::optional<win::HRESULT> code = HresultFromText(value.get_ref<const std::string&>());
    if (!code) {
        return Fail(error, path,
                    "not a result code: " + value.dump() +
                        " (write 0x and up to eight hex digits, or a name such as "
                        "WBEM_E_FAILED)");
    }
    result = *code;
    return true;
}

bool ReadRegistryType(const Json& value, const JsonPath& path, std::uint32_t& type,
                      std::string& error) {
    // A number goes through ReadUnsigned bounded by the largest uint32, so the cast below cannot
    // lose bits; any type number passes, whether or not the table names it.
    if (value.is_number()) {
        std::uint64_t number = 0;
        if (!ReadUnsigned(value, path, std::numeric_limits<std::uint32_t>::max(), number, error)) {
            return false;
        }
        type = static_cast<std::uint32_t>(number);
        return true;
    }
    if (!value.is_string()) {
        return Fail(error, path, "expected a type name such as \"REG_SZ\", or a number");
    }
    // Names match exactly and with case, so "reg_sz" is an unknown type.
    for (const NamedCode<std::uint32_t>& entry : kRegistryTypeNames) {
        if (entry.name == value.get_ref<const std::string&>()) {
            type = entry.code;
            return true;
        }
    }
    return Fail(error, path, "unknown registry type " + value.dump());
}

bool ReadErrorCode(const Json& value, const JsonPath& path, win::ErrorCode& code,
                   std::string& error) {
    // As in ReadRegistryType, a number is bounded by the largest ErrorCode before the cast, and
    // need not be one of the named codes.
    if (value.is_number()) {
        std::uint64_t number = 0;
        if (!ReadUnsigned(value, path, std::numeric_limits<win::ErrorCode>::max(), number, error)) {
            return false;
        }
        code = static_cast<win::ErrorCode>(number);
        return true;
    }
    if (!value.is_string()) {
        return Fail(error, path,
                    "expected an error code such as \"ERROR_ACCESS_DENIED\", or a number");
    }
    for (const NamedCode<win::ErrorCode>& entry : kErrorNames) {
        if (entry.name == value.get_ref<const std::string&>()) {
            code = entry.code;
            return true;
        }
    }
    return Fail(error, path, "unknown error code " + value.dump());
}

// The text is read whole through ReadText, so a non-string fails there with its own message.
bool ReadHexBytes(const Json& value, const JsonPath& path, std::vector<std::uint8_t>& bytes,
                  std::string& error) {
    std::string text;
    if (!ReadText(value, path, text, error)) {
        return false;
    }
    // digitsInGroup counts digits since the last separator, and high holds the first digit of a
    // pair still waiting for its second. A separator with an odd count means a pair is split, so
    // "4 100" fails at the blank, while "41,,00" passes because repeated separators see a count of
    // zero.
    std::size_t digitsInGroup = 0;
    int high = -1;
    for (char c : text) {
        if (c == ' ' || c == ',' || c == '\t' || c == '\n') {
            if (digitsInGroup % 2 != 0) {
                return Fail(error, path, "hex bytes need two digits each, in " + value.dump());
            }
            digitsInGroup = 0;
            continue;
        }
        int digit = HexDigitValue(c);
        if (digit < 0) {
            return Fail(error, path, "not a hex digit: '" + std::string(1, c) + "'");
        }
        ++digitsInGroup;
        if (high < 0) {
            high = digit;
        } else {
            // The pair becomes high*16+low: "4" then "1" gives 65. Bytes already appended stay in
            // `bytes` if a later character fails.
            bytes.push_back(static_cast<std::uint8_t>(high * 16 + digit));
            high = -1;
        }
    }
    // A pending digit at the end means an odd count in the last group, as in "410"; an empty text
    // gives no bytes and succeeds.
    if (high >= 0) {
        return Fail(error, path, "hex bytes need two digits each, in " + value.dump());
    }
    return true;
}

}  // namespace snapshot
