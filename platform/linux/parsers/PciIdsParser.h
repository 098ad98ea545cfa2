#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Names from the PCI ID database (/usr/share/misc/pci.ids): lines "vvvv  Vendor", then
// "\tdddd  Device" below their vendor; the class list "C cc  Class" with "\tss  Subclass" below.
// Each lookup scans the text, which is quicker than indexing the whole database for the few
// names a scan asks for. None when the database does not know the number.
std::optional<std::string> FindPciVendorName(std::string_view database, std::uint16_t vendor);
std::optional<std::string> FindPciDeviceName(std::string_view database, std::uint16_t vendor,
                                             std::uint16_t device);
std::optional<std::string> FindPciClassName(std::string_view database, std::uint8_t classCode);
std::optional<std::string> FindPciSubclassName(std::string_view database, std::uint8_t classCode,
                                               std::uint8_t subclass);
