#include "platform/linux/wmi/CpuTopology.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "TempTree.h"

namespace {

using linux_wmi::CacheSummary;
using linux_wmi::CpuCacheIndex;

TEST(CpuTopologyTest, SummariesCountEachSharedCacheOnce) {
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

TEST(CpuTopologyTest, ReadsPackagesCoresAndCaches) {
    linux_wmi::CpuTopology topology = linux_wmi::ReadCpuTopology(
        SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    std::vector<std::string> cpus;
    for (const linux_wmi::LogicalCpu& cpu : topology.cpus) {
        cpus.push_back(std::to_string(cpu.number) + ":" + std::to_string(cpu.package) + ":" +
                       (cpu.core ? std::to_string(*cpu.core) : "-"));
    }
    EXPECT_EQ(cpus, (std::vector<std::string>{"0:0:0", "1:0:1", "2:0:0", "3:0:1"}));
    ASSERT_EQ(topology.caches.size(), 4u);
    EXPECT_EQ(topology.caches[3].level, 3u);
    EXPECT_EQ(topology.caches[3].kilobytes, 12288u);
}

TEST(CpuTopologyTest, OfflineProcessorsAndOtherEntriesAreLeftOut) {
    TempTree tree;
    const std::string cpu = "/sys/devices/system/cpu";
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
