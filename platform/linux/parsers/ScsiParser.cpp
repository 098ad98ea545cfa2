/*
 * Reads two SCSI facts from sysfs. One splits a device folder name into its four numbers. The
 * other pulls the blank-trimmed serial out of the raw bytes of VPD page 0x80.
 */
#include "platform/linux/parsers/ScsiParser.h"

#include "base/NumberText.h"

std::optional<ScsiAddress> ParseScsiAddress(std::string_view name) {
    ScsiAddress address;
    // The fields are filled in order through these pointers, so each pass takes the text before
    // the next colon.
    std::uint32_t* const fields[] = {&address.host, &address.channel, &address.target,
                                     &address.lun};
    for (std::uint32_t* field : fields) {
        std::size_t colon = name.find(':');
        if (!ParseNumber(name.substr(0, colon), *field)) {
            return std::nullopt;
        }
        name = colon == std::string_view::npos ? std::string_view() : name.substr(colon + 1);
        // Running out of colons before the lun gives none: "0:0:1" fails at the target.
        if (colon == std::string_view::npos && field != fields[3]) {
            return std::nullopt;
        }
        // A colon after the lun also gives none: "0:0:1:0:2" fails at the lun.
        if (colon != std::string_view::npos && field == fields[3]) {
            return std::nullopt;
        }
    }
    return address;
}

std::optional<std::string> ParseUnitSerialNumberPage(std::string_view page) {
    constexpr unsigned char kUnitSerialNumberPage = 0x80;
    constexpr std::size_t kHeaderSize = 4;
    // Byte 1 of the header holds the page code.
    if (page.size() < kHeaderSize || static_cast<unsigned char>(page[1]) != kUnitSerialNumberPage) {
        return std::nullopt;
    }
    // Bytes 2 and 3 hold the serial's length, big-endian. Bytes 0x00 0x0A mean 10 bytes follow the
    // 4-byte header.
    std::size_t length = (static_cast<std::size_t>(static_cast<unsigned char>(page[2])) << 8) |
                         static_cast<unsigned char>(page[3]);
    // A length that runs past the bytes that were read means the page is cut off.
    if (kHeaderSize + length > page.size()) {
        return std::nullopt;
    }
    std::string_view serial = page.substr(kHeaderSize, length);
    // The serial is cut at its first NUL. Leading and trailing blanks are then dropped, and an
    // all-blank serial gives none.
    serial = serial.substr(0, serial.find('\0'));
    std::size_t first = serial.find_first_not_of(' ');
    if (first == std::string_view::npos) {
        return std::nullopt;
    }
    // find_last_not_of cannot give npos here, because `first` already found a non-blank.
    return std::string(serial.substr(first, serial.find_last_not_of(' ') - first + 1));
}
