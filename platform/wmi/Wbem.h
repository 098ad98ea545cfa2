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

// One instance of a class.
class WbemClassObject {
public:
    virtual ~WbemClassObject() = default;
    // WBEM_E_NOT_FOUND when the class has no such property.
    virtual HRESULT Get(std::u16string_view name, Variant& value, CIMTYPE* type) = 0;
    virtual HRESULT BeginEnumeration(std::int32_t flags) = 0;
    // The next property; WBEM_S_NO_MORE_DATA after the last.
    virtual HRESULT Next(std::u16string& name, Variant& value, CIMTYPE& type) = 0;
    virtual HRESULT EndEnumeration() = 0;
};

// The instances of one class, one at a time.
class WbemEnumerator {
public:
    virtual ~WbemEnumerator() = default;
    // S_OK with an instance; WBEM_S_FALSE when there are no more; WBEM_S_TIMEDOUT when none came
    // within the time-out; a failure code otherwise.
    virtual HRESULT Next(std::int32_t timeoutMilliseconds,
                         std::unique_ptr<WbemClassObject>& instance) = 0;
};

// A connected namespace.
class WbemServices {
public:
    virtual ~WbemServices() = default;
    // A failed call may come with a readable description of its cause.
    virtual HRESULT CreateInstanceEnum(std::u16string_view className, std::int32_t flags,
                                       std::unique_ptr<WbemEnumerator>& enumerator,
                                       std::optional<std::u16string>& errorDescription) = 0;
};

class WbemLocator {
public:
    virtual ~WbemLocator() = default;
    virtual HRESULT ConnectServer(std::u16string_view namespacePath,
                                  std::unique_ptr<WbemServices>& services) = 0;
};

// The component runtime of the calling thread: joining it, its security, and the locator.
class ComRuntime {
public:
    virtual ~ComRuntime() = default;
    // S_OK the first time on a thread, S_FALSE after; RPC_E_CHANGED_MODE when the thread is in
    // another apartment.
    virtual HRESULT InitializeMultithreaded() = 0;
    virtual HRESULT InitializeSecurity() = 0;
    virtual HRESULT CreateLocator(std::unique_ptr<WbemLocator>& locator) = 0;
    virtual void Uninitialize() = 0;
};
