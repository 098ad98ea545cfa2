/*
 * Checks two SCSI parsers. ParseScsiAddress must accept only names of exactly four colon-separated
 * numbers, read as host, channel, target and lun. ParseUnitSerialNumberPage must return the
 * trimmed serial of a page with code 0x80 and nothing otherwise.
 */
#include "platform/linux/parsers/ScsiParser.h"

#include <gtest/gtest.h>

namespace {

TEST(ScsiParser, ReadsAddresses) {
    const struct {
        const char* name;
        bool valid;
        ScsiAddress address;
    } cases[] = {
        {"0:0:0:0", true, {0, 0, 0, 0}},
        {"6:1:12:3", true, {6, 1, 12, 3}},
        {"virtio1", false, {}},
        {"nvme0", false, {}},
        {"0:0:0", false, {}},
        {"0:0:0:0:0", false, {}},
        {"0:0::0", false, {}},
        {"target0:0:0", false, {}},
        {"", false, {}},
    };
    for (const auto& c : cases) {
        std::optional<ScsiAddress> address = ParseScsiAddress(c.name);
        // A validity mismatch ends the whole test here, since the fields of a missing address
        // cannot be compared.
        ASSERT_EQ(address.has_value(), c.valid) << c.name;
        if (address) {
            EXPECT_EQ(address->host, c.address.host) << c.name;
            EXPECT_EQ(address->channel, c.address.channel) << c.name;
            EXPECT_EQ(address->target, c.address.target) << c.name;
            EXPECT_EQ(address->lun, c.address.lun) << c.name;
        }
    }
}

TEST(ScsiParser, ReadsUnitSerialNumberPages) {
    // Byte 1 is the page code and byte 3 the stated length of the serial that follows; the stated
    // length may disagree with the real one, as in 'length past the end', where 12 is stated but
    // only 3 bytes follow.
    auto page = [](unsigned char code, std::string serial, std::size_t statedLength) {
        return std::string{'\0', static_cast<char>(code), '\0', static_cast<char>(statedLength)} +
               serial;
    };
    const struct {
        const char* what;
        std::string page;
        std::optional<std::string> serial;
    } cases[] = {
        {"plain", page(0x80, "60A44C413A8F", 12), "60A44C413A8F"},
        {"padded", page(0x80, "   WD-WX12A3456789 ", 19), "WD-WX12A3456789"},
        {"NUL-padded", page(0x80, std::string("ABC\0\0\0", 6), 6), "ABC"},
        {"blank", page(0x80, "    ", 4), std::nullopt},
        {"another page", page(0x83, "60A44C413A8F", 12), std::nullopt},
        {"length past the end", page(0x80, "ABC", 12), std::nullopt},
        {"cut-off header", std::string("\0\x80", 2), std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(ParseUnitSerialNumberPage(c.page), c.serial) << c.what;
    }
}

}  // namespace
