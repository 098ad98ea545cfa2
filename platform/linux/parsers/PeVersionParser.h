#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "platform/version/VersionResource.h"

// The version resource of a Windows program file (PE): found through the file's resource
// directory, then read from its VS_VERSIONINFO block. Every offset and length the file gives is
// checked against what was read, so a truncated or malformed file gives no resource.

// Reads `size` bytes at `offset` of the file; none when they are not all there.
using FileBytesReader =
    std::function<std::optional<std::string>(std::uint64_t offset, std::uint32_t size)>;

// None when the file is no PE file or has no readable version resource.
std::optional<VersionResource> ReadPeVersionResource(const FileBytesReader& read);

// The VS_VERSIONINFO block itself; none when it is malformed.
std::optional<VersionResource> ParseVersionInfo(std::string_view block);
