#pragma once

#include <memory>

#include "platform/services/Services.h"

// The local machine's service control manager, read-only, through the service functions.
std::unique_ptr<Services> MakeWindowsServices();
