/*
 * Reads each PCI function's identity numbers and bound driver from its sysfs folder, and formats
 * them. ReadPciFunctions lists /sys/bus/pci/devices and keeps each folder whose six hexadecimal
 * files all read within range. PciInstanceId turns one function into a Windows-style instance
 * path. ReadPciIdsDatabase returns the filtered ID database as text.
 */
#include "platform/linux/wmi/PciFunctions.h"

#include <cstdio>

#include "base/NumberText.h"
#include "platform/linux/wmi/PciIdsDatabase.h"
#include "platform/linux/wmi/SysfsValues.h"

namespace linux_wmi {

namespace {

// A sysfs number in hexadecimal ("0x1af4"), when it fits `limit`.
std::optional<std::uint32_t> ReadHex(const SystemFiles& files, const std::string& path,
                                     std::uint32_t limit) {
    std::optional<std::string> line = files.ReadLine(path);
    if (!line) {
        return std::nullopt;
    }
    std::string_view digits = *line;
    // sysfs writes these numbers with a 0x prefix, so "0x1af4" becomes "1af4" and parses to 6900.
    if (digits.starts_with("0x") || digits.starts_with("0X")) {
        digits.remove_prefix(2);
    }
    std::optional<std::uint32_t> value = ParseNumber<std::uint32_t>(digits, 16);
    // The limit keeps the narrowing casts in ReadPciFunction lossless: a 16-bit field above 0xFFFF
    // gives none instead of wrapping.
    if (!value || *value > limit) {
        return std::nullopt;
    }
    return value;
}

}  // namespace

std::optional<PciFunction> ReadPciFunction(const SystemFiles& files, std::string_view folder,
                                           std::string address) {
    std::string base(folder);
    std::optional<std::uint32_t> vendor = ReadHex(files, base + "/vendor", 0xFFFF);
    std::optional<std::uint32_t> device = ReadHex(files, base + "/device", 0xFFFF);
    std::optional<std::uint32_t> subsystemVendor =
        ReadHex(files, base + "/subsystem_vendor", 0xFFFF);
    std::optional<std::uint32_t> subsystemDevice =
        ReadHex(files, base + "/subsystem_device", 0xFFFF);
    std::optional<std::uint32_t> revision = ReadHex(files, base + "/revision", 0xFF);
    std::optional<std::uint32_t> classCode = ReadHex(files, base + "/class", 0xFFFFFF);
    // All six numbers are required. A folder missing any of them, such as one that is not a PCI
    // function, gives none rather than a partial record.
    if (!vendor || !device || !subsystemVendor || !subsystemDevice || !revision || !classCode) {
        return std::nullopt;
    }
    PciFunction function;
    function.address = std::move(address);
    function.vendor = static_cast<std::uint16_t>(*vendor);
    function.device = static_cast<std::uint16_t>(*device);
    function.subsystemVendor = static_cast<std::uint16_t>(*subsystemVendor);
    function.subsystemDevice = static_cast<std::uint16_t>(*subsystemDevice);
    function.revision = static_cast<std::uint8_t>(*revision);
    function.classCode = *classCode;
    // The driver link is optional. The last part of its target is the driver's name, and an
    // unbound function keeps driver empty.
    if (std::optional<std::string> driver = files.ReadLink(base + "/driver")) {
        function.driver = LastPart(*driver);
    }
    return function;
}

std::vector<PciFunction> ReadPciFunctions(const SystemFiles& files) {
    std::vector<PciFunction> functions;
    for (const std::string& address : files.List("/sys/bus/pci/devices")) {
        if (std::optional<PciFunction> function =
                ReadPciFunction(files, "/sys/bus/pci/devices/" + address, address)) {
            functions.push_back(std::move(*function));
        }
    }
    return functions;
}

std::string PciInstanceId(const PciFunction& function) {
    char id[96];
    // The subsystem device comes before the subsystem vendor, as in SUBSYS_10421AF4. Each is four
    // uppercase hexadecimal digits and the revision two, so the fixed part is always 45
    // characters, inside the 96-byte buffer.
    std::snprintf(id, sizeof id, "PCI\\VEN_%04X&DEV_%04X&SUBSYS_%04X%04X&REV_%02X\\",
                  function.vendor, function.device, function.subsystemDevice,
                  function.subsystemVendor, function.revision);
    return id + function.address;
}

std::string ReadPciIdsDatabase(const SystemFiles& files) {
    // Copies the text out, because the database object and the view into it end with this call.
    return std::string(PciIdsDatabase(files).Text());
}

}  // namespace linux_wmi
