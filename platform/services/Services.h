#pragma once

#include <cstdint>
#include <memory>
#include <string_view>

#include "platform/system/LastError.h"

// The service control manager, read-only: the manager opens, a service opens by name (compared
// without regard to case), tells its status and answers the interrogate control. Results are
// Windows error codes, as GetLastError gives them after each call.

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both. It uses the macros there,
// whose values are ours.
#pragma push_macro("ERROR_IO_PENDING")
#undef ERROR_IO_PENDING
#pragma push_macro("ERROR_INVALID_NAME")
#undef ERROR_INVALID_NAME
#pragma push_macro("ERROR_INVALID_SERVICE_CONTROL")
#undef ERROR_INVALID_SERVICE_CONTROL
#pragma push_macro("ERROR_SERVICE_REQUEST_TIMEOUT")
#undef ERROR_SERVICE_REQUEST_TIMEOUT
#pragma push_macro("ERROR_SERVICE_DOES_NOT_EXIST")
#undef ERROR_SERVICE_DOES_NOT_EXIST
#pragma push_macro("ERROR_SERVICE_CANNOT_ACCEPT_CTRL")
#undef ERROR_SERVICE_CANNOT_ACCEPT_CTRL
#pragma push_macro("ERROR_SERVICE_NOT_ACTIVE")
#undef ERROR_SERVICE_NOT_ACTIVE
#pragma push_macro("ERROR_DATABASE_DOES_NOT_EXIST")
#undef ERROR_DATABASE_DOES_NOT_EXIST
#pragma push_macro("GENERIC_READ")
#undef GENERIC_READ
#pragma push_macro("SC_MANAGER_CONNECT")
#undef SC_MANAGER_CONNECT
#pragma push_macro("SC_MANAGER_ENUMERATE_SERVICE")
#undef SC_MANAGER_ENUMERATE_SERVICE
#pragma push_macro("SERVICE_QUERY_CONFIG")
#undef SERVICE_QUERY_CONFIG
#pragma push_macro("SERVICE_QUERY_STATUS")
#undef SERVICE_QUERY_STATUS
#pragma push_macro("SERVICE_INTERROGATE")
#undef SERVICE_INTERROGATE
#pragma push_macro("SERVICE_CONTROL_INTERROGATE")
#undef SERVICE_CONTROL_INTERROGATE
#pragma push_macro("SERVICE_STOPPED")
#undef SERVICE_STOPPED
#pragma push_macro("SERVICE_START_PENDING")
#undef SERVICE_START_PENDING
#pragma push_macro("SERVICE_STOP_PENDING")
#undef SERVICE_STOP_PENDING
#pragma push_macro("SERVICE_RUNNING")
#undef SERVICE_RUNNING
#pragma push_macro("SERVICE_CONTINUE_PENDING")
#undef SERVICE_CONTINUE_PENDING
#pragma push_macro("SERVICE_PAUSE_PENDING")
#undef SERVICE_PAUSE_PENDING
#pragma push_macro("SERVICE_PAUSED")
#undef SERVICE_PAUSED

namespace win {

inline constexpr ErrorCode ERROR_INVALID_NAME = 123;
inline constexpr ErrorCode ERROR_IO_PENDING = 997;
inline constexpr ErrorCode ERROR_INVALID_SERVICE_CONTROL = 1052;
inline constexpr ErrorCode ERROR_SERVICE_REQUEST_TIMEOUT = 1053;
inline constexpr ErrorCode ERROR_SERVICE_DOES_NOT_EXIST = 1060;
inline constexpr ErrorCode ERROR_SERVICE_CANNOT_ACCEPT_CTRL = 1061;
inline constexpr ErrorCode ERROR_SERVICE_NOT_ACTIVE = 1062;
inline constexpr ErrorCode ERROR_DATABASE_DOES_NOT_EXIST = 1065;

inline constexpr std::uint32_t GENERIC_READ = 0x80000000;
inline constexpr std::uint32_t SC_MANAGER_CONNECT = 0x0001;
inline constexpr std::uint32_t SC_MANAGER_ENUMERATE_SERVICE = 0x0004;
inline constexpr std::uint32_t SERVICE_QUERY_CONFIG = 0x0001;
inline constexpr std::uint32_t SERVICE_QUERY_STATUS = 0x0004;
inline constexpr std::uint32_t SERVICE_INTERROGATE = 0x0080;

inline constexpr std::uint32_t SERVICE_CONTROL_INTERROGATE = 4;

inline constexpr std::uint32_t SERVICE_STOPPED = 1;
inline constexpr std::uint32_t SERVICE_START_PENDING = 2;
inline constexpr std::uint32_t SERVICE_STOP_PENDING = 3;
inline constexpr std::uint32_t SERVICE_RUNNING = 4;
inline constexpr std::uint32_t SERVICE_CONTINUE_PENDING = 5;
inline constexpr std::uint32_t SERVICE_PAUSE_PENDING = 6;
inline constexpr std::uint32_t SERVICE_PAUSED = 7;

}  // namespace win
#pragma pop_macro("SERVICE_PAUSED")
#pragma pop_macro("SERVICE_PAUSE_PENDING")
#pragma pop_macro("SERVICE_CONTINUE_PENDING")
#pragma pop_macro("SERVICE_RUNNING")
#pragma pop_macro("SERVICE_STOP_PENDING")
#pragma pop_macro("SERVICE_START_PENDING")
#pragma pop_macro("SERVICE_STOPPED")
#pragma pop_macro("SERVICE_CONTROL_INTERROGATE")
#pragma pop_macro("SERVICE_INTERROGATE")
#pragma pop_macro("SERVICE_QUERY_STATUS")
#pragma pop_macro("SERVICE_QUERY_CONFIG")
#pragma pop_macro("SC_MANAGER_ENUMERATE_SERVICE")
#pragma pop_macro("SC_MANAGER_CONNECT")
#pragma pop_macro("GENERIC_READ")
#pragma pop_macro("ERROR_DATABASE_DOES_NOT_EXIST")
#pragma pop_macro("ERROR_SERVICE_NOT_ACTIVE")
#pragma pop_macro("ERROR_SERVICE_CANNOT_ACCEPT_CTRL")
#pragma pop_macro("ERROR_SERVICE_DOES_NOT_EXIST")
#pragma pop_macro("ERROR_SERVICE_REQUEST_TIMEOUT")
#pragma pop_macro("ERROR_INVALID_SERVICE_CONTROL")
#pragma pop_macro("ERROR_INVALID_NAME")
#pragma pop_macro("ERROR_IO_PENDING")

// The part of SERVICE_STATUS the sections read.
struct ServiceStatus {
    std::uint32_t currentState = 0;  // SERVICE_STOPPED ... SERVICE_PAUSED, or any number
};

// An opened service (a service handle); closed when destroyed.
class ServiceHandle {
public:
    virtual ~ServiceHandle() = default;
    // QueryServiceStatus: true with `status` filled; false with `lastError` set.
    virtual bool QueryStatus(ServiceStatus& status, win::ErrorCode& lastError) = 0;
    // ControlService: sends `control` and fills `status` with what the service answers. The
    // caller clears the last error first and reads it afterwards, so `lastError` is always set:
    // ERROR_SUCCESS when the call left it clear. For ERROR_INVALID_SERVICE_CONTROL,
    // ERROR_SERVICE_CANNOT_ACCEPT_CTRL and ERROR_SERVICE_NOT_ACTIVE `status` is filled as well.
    virtual bool Control(std::uint32_t control, ServiceStatus& status,
                         win::ErrorCode& lastError) = 0;
};

// The opened manager (an SC_HANDLE of OpenSCManager); closed when destroyed.
class ServiceManager {
public:
    virtual ~ServiceManager() = default;
    // OpenService: ERROR_SUCCESS with `service` set, or the error, such as
    // ERROR_SERVICE_DOES_NOT_EXIST for a name the manager does not know.
    virtual win::ErrorCode OpenService(std::u16string_view name, std::uint32_t access,
                                       std::unique_ptr<ServiceHandle>& service) = 0;
};

class Services {
public:
    virtual ~Services() = default;
    // OpenSCManager for the local machine's active database: ERROR_SUCCESS with `manager` set,
    // or the error.
    virtual win::ErrorCode OpenManager(std::uint32_t access,
                                       std::unique_ptr<ServiceManager>& manager) = 0;
};
