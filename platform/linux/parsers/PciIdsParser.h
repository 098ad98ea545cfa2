#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>

// Names from the PCI ID database (/usr/share/misc/pci.ids): lines "vvvv  Vendor", then
// "\tdddd  Device" below their vendor; the class list "C cc  Class" with "\tss  Subclass" below.
// Each lookup scans the text, which is quicker than indexing the whole database for the few
// names a scan asks for. None when the database does not know the number.
std::optional<std::string> FindPciVendorName(std::string_view database, std::uint16_t vendor);
std::optional<std::string> FindPciDeviceName(std::string_view database, std::uint16_t vendor,
                                             std::uint16_t device);
std::optional<std::string> FindPciSubclassName(std::string_view database, std::uint8_t classCode,
                                               std::uint8_t subclass);

// The numbers a scan may ask the database about: those of the machine's PCI functions.
struct PciIdsWanted {
    std::unordered_set<std::uint16_t> vendors;
    std::unordered_set<std::uint32_t> devices;  // vendor << 16 | device
    std::unordered_set<std::uint8_t> classes;
    std::unordered_set<std::uint16_t> subclasses;  // class << 8 | subclass

    bool operator==(const PciIdsWanted&) const = default;
};

// Keeps, of the database's lines handed in one at a time and in order, only those that name a
// wanted vendor, device, class or subclass, in the database's own layout: every lookup above
// gives the same answer on the kept text as on the whole database for a wanted number.
class PciIdsFilter {
public:
    explicit PciIdsFilter(PciIdsWanted wantedNumbers) : wanted(std::move(wantedNumbers)) {}

    // One line of the database, without its line end.
    void AddLine(std::string_view line);
    // The kept lines, each ended by a line end.
    const std::string& Kept() const { return kept; }

private:
    enum class Section { None, Vendor, Class };

    PciIdsWanted wanted;
    std::string kept;
    // The entry whose child lines follow, and whether it was kept.
    Section section = Section::None;
    std::uint16_t parent = 0;
    bool parentKept = false;
};
