/*
 * Runs the machine layer on the live system. It must report a name, an amount of memory and its
 * 64-bit state, and a whole scan with the default collectors must give a report that parses back
 * with a header and class sections. The helpers index the parsed report's class sections by
 * ClassName, pick each section's instances and read a property's Value attribute.
 */
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "app/scan/ScanProgress.h"
#include "app/scan/ScanWorker.h"
#include "platform/machine/Machine.h"
#include "report/NXmlParser.h"
#include "tests/report/AttributeOf.h"

namespace {

// Takes the scan's progress calls and does nothing with them. StepProgress returns false on every
// step.
class SilentProgress : public ScanProgress {
public:
    void SetProgressRange(int, int) override {}
    void SetProgressText(unsigned) override {}
    bool StepProgress() override { return false; }
};

// The report's class sections by name, each with its instances.
std::map<std::u16string, const Node*> ClassSections(const Node& machine) {
    std::map<std::u16string, const Node*> sections;
    for (unsigned i = 0; i < machine.GetChildCount(); ++i) {
        const Node* child = machine.GetChild(i);
        if (child->GetName() == u"Class") {
            // A second section with the same class name replaces the first in the map.
            sections[AttributeOf(*child, u"ClassName")] = child;
        }
    }
    return sections;
}

std::vector<const Node*> Instances(const Node& section) {
    std::vector<const Node*> instances;
    for (unsigned i = 0; i < section.GetChildCount(); ++i) {
        // Only children named pseudo_Asset count as instances. Other children are skipped.
        if (section.GetChild(i)->GetName() == u"pseudo_Asset") {
            instances.push_back(section.GetChild(i));
        }
    }
    return instances;
}

std::u16string ValueOf(const Node& instance, std::u16string_view property) {
    const Node* value = instance.FindChildByName(property);
    // A missing property and an empty value both give an empty string, so callers cannot tell them
    // apart.
    return value ? AttributeOf(*value, u"Value") : std::u16string();
}

TEST(WindowsMachineTest, TellsTheComputersNameMemoryAndThatThisIsNoThirtyTwoBitCopy) {
    std::unique_ptr<Machine> machine = OpenLocalMachine();
    std::optional<std::u16string> name = machine->ComputerDnsName();
    ASSERT_TRUE(name);
    EXPECT_FALSE(name->empty());
    std::optional<std::uint64_t> memory = machine->TotalPhysicalMemory();
    ASSERT_TRUE(memory);
    // 64u << 20 is 64 MiB, 67,108,864 bytes.
    EXPECT_GT(*memory, 64u << 20) << "no machine Wine runs on has less";
    EXPECT_FALSE(machine->IsWow64Process()) << "the test program is a 64-bit program";
    EXPECT_NE(machine->UserLanguage().id, 0u);
}

// A whole scan of the machine Wine gives: every class its management service has is written
// with that class's values, the classes it lacks as sections without instances, and the text
// reads back.
TEST(WindowsMachineTest, ScanOfThisMachineWritesTheClassesItHasWithTheirValues) {
    std::unique_ptr<Machine> machine = OpenLocalMachine();
    SilentProgress progress;
    // The executable path is handed to the default collectors. An empty result fails the test at
    // once.
    std::optional<std::u16string> report =
        ScanMachine(progress, *machine, DefaultScanCollectors("C:\\quorvane\\quorvane-cli.exe"));
    ASSERT_TRUE(report);

    NXmlParser parser;
    ASSERT_NE(parser.Parse(*report), nullptr) << "the report text reads back";
    const Node* root = parser.GetDocumentElement();
    ASSERT_NE(root, nullptr);
    const Node* header = root->FindChildByName(u"Report");
    ASSERT_NE(header, nullptr);
    EXPECT_EQ(ValueOf(*header, u"QVR_Version"), u"2");
    // The header's workstation name must be the DNS name the machine layer gives, and is compared
    // with "?" only when the layer gives none.
    EXPECT_EQ(ValueOf(*header, u"Wrkst_Name"), machine->ComputerDnsName().value_or(u"?"));
    const Node* machineNode = root->FindChildByName(u"Machine");
    ASSERT_NE(machineNode, nullptr);
    std::map<std::u16string, const Node*> sections = ClassSections(*machineNode);

    // A property of each class Wine has that it always fills in.
    const struct {
        std::u16string section;
        std::u16string property;
    } present[] = {
        {u"Computer System", u"TotalPhysicalMemory"},
        {u"Desktop Monitor", u"PixelsPerXLogicalInch"},
        {u"Disk Drive", u"Model"},
        {u"Logical Disk", u"FileSystem"},
        {u"Physical Memory", u"Capacity"},
        {u"Processor", u"Name"},
        {u"BIOS", u"Manufacturer"},
        {u"Base Board", u"Manufacturer"},
        {u"Network Adapter Configuration", u"Index"},
        {u"Operating System", u"Version"},
        {u"Process", u"Name"},
    };
    for (const auto& [section, property] : present) {
        SCOPED_TRACE(std::string(section.begin(), section.end()));
        // The ASSERT stops at the first missing class, before sections[section] could insert and
        // dereference a null entry.
        ASSERT_TRUE(sections.contains(section));
        std::vector<const Node*> instances = Instances(*sections[section]);
        ASSERT_FALSE(instances.empty());
        EXPECT_NE(ValueOf(*instances.front(), property), u"");
    }
    const std::u16string absent[] = {u"Floppy Drive",       u"CDROM Drive",     u"Cache Memory",
                                     u"Motherboard Device", u"On Board Device", u"Bus",
                                     u"IRQ Resource",       u"IDE Controller",  u"SCSI Controller"};
    for (const std::u16string& section : absent) {
        SCOPED_TRACE(std::string(section.begin(), section.end()));
        ASSERT_TRUE(sections.contains(section)) << "a class without instances keeps its section";
        // Zero children means no instances and no other child nodes either.
        EXPECT_EQ(sections[section]->GetChildCount(), 0u);
    }
    // These two sections must exist, but their contents are not checked.
    EXPECT_TRUE(sections.contains(u"RegistryApplications"));
    EXPECT_TRUE(sections.contains(u"Veltrona Software"));
}

}  // namespace
