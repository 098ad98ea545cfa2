#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The loaded kernel drivers, as the process-status functions list them.

// The room one entry takes in EnumDeviceDrivers' table: a 64-bit load address.
inline constexpr std::uint32_t kDriverAddressBytes = 8;

class Drivers {
public:
    virtual ~Drivers() = default;
    // EnumDeviceDrivers: up to `capacityBytes / kDriverAddressBytes` entries in enumeration
    // order, and in `neededBytes` the room the whole list takes, which tells the caller that the
    // table was too small when it is not below `capacityBytes`. False when the list cannot be
    // read. The addresses name the drivers for GetDeviceDriverBaseName only: where the system
    // keeps load addresses to itself they are stand-ins, distinct but meaning nothing else.
    virtual bool EnumDeviceDrivers(std::vector<std::uint64_t>& addresses,
                                   std::uint32_t capacityBytes, std::uint32_t& neededBytes) = 0;
    // GetDeviceDriverBaseName (such as "ntoskrnl.exe"), cut to `capacity` - 1 characters as the
    // call cuts it; none for an address the last enumeration did not give.
    virtual std::optional<std::u16string> GetDeviceDriverBaseName(std::uint64_t address,
                                                                  std::uint32_t capacity) = 0;
};
