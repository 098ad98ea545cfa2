// The system's headers first, as a Windows implementation includes them, then ours: both must
// compile together, and the system's names must still be its own afterwards.
#include <windows.h>

#include <oleauto.h>
#include <wbemcli.h>

#include "platform/registry/Registry.h"
#include "platform/wmi/Hresult.h"
#include "platform/wmi/Variant.h"
#include "platform/wmi/Wbem.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <string>

#include "tests/platform/windows/WindowsNames.h"

namespace {

// Values are compared as their 32 bits: some of the system's enumerations are unsigned.
std::pair<const std::string, std::uint32_t> Named(const char* name, std::uint32_t value) {
    return {name, value};
}

// Here every name is the system's: a macro, or an enumerator of its headers.
#define SYSTEM_NAME(name) Named(#name, name)

const std::map<std::string, std::uint32_t> kSystemNames = {
    SYSTEM_NAME(S_OK),
    SYSTEM_NAME(S_FALSE),
    SYSTEM_NAME(E_OUTOFMEMORY),
    SYSTEM_NAME(E_INVALIDARG),
    SYSTEM_NAME(E_FAIL),
    SYSTEM_NAME(RPC_E_CHANGED_MODE),
    SYSTEM_NAME(REGDB_E_CLASSNOTREG),
    SYSTEM_NAME(DISP_E_TYPEMISMATCH),
    SYSTEM_NAME(DISP_E_BADVARTYPE),
    SYSTEM_NAME(DISP_E_OVERFLOW),
    SYSTEM_NAME(DISP_E_BADINDEX),
    SYSTEM_NAME(WBEM_S_FALSE),
    SYSTEM_NAME(WBEM_S_TIMEDOUT),
    SYSTEM_NAME(WBEM_S_NO_MORE_DATA),
    SYSTEM_NAME(WBEM_E_FAILED),
    SYSTEM_NAME(WBEM_E_NOT_FOUND),
    SYSTEM_NAME(WBEM_E_ACCESS_DENIED),
    SYSTEM_NAME(WBEM_E_OUT_OF_MEMORY),
    SYSTEM_NAME(WBEM_E_INVALID_PARAMETER),
    SYSTEM_NAME(WBEM_E_INVALID_NAMESPACE),
    SYSTEM_NAME(WBEM_E_INVALID_CLASS),
    SYSTEM_NAME(WBEM_E_TRANSPORT_FAILURE),
    SYSTEM_NAME(WBEM_E_UNEXPECTED),
    SYSTEM_NAME(VT_EMPTY),
    SYSTEM_NAME(VT_NULL),
    SYSTEM_NAME(VT_I2),
    SYSTEM_NAME(VT_I4),
    SYSTEM_NAME(VT_BSTR),
    SYSTEM_NAME(VT_BOOL),
    SYSTEM_NAME(VT_UI1),
    SYSTEM_NAME(VT_ARRAY),
    SYSTEM_NAME(VARIANT_LOCALBOOL),
    SYSTEM_NAME(CIM_SINT16),
    SYSTEM_NAME(CIM_SINT32),
    SYSTEM_NAME(CIM_STRING),
    SYSTEM_NAME(CIM_BOOLEAN),
    SYSTEM_NAME(CIM_UINT8),
    SYSTEM_NAME(CIM_UINT16),
    SYSTEM_NAME(CIM_UINT32),
    SYSTEM_NAME(CIM_SINT64),
    SYSTEM_NAME(CIM_UINT64),
    SYSTEM_NAME(CIM_DATETIME),
    SYSTEM_NAME(CIM_FLAG_ARRAY),
    SYSTEM_NAME(WBEM_FLAG_FORWARD_ONLY),
    SYSTEM_NAME(WBEM_FLAG_NONSYSTEM_ONLY),
    SYSTEM_NAME(ERROR_SUCCESS),
    SYSTEM_NAME(ERROR_FILE_NOT_FOUND),
    SYSTEM_NAME(ERROR_ACCESS_DENIED),
    SYSTEM_NAME(ERROR_INVALID_HANDLE),
    SYSTEM_NAME(ERROR_INVALID_PARAMETER),
    SYSTEM_NAME(ERROR_MORE_DATA),
    SYSTEM_NAME(ERROR_NO_MORE_ITEMS),
    SYSTEM_NAME(REG_NONE),
    SYSTEM_NAME(REG_SZ),
    SYSTEM_NAME(REG_EXPAND_SZ),
    SYSTEM_NAME(REG_BINARY),
    SYSTEM_NAME(REG_DWORD),
    SYSTEM_NAME(REG_DWORD_BIG_ENDIAN),
    SYSTEM_NAME(REG_MULTI_SZ),
    SYSTEM_NAME(REG_QWORD),
    SYSTEM_NAME(KEY_QUERY_VALUE),
    SYSTEM_NAME(KEY_ENUMERATE_SUB_KEYS),
    SYSTEM_NAME(KEY_READ),
    SYSTEM_NAME(KEY_WOW64_64KEY),
    SYSTEM_NAME(KEY_WOW64_32KEY),
};

TEST(WindowsNames, OursHaveTheValuesOfTheSystems) {
    const std::map<std::string, std::uint32_t> ours = OurWindowsNames();
    ASSERT_EQ(ours.size(), kSystemNames.size());
    for (const auto& [name, value] : kSystemNames) {
        SCOPED_TRACE(name);
        auto our = ours.find(name);
        ASSERT_NE(our, ours.end());
        EXPECT_EQ(our->second, value);
    }
}

TEST(WindowsNames, TypesThatAreNotMacrosStayUsableBesideTheSystemsOwn) {
    // HRESULT is a type of the system's headers and of ours; both are 32-bit signed.
    EXPECT_EQ(sizeof(::HRESULT), sizeof(win::HRESULT));
    EXPECT_TRUE(win::Failed(E_FAIL));
    EXPECT_FALSE(win::Failed(S_FALSE));
}

}  // namespace
