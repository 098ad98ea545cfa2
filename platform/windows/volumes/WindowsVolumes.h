#pragma once

#include <memory>

#include "platform/volumes/Volumes.h"

// The machine's drives, files and volume devices through the file and device functions.
std::unique_ptr<Volumes> MakeWindowsVolumes();
