/*
 * Checks the Win32_CacheMemory instances the Linux provider builds from three sources in turn: the
 * firmware's cache structures, the per-CPU cache folders, and, on AMD with neither of those, the
 * cache size lines of cpuinfo. ExpectCaches compares each instance in order with its list of shown
 * values and checks every property's type. The firmware test writes both a table and a CPU cache
 * folder to show the table wins; the other tests vary a single CPU's files or the cpuinfo text.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "SmbiosBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

// The count is asserted first, so a missing or extra cache stops the comparison before any index
// goes past the end; instances are compared by position, so order matters.
void ExpectCaches(const WmiClass& caches, const std::vector<std::vector<Expected>>& expected,
                  const char* what) {
    ASSERT_EQ(caches.instances.size(), expected.size()) << what;
    for (std::size_t i = 0; i < expected.size(); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(caches.instances[i], e.property), e.shown)
                << what << ", cache " << i << ": " << Utf8Of(e.property);
        }
        for (const WmiProperty& property : caches.instances[i].properties) {
            EXPECT_EQ(TypeMismatch(property), "") << what;
        }
    }
}

TEST(CacheMemoryTest, OnePerLevelAndTypeOfEachPackage) {
    // Two cores with two threads each: L1 and L2 per core, L3 shared by all four CPUs.
    WmiClass caches = LoadLinuxClass(
        u"Win32_CacheMemory", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    // The level is shown as the cache level plus two for levels 1 to 3 (L1 is 3, L2 is 4, L3 is
    // 5), and the two level-1 entries differ only in CacheType.
    ExpectCaches(caches,
                 {{{u"DeviceID", "BSTR Cache Memory 0"},
                   {u"Purpose", "BSTR L1 Cache"},
                   {u"Name", "BSTR L1 Cache"},
                   {u"Caption", "BSTR L1 Cache"},
                   {u"Level", "I4 3"},
                   {u"InstalledSize", "I4 64"},
                   {u"MaxCacheSize", "I4 64"},
                   {u"CacheType", "I4 4"},
                   {u"Associativity", "I4 7"},
                   {u"LineSize", "I4 64"},
                   {u"Location", "I4 0"}},
                  {{u"DeviceID", "BSTR Cache Memory 1"},
                   {u"Level", "I4 3"},
                   {u"InstalledSize", "I4 64"},
                   {u"CacheType", "I4 3"}},
                  {{u"DeviceID", "BSTR Cache Memory 2"},
                   {u"Purpose", "BSTR L2 Cache"},
                   {u"Level", "I4 4"},
                   {u"InstalledSize", "I4 512"},
                   {u"CacheType", "I4 5"},
                   {u"Associativity", "I4 5"}},
                  {{u"DeviceID", "BSTR Cache Memory 3"},
                   {u"Purpose", "BSTR L3 Cache"},
                   {u"Level", "I4 5"},
                   {u"InstalledSize", "I4 12288"},
                   {u"Associativity", "I4 8"}}},
                 "workstation");
}

// Cache information (type 7): designation, configuration, sizes, then (from version 2.1) the
// type and associativity, and (from 3.1) the 32-bit sizes.
std::string CacheStructure(std::uint16_t handle, std::uint16_t configuration, std::uint16_t maximum,
                           std::uint16_t installed, std::uint8_t type, std::uint8_t associativity,
                           std::uint32_t maximum2 = 0, std::uint32_t installed2 = 0) {
    // The designation byte 1 picks the one string "L1 - Cache"; the 32-bit sizes default to 0 for
    // structures whose 16-bit sizes suffice.
    std::string body = U8(1) + U16(configuration) + U16(maximum) + U16(installed) + U16(0x0002) +
                       U16(0x0002) + U8(0) + U8(5) + U8(type) + U8(associativity) + U32(maximum2) +
                       U32(installed2);
    return SmbiosRecord(7, handle, body, {"L1 - Cache"});
}

TEST(CacheMemoryTest, TheFirmwareTableComesFirst) {
    TempTree tree;
    // Its designation byte is 0, so it has no string and its Purpose falls back to "L2 Cache" from
    // the level.
    std::string shortCache = SmbiosRecord(7, 0x703, U8(0) + U16(0x01A1) + U16(256) + U16(256));
    tree.Write("/sys/firmware/dmi/tables/DMI",
               CacheStructure(0x700, 0x0180, 0x0200, 0x0200, 5, 7) +
                   // 64 KB units: 128 x 64 KB.
                   CacheStructure(0x701, 0x0182, 0x8080, 0x8080, 5, 9) +
                   // Full 15-bit sizes: the 32-bit fields count, with their own unit bit.
                   CacheStructure(0x702, 0x0183, 0xFFFF, 0x7FFF, 5, 1, 0x80000400, 0x00100000) +
                   // A version 2.0 structure: no string, no type, no associativity; external.
                   shortCache + SmbiosEndRecord(0x7F));
    // The firmware's caches replace the per-CPU ones.
    tree.Write("/sys/devices/system/cpu/cpu0/topology/physical_package_id", "0\n");
    tree.Write("/sys/devices/system/cpu/cpu0/cache/index0/level", "1\n");
    tree.Write("/sys/devices/system/cpu/cpu0/cache/index0/type", "Data\n");
    tree.Write("/sys/devices/system/cpu/cpu0/cache/index0/size", "48K\n");
    WmiClass caches = LoadLinuxClass(u"Win32_CacheMemory", tree.Files());
    // Traced: configuration low bits 0, 2, 3 and 1 give levels 1, 3, 4 and 2; 0x0200 is 512 KB;
    // 0x8080 is 128 x 64 = 8192; 0x80000400 is 1024 x 64 = 65536 and 0x00100000 is 1048576; 0x01A1
    // gives Location 1 where the others give 0. The table has no line size, so LineSize is NULL.
    ExpectCaches(caches,
                 {{{u"DeviceID", "BSTR Cache Memory 0"},
                   {u"Purpose", "BSTR L1 - Cache"},
                   {u"Level", "I4 3"},
                   {u"InstalledSize", "I4 512"},
                   {u"MaxCacheSize", "I4 512"},
                   {u"CacheType", "I4 5"},
                   {u"Associativity", "I4 7"},
                   {u"LineSize", "NULL"},
                   {u"Location", "I4 0"}},
                  {{u"Level", "I4 5"}, {u"InstalledSize", "I4 8192"}, {u"Associativity", "I4 9"}},
                  {{u"Level", "I4 1"},  // a fourth level has no value of its own
                   {u"MaxCacheSize", "I4 65536"},
                   {u"InstalledSize", "I4 1048576"},
                   {u"Associativity", "I4 1"}},
                  {{u"Purpose", "BSTR L2 Cache"},
                   {u"Level", "I4 4"},
                   {u"InstalledSize", "I4 256"},
                   {u"CacheType", "NULL"},
                   {u"Associativity", "NULL"},
                   {u"Location", "I4 1"}}},
                 "firmware table");
}

// Way counts missing from the table, such as 6, and 0 give 1, while a missing file gives NULL
// instead.
TEST(CacheMemoryTest, AssociativityFromTheNumberOfWays) {
    const struct {
        const char* ways;
        const char* shown;
    } cases[] = {
        {"1", "I4 3"},   {"2", "I4 4"},   {"4", "I4 5"},   {"8", "I4 7"},     {"16", "I4 8"},
        {"12", "I4 9"},  {"24", "I4 10"}, {"32", "I4 11"}, {"48", "I4 12"},   {"64", "I4 13"},
        {"20", "I4 14"}, {"6", "I4 1"},   {"0", "I4 1"},   {nullptr, "NULL"},
    };
    for (const auto& c : cases) {
        TempTree tree;
        const std::string cpu = "/sys/devices/system/cpu/cpu0";
        tree.Write(cpu + "/topology/physical_package_id", "0\n");
        tree.Write(cpu + "/cache/index0/level", "2\n");
        tree.Write(cpu + "/cache/index0/type", "Unified\n");
        tree.Write(cpu + "/cache/index0/size", "1024K\n");
        if (c.ways)
            tree.Write(cpu + "/cache/index0/ways_of_associativity", c.ways);
        WmiClass caches = LoadLinuxClass(u"Win32_CacheMemory", tree.Files());
        ASSERT_EQ(caches.instances.size(), 1u);
        EXPECT_EQ(ShowProperty(caches.instances[0], u"Associativity"), c.shown)
            << (c.ways ? c.ways : "no file");
    }
}

// Without cache folders or firmware table, the second-level cache cpuinfo names on AMD.
TEST(CacheMemoryTest, SecondLevelCacheFromCpuInfo) {
    TempTree tree;
    // Two cores of one package each report 512 KB, so the single L2 instance sums them to 1024;
    // cpuinfo gives no ways or line size, hence the NULLs.
    tree.Write("/proc/cpuinfo",
               "processor\t: 0\nvendor_id\t: AuthenticAMD\nphysical id\t: 0\ncore id\t\t: 0\n"
               "cache size\t: 512 KB\n\n"
               "processor\t: 1\nvendor_id\t: AuthenticAMD\nphysical id\t: 0\ncore id\t\t: 1\n"
               "cache size\t: 512 KB\n");
    ExpectCaches(LoadLinuxClass(u"Win32_CacheMemory", tree.Files()),
                 {{{u"DeviceID", "BSTR Cache Memory 0"},
                   {u"Purpose", "BSTR L2 Cache"},
                   {u"Level", "I4 4"},
                   {u"InstalledSize", "I4 1024"},
                   {u"MaxCacheSize", "I4 1024"},
                   {u"CacheType", "I4 5"},
                   {u"Associativity", "NULL"},
                   {u"LineSize", "NULL"},
                   {u"Location", "I4 0"}}},
                 "cpuinfo");
}

TEST(CacheMemoryTest, NoCacheFilesNoCaches) {
    TempTree tree;
    tree.Write("/sys/devices/system/cpu/cpu0/topology/physical_package_id", "0\n");
    // A CPU folder with no cache folders, no table and no cpuinfo gives no instance.
    EXPECT_TRUE(LoadLinuxClass(u"Win32_CacheMemory", tree.Files()).instances.empty());
}

// Live: caches only where the CPUs or the firmware describe them, with the right value types.
TEST(CacheMemoryTest, LiveCachesHaveTheirTypes) {
    WmiClass caches = LoadLinuxClass(u"Win32_CacheMemory", SystemFiles());
    bool perCpu = SystemFiles().Exists("/sys/devices/system/cpu/cpu0/cache/index0");
    // Reading the table usually needs root, so an unprivileged run takes the branch without it.
    bool firmware = SystemFiles().ReadText("/sys/firmware/dmi/tables/DMI").has_value();
    if (perCpu) {
        EXPECT_FALSE(caches.instances.empty());
    }
    std::optional<std::string> cpuInfo = SystemFiles().ReadText("/proc/cpuinfo");
    bool amd = cpuInfo && cpuInfo->find("AuthenticAMD") != std::string::npos;
    // Searching for the key after a newline matches it only at the start of a line.
    bool cacheSize = cpuInfo && cpuInfo->find("\ncache size") != std::string::npos;
    if (!perCpu && !firmware) {
        // Only the second-level caches cpuinfo names on AMD.
        EXPECT_EQ(caches.instances.empty(), !(amd && cacheSize));
        for (const WmiInstance& cache : caches.instances) {
            EXPECT_EQ(ShowProperty(cache, u"Purpose"), "BSTR L2 Cache");
        }
    }
    for (const WmiInstance& cache : caches.instances) {
        for (const WmiProperty& property : cache.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
