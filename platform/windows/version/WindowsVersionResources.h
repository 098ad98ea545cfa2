#pragma once

#include <memory>

#include "platform/version/VersionResource.h"

// Files' version resources through the version-information functions.
std::unique_ptr<VersionResources> MakeWindowsVersionResources();
