#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/wmi/Hresult.h"
#include "platform/wmi/Variant.h"

// The management-instrumentation service the scan reads hardware and system facts from:
// a connection made once per scan, then every instance of one class at a time, each instance
// a list of typed properties. Result codes and their meanings are those of the Windows service.

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both. It uses the macros there,
// whose values are ours.
#pragma push_macro("CIMTYPE")
#undef CIMTYPE
#pragma push_macro("CIM_SINT16")
#undef CIM_SINT16
#pragma push_macro("CIM_SINT32")
#undef CIM_SINT32
#pragma push_macro("CIM_STRING")
#undef CIM_STRING
#pragma push_macro("CIM_BOOLEAN")
#undef CIM_BOOLEAN
#pragma push_macro("CIM_UINT8")
#undef CIM_UINT8
#pragma push_macro("CIM_UINT16")
#undef CIM_UINT16
#pragma push_macro("CIM_UINT32")
#undef CIM_UINT32
#pragma push_macro("CIM_SINT64")
#undef CIM_SINT64
#pragma push_macro("CIM_UINT64")
#undef CIM_UINT64
#pragma push_macro("CIM_DATETIME")
#undef CIM_DATETIME
#pragma push_macro("CIM_FLAG_ARRAY")
#undef CIM_FLAG_ARRAY
#pragma push_macro("WBEM_FLAG_FORWARD_ONLY")
#undef WBEM_FLAG_FORWARD_ONLY
#pragma push_macro("WBEM_FLAG_NONSYSTEM_ONLY")
#undef WBEM_FLAG_NONSYSTEM_ONLY

namespace win {

// CIM types of properties.
using CIMTYPE = std::int32_t;
inline constexpr CIMTYPE CIM_SINT16 = 2;
inline constexpr CIMTYPE CIM_SINT32 = 3;
inline constexpr CIMTYPE CIM_STRING = 8;
inline constexpr CIMTYPE CIM_BOOLEAN = 11;
inline constexpr CIMTYPE CIM_UINT8 = 17;
inline constexpr CIMTYPE CIM_UINT16 = 18;
inline constexpr CIMTYPE CIM_UINT32 = 19;
inline constexpr CIMTYPE CIM_SINT64 = 20;
inline constexpr CIMTYPE CIM_UINT64 = 21;
inline constexpr CIMTYPE CIM_DATETIME = 101;
inline constexpr CIMTYPE CIM_FLAG_ARRAY = 0x2000;

inline constexpr std::int32_t WBEM_FLAG_FORWARD_ONLY = 0x20;
inline constexpr std::int32_t WBEM_FLAG_NONSYSTEM_ONLY = 0x40;

}  // namespace win
#pragma pop_macro("WBEM_FLAG_NONSYSTEM_ONLY")
#pragma pop_macro("WBEM_FLAG_FORWARD_ONLY")
#pragma pop_macro("CIM_FLAG_ARRAY")
#pragma pop_macro("CIM_DATETIME")
#pragma pop_macro("CIM_UINT64")
#pragma pop_macro("CIM_SINT64")
#pragma pop_macro("CIM_UINT32")
#pragma pop_macro("CIM_UINT16")
#pragma pop_macro("CIM_UINT8")
#pragma pop_macro("CIM_BOOLEAN")
#pragma pop_macro("CIM_STRING")
#pragma pop_macro("CIM_SINT32")
#pragma pop_macro("CIM_SINT16")
#pragma pop_macro("CIMTYPE")

// One instance of a class.
class WbemClassObject {
public:
    virtual ~WbemClassObject() = default;
    // WBEM_E_NOT_FOUND when the class has no such property.
    virtual win::HRESULT Get(std::u16string_view name, Variant& value, win::CIMTYPE* type) = 0;
    virtual win::HRESULT BeginEnumeration(std::int32_t flags) = 0;
    // The next property; WBEM_S_NO_MORE_DATA after the last.
    virtual win::HRESULT Next(std::u16string& name, Variant& value, win::CIMTYPE& type) = 0;
    virtual win::HRESULT EndEnumeration() = 0;
};

// The instances of one class, one at a time.
class WbemEnumerator {
public:
    virtual ~WbemEnumerator() = default;
    // S_OK with an instance; WBEM_S_FALSE when there are no more; WBEM_S_TIMEDOUT when none came
    // within the time-out; a failure code otherwise.
    virtual win::HRESULT Next(std::int32_t timeoutMilliseconds,
                              std::unique_ptr<WbemClassObject>& instance) = 0;
};

// A connected namespace.
class WbemServices {
public:
    virtual ~WbemServices() = default;
    // A failed call may come with a readable description of its cause.
    virtual win::HRESULT CreateInstanceEnum(std::u16string_view className, std::int32_t flags,
                                            std::unique_ptr<WbemEnumerator>& enumerator,
                                            std::optional<std::u16string>& errorDescription) = 0;
};

class WbemLocator {
public:
    virtual ~WbemLocator() = default;
    virtual win::HRESULT ConnectServer(std::u16string_view namespacePath,
                                       std::unique_ptr<WbemServices>& services) = 0;
};

// The component runtime of the calling thread: joining it, its security, and the locator.
class ComRuntime {
public:
    virtual ~ComRuntime() = default;
    // S_OK the first time on a thread, S_FALSE after; RPC_E_CHANGED_MODE when the thread is in
    // another apartment.
    virtual win::HRESULT InitializeMultithreaded() = 0;
    virtual win::HRESULT InitializeSecurity() = 0;
    virtual win::HRESULT CreateLocator(std::unique_ptr<WbemLocator>& locator) = 0;
    virtual void Uninitialize() = 0;
};
