/*
 * Tests the CPU topology code. SummariseCaches folds per-CPU cache indexes into one summary per
 * package, level and type, and CpuInfoCaches derives summaries from /proc/cpuinfo blocks when no
 * cache folders exist. ReadCpuTopology reads processors and caches from sysfs and prefers the
 * folders' figures. Summaries are compared as text of package, level, type and kilobytes, so their
 * order matters.
 */
#include "platform/linux/wmi/CpuTopology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempTree.h"

namespace {

using linux_wmi::CacheSummary;
using linux_wmi::CpuCacheIndex;

TEST(CpuTopologyTest, SummariesCountEachSharedCacheOnce) {
    // An index shared by several CPUs appears once per CPU with the same CPU list and counts once;
    // indexes of one level and type with different lists add up, so two 32 KB data caches give 64.
    // Summaries come out ordered by package, with Data before Instruction.
    const struct {
        const char* what;
        std::vector<CpuCacheIndex> indexes;
        std::vector<std::string> summaries;  // "package level type kilobytes"
    } cases[] = {
        {"a cache listed by every CPU that shares it",
         {{0, 2, "Unified", 1024, "0-1", 16, 64}, {0, 2, "Unified", 1024, "0-1", 16, 64}},
         {"0 2 Unified 1024"}},
        {"one cache per core",
         {{0, 1, "Data", 32, "0,2", 8, 64}, {0, 1, "Data", 32, "1,3", 8, 64}},
         {"0 1 Data 64"}},
        {"data and instruction apart",
         {{0, 1, "Instruction", 64, "0", 4, 64}, {0, 1, "Data", 48, "0", 12, 64}},
         {"0 1 Data 48", "0 1 Instruction 64"}},
        {"packages apart",
         {{1, 3, "Unified", 8192, "4-7", 16, 64}, {0, 3, "Unified", 8192, "0-3", 16, 64}},
         {"0 3 Unified 8192", "1 3 Unified 8192"}},
        {"nothing", {}, {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        for (const CacheSummary& summary : linux_wmi::SummariseCaches(c.indexes)) {
            shown.push_back(std::to_string(summary.package) + " " + std::to_string(summary.level) +
                            " " + summary.type + " " + std::to_string(summary.kilobytes));
        }
        EXPECT_EQ(shown, c.summaries) << c.what;
    }
}

// One processor's block of /proc/cpuinfo.
std::string CpuInfoBlock(int processor, const char* vendor, int physicalId, int coreId,
                         const char* cacheSize) {
    // A negative coreId leaves out the core id line and a null cacheSize the cache size line; the
    // closing blank line keeps concatenated blocks apart.
    std::string block = "processor\t: " + std::to_string(processor) + "\nvendor_id\t: " + vendor +
                        "\nphysical id\t: " + std::to_string(physicalId);
    if (coreId >= 0) {
        block += "\ncore id\t\t: " + std::to_string(coreId);
    }
    if (cacheSize) {
        block += std::string("\ncache size\t: ") + cacheSize;
    }
    return block + "\n\n";
}

// Without cache folders, cpuinfo's figure: AMD's is each core's second-level cache.
TEST(CpuTopologyTest, SecondLevelCachesFromCpuInfo) {
    const char* amd = "AuthenticAMD";
    // For the AuthenticAMD and HygonGenuine vendor ids each core's figure counts once as a
    // second-level unified cache, so two cores of 1024 KB give 2048 and two threads of one core
    // give 512. Packages come from physical id unless topology processors are given; then only
    // those count, so processor 2 is left out and package 3 gets 1024. Without core numbers each
    // processor counts once. The GenuineIntel figure, a missing line and empty text give no
    // summary.
    const struct {
        const char* what;
        std::vector<linux_wmi::LogicalCpu> cpus;  // the topology files' processors
        std::string cpuInfo;
        std::vector<std::string> summaries;  // "package level type kilobytes"
    } cases[] = {
        {"two cores",
         {},
         CpuInfoBlock(0, amd, 0, 0, "1024 KB") + CpuInfoBlock(1, amd, 0, 1, "1024 KB"),
         {"0 2 Unified 2048"}},
        {"two threads of one core share its cache",
         {},
         CpuInfoBlock(0, amd, 0, 0, "512 KB") + CpuInfoBlock(1, amd, 0, 0, "512 KB"),
         {"0 2 Unified 512"}},
        {"Hygon as AMD", {}, CpuInfoBlock(0, "HygonGenuine", 0, 0, "512 KB"), {"0 2 Unified 512"}},
        {"packages from physical id",
         {},
         CpuInfoBlock(0, amd, 0, 0, "512 KB") + CpuInfoBlock(1, amd, 1, 0, "512 KB") +
             CpuInfoBlock(2, amd, 1, 1, "512 KB"),
         {"0 2 Unified 512", "1 2 Unified 1024"}},
        {"packages from the topology files; a processor they leave out is offline",
         {{0, 3, 0}, {1, 3, 1}},
         CpuInfoBlock(0, amd, 0, 0, "512 KB") + CpuInfoBlock(1, amd, 0, 1, "512 KB") +
             CpuInfoBlock(2, amd, 0, 2, "512 KB"),
         {"3 2 Unified 1024"}},
        {"no core numbers: each processor counts",
         {},
         CpuInfoBlock(0, amd, 0, -1, "256 KB") + CpuInfoBlock(1, amd, 0, -1, "256 KB"),
         {"0 2 Unified 512"}},
        // Intel's figure is the last-level cache, shared and of a level not named.
        {"Intel", {}, CpuInfoBlock(0, "GenuineIntel", 0, 0, "12288 KB"), {}},
        {"no cache size line", {}, CpuInfoBlock(0, amd, 0, 0, nullptr), {}},
        {"no cpuinfo", {}, "", {}},
    };
    for (const auto& c : cases) {
        std::vector<std::string> shown;
        for (const CacheSummary& summary :
             linux_wmi::CpuInfoCaches(c.cpus, ParseCpuInfo(c.cpuInfo))) {
            shown.push_back(std::to_string(summary.package) + " " + std::to_string(summary.level) +
                            " " + summary.type + " " + std::to_string(summary.kilobytes));
        }
        EXPECT_EQ(shown, c.summaries) << c.what;
    }
}

// The cache folders, where the kernel lists them, come before cpuinfo's figure.
TEST(CpuTopologyTest, CacheFoldersFirstThenCpuInfo) {
    TempTree tree;
    // The tree first has a package file but no cache folder, so the 1024 KB figure comes from
    // cpuinfo; once index0 holds 512K, the folder's figure replaces it rather than being added
    // alongside.
    const std::string cpu = "/sys/devices/system/cpu/cpu0";
    tree.Write(cpu + "/topology/physical_package_id", "0\n");
    tree.Write("/proc/cpuinfo", CpuInfoBlock(0, "AuthenticAMD", 0, 0, "1024 KB"));
    linux_wmi::CpuTopology withoutFolders = linux_wmi::ReadCpuTopology(tree.Files());
    ASSERT_EQ(withoutFolders.caches.size(), 1u);
    EXPECT_EQ(withoutFolders.caches[0].kilobytes, 1024u);

    tree.Write(cpu + "/cache/index0/level", "2\n");
    tree.Write(cpu + "/cache/index0/type", "Unified\n");
    tree.Write(cpu + "/cache/index0/size", "512K\n");
    linux_wmi::CpuTopology withFolders = linux_wmi::ReadCpuTopology(tree.Files());
    ASSERT_EQ(withFolders.caches.size(), 1u);
    EXPECT_EQ(withFolders.caches[0].kilobytes, 512u);
}

TEST(CpuTopologyTest, ReadsPackagesCoresAndCaches) {
    linux_wmi::CpuTopology topology = linux_wmi::ReadCpuTopology(
        SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    std::vector<std::string> cpus;
    // Each processor is shown as number:package:core, with a dash for an unknown core.
    for (const linux_wmi::LogicalCpu& cpu : topology.cpus) {
        cpus.push_back(std::to_string(cpu.number) + ":" + std::to_string(cpu.package) + ":" +
                       (cpu.core ? std::to_string(*cpu.core) : "-"));
    }
    // In the fixture, processors 0 and 2 share core 0 and processors 1 and 3 share core 1, all in
    // package 0; the fourth cache is level 3 at 12288 KB.
    EXPECT_EQ(cpus, (std::vector<std::string>{"0:0:0", "1:0:1", "2:0:0", "3:0:1"}));
    ASSERT_EQ(topology.caches.size(), 4u);
    EXPECT_EQ(topology.caches[3].level, 3u);
    EXPECT_EQ(topology.caches[3].kilobytes, 12288u);
}

TEST(CpuTopologyTest, OfflineProcessorsAndOtherEntriesAreLeftOut) {
    TempTree tree;
    const std::string cpu = "/sys/devices/system/cpu";
    // Only cpuN folders with a topology are processors: cpu2 has none and counts as offline, and
    // cpufreq and cpuidle are left out though their names begin with cpu; cpu10's topology has
    // only a package id, so its core stays unknown.
    tree.Write(cpu + "/cpu0/topology/physical_package_id", "0\n");
    tree.Write(cpu + "/cpu10/topology/physical_package_id", "1\n");
    tree.Folder(cpu + "/cpu2");  // offline: no topology
    tree.Write(cpu + "/cpufreq/boost", "1\n");
    tree.Write(cpu + "/cpuidle/current_driver", "none\n");
    linux_wmi::CpuTopology topology = linux_wmi::ReadCpuTopology(tree.Files());
    ASSERT_EQ(topology.cpus.size(), 2u);
    EXPECT_EQ(topology.cpus[0].number, 0u);
    EXPECT_EQ(topology.cpus[1].number, 10u);  // by number, not by name
    EXPECT_EQ(topology.cpus[1].package, 1u);
    EXPECT_FALSE(topology.cpus[1].core.has_value());
}

}  // namespace
