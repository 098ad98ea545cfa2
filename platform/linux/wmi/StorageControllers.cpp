/*
 * Picks the PCI functions whose class and subclass the caller asks for, and names them.
 * ReadStorageControllers filters the result of ReadPciFunctions. Only when some function matches
 * does it load the filtered ID database, once, and ask it for each controller's model and vendor.
 * A fixed table of mass-storage subclasses names a controller when the database cannot.
 */
#include "platform/linux/wmi/StorageControllers.h"

#include <algorithm>
#include <cstdio>

#include "platform/linux/parsers/PciIdsParser.h"
#include "platform/linux/wmi/PciIdsDatabase.h"

namespace linux_wmi {

namespace {

struct SubclassName {
    std::uint16_t classAndSubclass;
    const char* name;
};

// The kinds of mass storage controller, for machines without the PCI ID database.
constexpr SubclassName kStorageSubclasses[] = {
    {0x0100, "SCSI storage controller"},
    {0x0101, "IDE interface"},
    {0x0102, "Floppy disk controller"},
    {0x0103, "IPI bus controller"},
    {0x0104, "RAID bus controller"},
    {0x0105, "ATA controller"},
    {0x0106, "SATA controller"},
    {0x0107, "Serial Attached SCSI controller"},
    {0x0108, "Non-Volatile memory controller"},
    {0x0180, "Mass storage controller"},
};

// The model's name comes first. Next is the database's subclass name, found by splitting 0x0106
// into class 0x01 and subclass 0x06. The fixed table is the last resort.
std::optional<std::string> ControllerName(std::string_view database, const PciFunction& function) {
    if (std::optional<std::string> model =
            FindPciDeviceName(database, function.vendor, function.device)) {
        return model;
    }
    std::uint16_t kind = function.ClassAndSubclass();
    if (std::optional<std::string> name = FindPciSubclassName(
            database, static_cast<std::uint8_t>(kind >> 8), static_cast<std::uint8_t>(kind))) {
        return name;
    }
    for (const SubclassName& entry : kStorageSubclasses) {
        if (entry.classAndSubclass == kind) {
            return std::string(entry.name);
        }
    }
    return std::nullopt;
}

// A vendor the database lacks is shown by number: 0x1af4 gives "0x1AF4", whose six characters and
// terminator fit the eight-byte buffer.
std::string ManufacturerName(std::string_view database, std::uint16_t vendor) {
    if (std::optional<std::string> name = FindPciVendorName(database, vendor)) {
        return *name;
    }
    char number[8];
    std::snprintf(number, sizeof number, "0x%04X", vendor);
    return number;
}

}  // namespace

std::vector<StorageControllerFacts> ReadStorageControllers(const SystemFiles& files,
                                                           std::span<const std::uint16_t> classes) {
    std::vector<StorageControllerFacts> controllers;
    for (PciFunction& function : ReadPciFunctions(files)) {
        if (std::find(classes.begin(), classes.end(), function.ClassAndSubclass()) !=
            classes.end()) {
            // The function is moved out of the list being walked. Name and manufacturer stay empty
            // until the loop below fills them.
            controllers.push_back(StorageControllerFacts{std::move(function), {}, {}});
        }
    }
    // With no match, the database is never built, which saves scanning the device tree and reading
    // the database file.
    if (controllers.empty()) {
        return controllers;
    }
    PciIdsDatabase database(files);
    for (StorageControllerFacts& controller : controllers) {
        controller.name = ControllerName(database.Text(), controller.function);
        controller.manufacturer = ManufacturerName(database.Text(), controller.function.vendor);
    }
    return controllers;
}

}  // namespace linux_wmi
