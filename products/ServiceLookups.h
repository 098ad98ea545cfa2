#pragma once

#include <string_view>

class Services;

// Whether the service of that name is running (SERVICE_RUNNING). Any failure on the way (the
// manager or the service does not open, the status cannot be read) gives false.
bool IsServiceRunning(Services& services, std::u16string_view serviceName);
