/*
 * Tests the Linux Win32_Processor class, which makes one instance per processor package. Its
 * sources are /proc/cpuinfo, topology and frequency files when present, the SMBIOS processor
 * structures, and answers from the system calls layer. ExpectInstance checks the listed properties
 * and that no property reports a type mismatch. The tests cover a workstation fixture, a
 * two-package cpuinfo matched with firmware sockets, cache sizes from cpuinfo, architecture and
 * caption per machine, the kernel's CPUID and architecture answers, an empty machine, and the live
 * machine, whose ProcessorId signature is decoded back into cpuinfo's family, model and stepping.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "SmbiosBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"
#include "tests/platform/linux/support/FixedSystemCalls.h"

namespace {

struct Expected {
    std::u16string_view property;
    std::string shown;
};

// Each failure carries what and the property name, so it names its instance.
void ExpectInstance(const WmiInstance& instance, const std::vector<Expected>& expected,
                    const std::string& what) {
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(instance, e.property), e.shown)
            << what << ": " << Utf8Of(e.property);
    }
    for (const WmiProperty& property : instance.properties) {
        EXPECT_EQ(TypeMismatch(property), "") << what;
    }
}

TEST(ProcessorTest, OnePackageOfTheWorkstation) {
    WmiClass processors = LoadLinuxClass(
        u"Win32_Processor", SystemFiles(std::string(QUORVANE_LINUX_FIXTURES) + "/workstation"));
    ASSERT_EQ(processors.instances.size(), 1u);
    ExpectInstance(processors.instances[0],
                   {{u"DeviceID", "BSTR CPU0"},
                    {u"Name", "BSTR Intel(R) Core(TM) i7-8700 CPU @ 3.20GHz"},
                    {u"Caption", "BSTR Intel64 Family 6 Model 158 Stepping 10"},
                    {u"Description", "BSTR Intel64 Family 6 Model 158 Stepping 10"},
                    {u"Manufacturer", "BSTR GenuineIntel"},
                    {u"Architecture", "I4 9"},
                    {u"Family", "NULL"},  // the firmware's family code needs its table
                    {u"SocketDesignation", "NULL"},
                    {u"Level", "I4 6"},
                    {u"Revision", "I4 40458"},  // model 158 << 8 | stepping 10
                    {u"Stepping", "BSTR 10"},
                    {u"ProcessorId", "NULL"},  // the fixture gives no CPUID answer
                    {u"ProcessorType", "I4 3"},
                    {u"NumberOfCores", "I4 2"},
                    {u"NumberOfLogicalProcessors", "I4 4"},
                    {u"MaxClockSpeed", "I4 4600"},
                    {u"CurrentClockSpeed", "I4 3192"},
                    {u"L2CacheSize", "I4 512"},
                    {u"L3CacheSize", "I4 12288"},
                    {u"VMMonitorModeExtensions", "BOOL true"},
                    {u"SecondLevelAddressTranslationExtensions", "BOOL true"}},
                   "workstation");
}

// Three logical processors in two packages: physical id 0 holds cores 0 and 1, and physical id 1
// holds core 0. With these flags, VMMonitorModeExtensions comes out true and
// SecondLevelAddressTranslationExtensions false.
constexpr const char* kTwoSocketCpuInfo =
    "processor\t: 0\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 49\n"
    "stepping\t: 0\ncpu MHz\t\t: 2245.780\nphysical id\t: 0\ncore id\t\t: 0\n"
    "flags\t\t: fpu svm hypervisor\n\n"
    "processor\t: 1\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 49\n"
    "stepping\t: 0\ncpu MHz\t\t: 2245.780\nphysical id\t: 0\ncore id\t\t: 1\n"
    "flags\t\t: fpu svm hypervisor\n\n"
    "processor\t: 2\nvendor_id\t: AuthenticAMD\ncpu family\t: 23\nmodel\t\t: 49\n"
    "stepping\t: 0\ncpu MHz\t\t: 2245.780\nphysical id\t: 1\ncore id\t\t: 0\n"
    "flags\t\t: fpu svm hypervisor\n";

// Processor information (type 4) up to the second family field at 0x28.
std::string ProcessorStructure(std::uint16_t handle, std::uint8_t family, std::uint16_t family2,
                               std::uint8_t status,
                               std::initializer_list<std::string_view> strings) {
    // Builds a zeroed body up to structure offset 0x2A. As in the memory tests, each index is the
    // structure offset less the 4-byte header.
    std::string body(0x2A - 4, '\0');
    body[0x04 - 4] = 1;  // socket designation: string 1
    body[0x06 - 4] = static_cast<char>(family);
    body[0x10 - 4] = 2;  // version: string 2
    // In these tests, status 0x41 marks a populated socket and 0x00 an empty one.
    body[0x18 - 4] = static_cast<char>(status);
    // The second family field is written little-endian by U16 and is read when the family byte is
    // 0xFE.
    body.replace(0x28 - 4, 2, U16(family2));
    return SmbiosRecord(4, handle, body, strings);
}

TEST(ProcessorTest, PackagesFromCpuInfoAndSocketsFromTheFirmware) {
    TempTree tree;
    // No topology files: the packages come from the "physical id" lines.
    tree.Write("/proc/cpuinfo", kTwoSocketCpuInfo);
    tree.Write("/proc/sys/kernel/arch", "x86_64\n");
    // Socket 1 is empty; the populated ones stand for the packages in order. 0xFE points to
    // the second family field.
    tree.Write("/sys/firmware/dmi/tables/DMI",
               ProcessorStructure(0x400, 0x6B, 0, 0x41, {"CPU0", "AMD EPYC 7402P"}) +
                   ProcessorStructure(0x401, 0x6B, 0, 0x00, {"CPU1", "Empty"}) +
                   ProcessorStructure(0x402, 0xFE, 0x0108, 0x41, {"CPU2", "AMD EPYC 7402P"}) +
                   SmbiosEndRecord(0x7F));
    WmiClass processors = LoadLinuxClass(u"Win32_Processor", tree.Files());
    // Physical ids 0 and 1 give two packages; the empty firmware socket adds none.
    ASSERT_EQ(processors.instances.size(), 2u);
    // Package 0 takes the first populated socket and package 1 the second, which is CPU2, while
    // DeviceID keeps counting packages. Family byte 0xFE with 0x0108 shows as family 264.
    const std::vector<Expected> expected[] = {
        {{u"DeviceID", "BSTR CPU0"},
         {u"Name", "BSTR AMD EPYC 7402P"},  // no model name line: the firmware's version
         {u"Caption", "BSTR AMD64 Family 23 Model 49 Stepping 0"},
         {u"Family", "I4 107"},
         {u"SocketDesignation", "BSTR CPU0"},
         {u"NumberOfCores", "I4 2"},
         {u"NumberOfLogicalProcessors", "I4 2"},
         {u"MaxClockSpeed", "I4 2246"},  // no frequency files: cpuinfo's rounded
         {u"CurrentClockSpeed", "I4 2246"},
         {u"L2CacheSize", "NULL"},
         {u"VMMonitorModeExtensions", "BOOL true"},
         {u"SecondLevelAddressTranslationExtensions", "BOOL false"}},
        {{u"DeviceID", "BSTR CPU1"},
         {u"Family", "I4 264"},
         {u"SocketDesignation", "BSTR CPU2"},
         {u"NumberOfCores", "I4 1"},
         {u"NumberOfLogicalProcessors", "I4 1"}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        ExpectInstance(processors.instances[i], expected[i], "package " + std::to_string(i));
    }
}

// Without cache folders, each package's cores' second-level caches as cpuinfo gives them.
TEST(ProcessorTest, SecondLevelCacheSizeFromCpuInfo) {
    TempTree tree;
    std::string cpuInfo = kTwoSocketCpuInfo;
    // Inserts a cache size line before each flags line. The inserted line is 20 bytes, so the next
    // search starts 30 bytes on, past the flags line just found; otherwise the loop would find
    // that line again forever.
    for (std::size_t at = cpuInfo.find("flags"); at != std::string::npos;
         at = cpuInfo.find("flags", at + 30)) {
        cpuInfo.insert(at, "cache size\t: 512 KB\n");
    }
    tree.Write("/proc/cpuinfo", cpuInfo);
    WmiClass processors = LoadLinuxClass(u"Win32_Processor", tree.Files());
    ASSERT_EQ(processors.instances.size(), 2u);
    // Package 0 has two cores, so its L2 size is 2 × 512 = 1024; package 1 has one core.
    ExpectInstance(processors.instances[0], {{u"L2CacheSize", "I4 1024"}, {u"L3CacheSize", "NULL"}},
                   "package 0");
    ExpectInstance(processors.instances[1], {{u"L2CacheSize", "I4 512"}, {u"L3CacheSize", "NULL"}},
                   "package 1");
}

TEST(ProcessorTest, ArchitectureAndCaptionByMachine) {
    const struct {
        const char* arch;
        const char* vendor;
        const char* architecture;
        const char* caption;
    } cases[] = {
        {"x86_64", "GenuineIntel", "I4 9", "BSTR Intel64 Family 6 Model 85 Stepping 4"},
        {"x86_64", "HygonGenuine", "I4 9", "BSTR AMD64 Family 6 Model 85 Stepping 4"},
        {"i686", "GenuineIntel", "I4 0", "BSTR x86 Family 6 Model 85 Stepping 4"},
        {"aarch64", "GenuineIntel", "I4 12", "NULL"},
        {"armv7l", "GenuineIntel", "I4 5", "NULL"},
        {"ppc64le", "GenuineIntel", "I4 3", "NULL"},
        {"s390x", "GenuineIntel", "NULL", "NULL"},
    };
    // Architecture follows the arch file and has no code for s390x. The caption's prefix follows
    // the vendor on x86_64, is x86 on i686, and is NULL on machines that are not x86.
    for (const auto& c : cases) {
        TempTree tree;
        tree.Write("/proc/sys/kernel/arch", std::string(c.arch) + "\n");
        tree.Write("/proc/cpuinfo", std::string("processor\t: 0\nvendor_id\t: ") + c.vendor +
                                        "\ncpu family\t: 6\nmodel\t\t: 85\nstepping\t: 4\n");
        WmiClass processors = LoadLinuxClass(u"Win32_Processor", tree.Files());
        ASSERT_EQ(processors.instances.size(), 1u) << c.arch;
        EXPECT_EQ(ShowProperty(processors.instances[0], u"Architecture"), c.architecture) << c.arch;
        EXPECT_EQ(ShowProperty(processors.instances[0], u"Caption"), c.caption) << c.arch;
    }
}

// The processor's CPUID answer is every package's (a machine's packages are alike), and the
// kernel names the architecture when its file is missing.
TEST(ProcessorTest, TheKernelsAnswersForIdAndArchitecture) {
    TempTree tree;
    tree.Write("/proc/cpuinfo", kTwoSocketCpuInfo);
    // No arch file is written, so the architecture must come from machineArchitecture.
    FixedSystemCalls calls;
    calls.processorId = "178BFBFF00830F10";
    calls.machineArchitecture = "x86_64";
    WmiClass processors = LoadLinuxClass(u"Win32_Processor", tree.Files(calls));
    ASSERT_EQ(processors.instances.size(), 2u);
    for (const WmiInstance& processor : processors.instances) {
        ExpectInstance(processor,
                       {{u"ProcessorId", "BSTR 178BFBFF00830F10"},
                        {u"Architecture", "I4 9"},
                        {u"Caption", "BSTR AMD64 Family 23 Model 49 Stepping 0"}},
                       "with the kernel's answers");
    }
}

TEST(ProcessorTest, NoProcessorFilesNoProcessors) {
    TempTree tree;
    EXPECT_TRUE(LoadLinuxClass(u"Win32_Processor", tree.Files()).instances.empty());
}

// Reads the first processor's block of /proc/cpuinfo, up to the first empty line, into key/value
// pairs. Keys lose the blanks and tabs before the colon and values lose the spaces after it, so
// "cpu family\t: 23" gives "cpu family" → "23". A repeated key keeps its last value.
std::map<std::string, std::string> FirstCpuInfoBlock() {
    std::map<std::string, std::string> fields;
    std::ifstream cpuInfo("/proc/cpuinfo");
    std::string line;
    while (std::getline(cpuInfo, line) && !line.empty()) {
        std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        std::string key = line.substr(0, line.find_last_not_of(" \t", colon - 1) + 1);
        std::size_t value = line.find_first_not_of(' ', colon + 1);
        fields[key] = value == std::string::npos ? "" : line.substr(value);
    }
    return fields;
}

// Live: the name is cpuinfo's, the logical processors add up to sysconf's count, and on x86
// the processor id's signature decodes to cpuinfo's family, model and stepping.
TEST(ProcessorTest, LiveFactsAgreeWithCpuInfoAndCpuid) {
    WmiClass processors = LoadLinuxClass(u"Win32_Processor", SystemFiles());
    ASSERT_FALSE(processors.instances.empty());
    std::map<std::string, std::string> cpu = FirstCpuInfoBlock();
    long logical = 0;
    for (const WmiInstance& processor : processors.instances) {
        for (const WmiProperty& property : processor.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
        // FindProperty is dereferenced directly, so every instance must have
        // NumberOfLogicalProcessors.
        logical += FindProperty(processor, u"NumberOfLogicalProcessors")->value.Integer();
    }
    // Summed over all packages, the logical processors must equal the online count.
    EXPECT_EQ(logical, sysconf(_SC_NPROCESSORS_ONLN));

    const WmiInstance& first = processors.instances[0];
    if (cpu.contains("model name")) {
        std::string name = cpu["model name"];
        // Trailing blanks of cpuinfo's name are trimmed before comparing.
        name.erase(name.find_last_not_of(' ') + 1);
        EXPECT_EQ(ShowProperty(first, u"Name"), "BSTR " + name);
    }
#if defined(__x86_64__) || defined(__i386__)
    const WmiProperty* id = FindProperty(first, u"ProcessorId");
    ASSERT_EQ(id->value.vt(), win::VT_BSTR);
    std::string hex = Utf8Of(id->value.Text());
    ASSERT_EQ(hex.size(), 16u);
    // The signature is the last 8 hex digits. For 178BFBFF00830F10 it is 0x00830F10: base family
    // 0xF plus extended family 0x08 gives 23, model 0x1 with extended model 0x3 gives 0x31 = 49,
    // and the stepping is 0.
    unsigned long signature = std::stoul(hex.substr(8), nullptr, 16);
    unsigned baseFamily = (signature >> 8) & 0xF;
    unsigned family = baseFamily == 0xF ? baseFamily + ((signature >> 20) & 0xFF) : baseFamily;
    unsigned model = (signature >> 4) & 0xF;
    // The extended model bits count only for base families 6 and 0xF.
    if (baseFamily == 0x6 || baseFamily == 0xF) {
        model |= ((signature >> 16) & 0xF) << 4;
    }
    EXPECT_EQ(std::to_string(family), cpu["cpu family"]);
    EXPECT_EQ(std::to_string(model), cpu["model"]);
    EXPECT_EQ(std::to_string(signature & 0xF), cpu["stepping"]);
#endif
}

}  // namespace
