/*
 * Tests ParseCpuInfo, which splits /proc/cpuinfo text at blank lines into one CpuInfoEntry per
 * processor block and reads named fields into optional members. The cases show that a missing or
 * unreadable field stays empty rather than zero, that a block without a processor line is dropped,
 * and that a cache size is accepted only as a kilobyte count.
 */
#include "platform/linux/parsers/CpuInfoParser.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// Two blocks: the first has every field the test reads, with trailing blanks after the model name;
// the second lacks most fields, gives stepping as unknown and has a flags line with no value.
constexpr const char* kTwoProcessors =
    "processor\t: 0\n"
    "vendor_id\t: AuthenticAMD\n"
    "cpu family\t: 25\n"
    "model\t\t: 33\n"
    "model name\t: AMD Ryzen 7 5800X 8-Core Processor  \n"
    "stepping\t: 0\n"
    "cpu MHz\t\t: 3792.877\n"
    "physical id\t: 0\n"
    "core id\t\t: 3\n"
    "flags\t\t: fpu vme svm npt hypervisor\n"
    "\n"
    "processor\t: 1\n"
    "vendor_id\t: AuthenticAMD\n"
    "physical id\t: 1\n"
    "core id\t\t: 0\n"
    "stepping\t: unknown\n"
    "flags\t\t:\n";

TEST(CpuInfoParser, ReadsEachProcessorsBlock) {
    std::vector<CpuInfoEntry> entries = ParseCpuInfo(kTwoProcessors);
    ASSERT_EQ(entries.size(), 2u);

    const CpuInfoEntry& first = entries[0];
    EXPECT_EQ(first.processor, 0u);
    EXPECT_EQ(first.vendorId, "AuthenticAMD");
    EXPECT_EQ(first.modelName, "AMD Ryzen 7 5800X 8-Core Processor");  // trailing blanks go
    EXPECT_EQ(first.family, 25u);
    EXPECT_EQ(first.model, 33u);
    EXPECT_EQ(first.stepping, 0u);
    ASSERT_TRUE(first.megahertz.has_value());
    EXPECT_DOUBLE_EQ(*first.megahertz, 3792.877);
    EXPECT_EQ(first.physicalId, 0u);
    EXPECT_EQ(first.coreId, 3u);
    EXPECT_TRUE(first.HasFlag("svm"));
    EXPECT_TRUE(first.HasFlag("hypervisor"));
    EXPECT_FALSE(first.HasFlag("sv"));  // whole words only

    // Fields a block lacks, or cannot be read as numbers, stay unknown rather than 0.
    const CpuInfoEntry& second = entries[1];
    EXPECT_EQ(second.processor, 1u);
    EXPECT_EQ(second.physicalId, 1u);
    EXPECT_FALSE(second.family.has_value());
    EXPECT_FALSE(second.modelName.has_value());
    EXPECT_FALSE(second.stepping.has_value());
    // A flags line with nothing after its colon gives a present but empty list, unlike a block
    // with no flags line at all.
    ASSERT_TRUE(second.flags.has_value());
    EXPECT_TRUE(second.flags->empty());
}

TEST(CpuInfoParser, LeavesOutBlocksWithoutAProcessorNumber) {
    // The layout of ARM machines: no flags line, and machine lines after the processors.
    constexpr const char* kArm =
        "processor\t: 0\n"
        "BogoMIPS\t: 108.00\n"
        "Features\t: fp asimd evtstrm crc32\n"
        "CPU implementer\t: 0x41\n"
        "\n"
        "Hardware\t: BCM2835\n"
        "Model\t\t: Raspberry Pi 4 Model B Rev 1.4\n";
    // Only the first block has a processor line, so the trailing block of machine lines is no
    // entry; Features is not read as flags, so HasFlag finds nothing.
    std::vector<CpuInfoEntry> entries = ParseCpuInfo(kArm);
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_FALSE(entries[0].flags.has_value());
    EXPECT_FALSE(entries[0].HasFlag("fp"));
}

TEST(CpuInfoParser, CacheSizeInKilobytes) {
    // Only a number followed by KB is accepted; another unit, a missing unit or number, a negative
    // value, and 4294967296, one past the largest 32-bit value, all give no size.
    const struct {
        const char* line;
        std::optional<std::uint32_t> kilobytes;
    } cases[] = {
        {"cache size\t: 512 KB", 512},
        {"cache size\t: 12288 KB", 12288},
        {"cache size\t: 1 MB", std::nullopt},
        {"cache size\t: 512", std::nullopt},
        {"cache size\t: KB", std::nullopt},
        {"cache size\t: -1 KB", std::nullopt},
        {"cache size\t: 4294967296 KB", std::nullopt},
        {"cache size\t:", std::nullopt},
    };
    for (const auto& c : cases) {
        std::vector<CpuInfoEntry> entries =
            ParseCpuInfo(std::string("processor\t: 0\n") + c.line + "\n");
        ASSERT_EQ(entries.size(), 1u) << c.line;
        EXPECT_EQ(entries[0].cacheKilobytes, c.kilobytes) << c.line;
    }
    // kTwoProcessors has no cache size line, so its first entry has no size.
    EXPECT_FALSE(ParseCpuInfo(kTwoProcessors)[0].cacheKilobytes.has_value());
}

TEST(CpuInfoParser, EmptyTextHasNoProcessors) {
    EXPECT_TRUE(ParseCpuInfo("").empty());
    // Blank lines alone form no block.
    EXPECT_TRUE(ParseCpuInfo("\n\n").empty());
}

}  // namespace
