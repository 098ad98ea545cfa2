/*
 * Tells whether a named service is running by opening the service manager for enumeration, then
 * the service for status queries, and comparing the queried state with SERVICE_RUNNING.
 */
#include "products/ServiceLookups.h"

#include <memory>

#include "platform/registry/Registry.h"
#include "platform/services/Services.h"

bool IsServiceRunning(Services& services, std::u16string_view serviceName) {
    std::unique_ptr<ServiceManager> manager;
    if (services.OpenManager(win::SC_MANAGER_ENUMERATE_SERVICE, manager) != win::ERROR_SUCCESS ||
        !manager) {
        return false;
    }
    std::unique_ptr<ServiceHandle> service;
    if (manager->OpenService(serviceName, win::SERVICE_QUERY_STATUS, service) !=
            win::ERROR_SUCCESS ||
        !service) {
        return false;
    }
    ServiceStatus status;
    win::ErrorCode lastError = win::ERROR_SUCCESS;
    // A failed query yields false without reading the state.
    return service->QueryStatus(status, lastError) && status.currentState == win::SERVICE_RUNNING;
}
