/*
 * Tests the Linux Win32_PhysicalMemory class, which lists memory modules from the SMBIOS table at
 * /sys/firmware/dmi/tables/DMI, or from the EDAC memory controller folders in sysfs when there is
 * no table. Each test writes its files into a TempTree, loads the class through LoadLinuxClass and
 * compares properties as ShowProperty prints them: a type tag and a value, or NULL. The table
 * tests cover the size unit bit, the extended size and speed fields, unknown values and a short
 * older structure. The controller tests cover its sizes, labels and type names, and a last test
 * runs on the live machine.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SmbiosBytes.h"
#include "TempTree.h"
#include "WmiValues.h"
#include "tests/platform/linux/LoadLinuxClass.h"

namespace {

// One property and how ShowProperty must print it, e.g. "I4 3200" or "NULL".
struct Expected {
    std::u16string_view property;
    std::string shown;
};

// Field values of one type 17 structure. The defaults are form factor 0x09 and type 0x1A, which
// the first test expects back as 8 and 26.
struct Module {
    std::uint16_t size = 0;
    std::uint8_t formFactor = 0x09;
    std::uint8_t type = 0x1A;
    std::uint16_t speed = 0;
    std::uint32_t extendedSize = 0;
    std::uint16_t configuredSpeed = 0;
    std::uint32_t extendedSpeed = 0;
    std::uint32_t extendedConfiguredSpeed = 0;
};

// Memory device (type 17) as version 3.3 lays it out; the strings are device locator, bank
// locator, manufacturer, serial number, asset tag and part number.
std::string MemoryDevice(std::uint16_t handle, const Module& m,
                         std::initializer_list<std::string_view> strings) {
    // Body offsets are structure offsets less the 4-byte header that SmbiosRecord adds. In order:
    // array handle, error handle, total and data width, size, form factor, device set, string
    // numbers 1 and 2, type, type detail, speed, string numbers 3 to 6, attributes, extended size
    // and configured speed.
    std::string body = U16(0x1000) + U16(0xFFFE) + U16(72) + U16(64) + U16(m.size) +
                       U8(m.formFactor) + U8(0) + U8(1) + U8(2) + U8(m.type) + U16(0x0080) +
                       U16(m.speed) + U8(3) + U8(4) + U8(5) + U8(6) + U8(2) + U32(m.extendedSize) +
                       U16(m.configuredSpeed);
    // Pads with zero bytes up to structure offset 0x54, where the two extended speed fields start.
    body.resize(0x54 - 4, '\0');
    body += U32(m.extendedSpeed) + U32(m.extendedConfiguredSpeed);
    return SmbiosRecord(17, handle, body, strings);
}

TEST(PhysicalMemoryTest, ModulesFromTheFirmwareTable) {
    TempTree tree;
    // 0x4000 MiB is 16 GiB, which the module shows as Capacity 17179869184.
    Module ddr4{.size = 0x4000, .speed = 3200, .configuredSpeed = 2933};
    // Size 0 marks an empty slot, which gives no instance.
    Module emptySlot{.size = 0};
    // Bit 15 of the size selects kilobytes: 0x8200 is 0x200 = 512 KB, shown as 524288 bytes. Only
    // two strings are given, so string numbers 3 to 6 find nothing and show as NULL.
    Module sodimm{.size = 0x8200, .formFactor = 0x0D, .type = 0x18, .speed = 1600};
    // Size 0x7FFF sends the size to the 32-bit extended field: 0x10000 MiB is 68719476736 bytes.
    // Speed 0xFFFF sends each speed to its extended field, where an extended configured speed of 0
    // becomes NULL.
    Module huge{.size = 0x7FFF,
                .type = 0x22,
                .speed = 0xFFFF,
                .extendedSize = 0x00010000,
                .configuredSpeed = 0xFFFF,
                .extendedSpeed = 8000,
                .extendedConfiguredSpeed = 0};
    // Size 0xFFFF is an unknown size, shown as NULL, and speed 0 shows as NULL too.
    Module unknownSize{.size = 0xFFFF, .formFactor = 0x02, .type = 0x02};
    const std::initializer_list<std::string_view> strings = {
        "DIMM_A1", "BANK 0", "Samsung", "12345678", "Not Specified", "M378A2K43DB1-CWE "};
    tree.Write("/sys/firmware/dmi/tables/DMI",
               MemoryDevice(0x1100, ddr4, strings) + MemoryDevice(0x1101, emptySlot, {}) +
                   MemoryDevice(0x1102, sodimm, {"ChannelB-DIMM0", "BANK 2"}) +
                   MemoryDevice(0x1103, huge, strings) +
                   MemoryDevice(0x1104, unknownSize, strings) + SmbiosEndRecord(0x7F));
    WmiClass memory = LoadLinuxClass(u"Win32_PhysicalMemory", tree.Files());
    // The empty slot is not a module.
    ASSERT_EQ(memory.instances.size(), 4u);
    // There is one list per listed module, in table order. Tags count only listed modules, so the
    // module after the empty slot is Physical Memory 1. The part number's trailing blank is
    // dropped.
    const std::vector<Expected> expected[] = {
        {{u"Tag", "BSTR Physical Memory 0"},
         {u"Name", "BSTR Physical Memory"},
         {u"Caption", "BSTR Physical Memory"},
         {u"Capacity", "BSTR 17179869184"},
         {u"BankLabel", "BSTR BANK 0"},
         {u"DeviceLocator", "BSTR DIMM_A1"},
         {u"Manufacturer", "BSTR Samsung"},
         {u"PartNumber", "BSTR M378A2K43DB1-CWE"},
         {u"SerialNumber", "BSTR 12345678"},
         {u"Speed", "I4 3200"},
         {u"ConfiguredClockSpeed", "I4 2933"},
         {u"FormFactor", "I4 8"},
         {u"MemoryType", "I4 26"},
         {u"SMBIOSMemoryType", "I4 26"}},
        // Kilobyte units; a module without maker strings.
        {{u"Tag", "BSTR Physical Memory 1"},
         {u"Capacity", "BSTR 524288"},
         {u"DeviceLocator", "BSTR ChannelB-DIMM0"},
         {u"Manufacturer", "NULL"},
         {u"PartNumber", "NULL"},
         {u"FormFactor", "I4 12"},
         {u"MemoryType", "I4 24"},
         {u"ConfiguredClockSpeed", "NULL"}},
        // Sizes and speeds beyond the 16-bit fields; a type the class has no value for.
        {{u"Capacity", "BSTR 68719476736"},
         {u"Speed", "I4 8000"},
         {u"ConfiguredClockSpeed", "NULL"},
         {u"MemoryType", "I4 0"},
         {u"SMBIOSMemoryType", "I4 34"}},
        {{u"Capacity", "NULL"},
         {u"Speed", "NULL"},
         {u"FormFactor", "I4 0"},
         {u"MemoryType", "I4 0"},
         {u"SMBIOSMemoryType", "I4 2"}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(memory.instances[i], e.property), e.shown)
                << "module " << i << ": " << Utf8Of(e.property);
        }
        // Every property, whether checked above or not, must report no type mismatch.
        for (const WmiProperty& property : memory.instances[i].properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

TEST(PhysicalMemoryTest, AnOlderTableEndsBeforeTheSpeeds) {
    TempTree tree;
    // Version 2.1: the structure ends after the memory type detail.
    std::string body = U16(0x1000) + U16(0xFFFE) + U16(64) + U16(64) + U16(2048) + U8(0x09) +
                       U8(0) + U8(1) + U8(0) + U8(0x12) + U16(0x0080);
    tree.Write("/sys/firmware/dmi/tables/DMI",
               SmbiosRecord(17, 0x1100, body, {"DIMM0"}) + SmbiosEndRecord(0x7F));
    WmiClass memory = LoadLinuxClass(u"Win32_PhysicalMemory", tree.Files());
    ASSERT_EQ(memory.instances.size(), 1u);
    // 2048 MiB shows as 2147483648 bytes. Bank string number 0, and fields past the structure's
    // end, show as NULL; type 0x12 shows as 20.
    const Expected expected[] = {
        {u"Capacity", "BSTR 2147483648"},
        {u"DeviceLocator", "BSTR DIMM0"},
        {u"BankLabel", "NULL"},
        {u"MemoryType", "I4 20"},
        {u"Speed", "NULL"},
        {u"Manufacturer", "NULL"},
    };
    for (const Expected& e : expected) {
        EXPECT_EQ(ShowProperty(memory.instances[0], e.property), e.shown) << Utf8Of(e.property);
    }
}

TEST(PhysicalMemoryTest, WithoutTheTableTheMemoryControllerTells) {
    TempTree tree;
    const std::string mc = "/sys/devices/system/edac/mc/mc0";
    tree.Write(mc + "/ce_count", "0\n");
    // Controller sizes are in MiB: 8192 gives 8589934592 bytes.
    tree.Write(mc + "/dimm0/size", "8192\n");
    tree.Write(mc + "/dimm0/dimm_label", "CPU_SrcID#0_MC#0_Chan#0_DIMM#0\n");
    // The trailing blank is trimmed in the shown DeviceLocator.
    tree.Write(mc + "/dimm0/dimm_location", "channel 0 slot 0 \n");
    tree.Write(mc + "/dimm0/dimm_mem_type", "Registered-DDR4\n");
    tree.Write(mc + "/dimm1/size", "0\n");  // an empty slot
    tree.Write(mc + "/dimm2/size", "16384\n");
    tree.Write(mc + "/dimm2/dimm_mem_type", "Unbuffered-LPDDR4\n");
    WmiClass memory = LoadLinuxClass(u"Win32_PhysicalMemory", tree.Files());
    // The zero-size dimm1 is skipped, so dimm2 becomes Physical Memory 1.
    ASSERT_EQ(memory.instances.size(), 2u);
    // With no firmware table there is no SMBIOS type code, and the controller gives no maker or
    // speed.
    const std::vector<Expected> expected[] = {
        {{u"Tag", "BSTR Physical Memory 0"},
         {u"Capacity", "BSTR 8589934592"},
         {u"BankLabel", "BSTR CPU_SrcID#0_MC#0_Chan#0_DIMM#0"},
         {u"DeviceLocator", "BSTR channel 0 slot 0"},
         {u"MemoryType", "I4 26"},
         {u"SMBIOSMemoryType", "NULL"},
         {u"Manufacturer", "NULL"},
         {u"Speed", "NULL"}},
        {{u"Tag", "BSTR Physical Memory 1"},
         {u"Capacity", "BSTR 17179869184"},
         {u"BankLabel", "NULL"},
         {u"MemoryType", "I4 0"}},
    };
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        for (const Expected& e : expected[i]) {
            EXPECT_EQ(ShowProperty(memory.instances[i], e.property), e.shown)
                << "module " << i << ": " << Utf8Of(e.property);
        }
    }
}

TEST(PhysicalMemoryTest, EdacMemoryTypeNames) {
    const struct {
        const char* name;
        const char* shown;
    } cases[] = {
        {"Unbuffered-DDR", "I4 20"},   {"Registered-DDR2", "I4 21"},
        {"Unbuffered-DDR3", "I4 24"},  {"Registered-DDR4", "I4 26"},
        {"LRDDR4", "I4 26"},           {"Unbuffered-DDR5", "I4 0"},
        {"Unbuffered-LPDDR4", "I4 0"}, {"RDRAM", "I4 0"},
    };
    for (const auto& c : cases) {
        // Each case uses a fresh tree. The type file is written without a newline, so the name
        // must be recognised without one.
        TempTree tree;
        tree.Write("/sys/devices/system/edac/mc/mc0/dimm0/size", "4096\n");
        tree.Write("/sys/devices/system/edac/mc/mc0/dimm0/dimm_mem_type", c.name);
        WmiClass memory = LoadLinuxClass(u"Win32_PhysicalMemory", tree.Files());
        ASSERT_EQ(memory.instances.size(), 1u);
        EXPECT_EQ(ShowProperty(memory.instances[0], u"MemoryType"), c.shown) << c.name;
    }
}

// Live: without a readable firmware table and without a memory controller driver there is
// nothing to list; whatever is listed has the right value types.
TEST(PhysicalMemoryTest, LiveModulesHaveTheirTypes) {
    WmiClass memory = LoadLinuxClass(u"Win32_PhysicalMemory", SystemFiles());
    bool firmware = SystemFiles().ReadText("/sys/firmware/dmi/tables/DMI").has_value();
    bool controller = !SystemFiles().List("/sys/devices/system/edac/mc").empty();
    // Only the absence of both sources lets the test expect an empty list; otherwise it checks
    // value types alone.
    if (!firmware && !controller) {
        EXPECT_TRUE(memory.instances.empty());
    }
    for (const WmiInstance& module : memory.instances) {
        for (const WmiProperty& property : module.properties) {
            EXPECT_EQ(TypeMismatch(property), "");
        }
    }
}

}  // namespace
