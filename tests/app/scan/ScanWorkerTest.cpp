#include "app/scan/ScanWorker.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "app/scan/ScanProgress.h"
#include "base/FileAccess.h"
#include "localisation/Localisation.h"
#include "platform/machine/Machine.h"
#include "platform/snapshot/SnapshotMachine.h"
#include "platform/wmi/MemoryWbem.h"
#include "report/NXmlParser.h"
#include "report/Xml_Maker_StraightThrough.h"
#include "tests/report/AttributeOf.h"

namespace {

class FixedClasses : public WmiClassSource {
public:
    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        loaded.emplace_back(className);
        auto found = classes.find(std::u16string(className));
        if (found == classes.end())
            return WmiClass{};
        return found->second;
    }
    std::map<std::u16string, WmiClass> classes;
    std::vector<std::u16string> loaded;
};

class NoRegistry : public Registry {
public:
    win::LSTATUS OpenKey(RegistryRoot, std::u16string_view, std::uint32_t,
                         std::unique_ptr<RegistryKey>&) override {
        return win::ERROR_FILE_NOT_FOUND;
    }
};

class NoDevices : public Devices {
public:
    bool ListMonitors(std::vector<MonitorDevice>& monitors) override {
        monitors.clear();
        return true;
    }
};

class FakeMachine : public Machine {
public:
    explicit FakeMachine(ComFailures failures = {})
        : classes(std::make_shared<FixedClasses>()), com(MakeMemoryComRuntime(classes, failures)) {}
    ComRuntime& Com() override { return *com; }
    Registry& GetRegistry() override { return registry; }
    Devices& GetDevices() override { return devices; }
    std::optional<std::u16string> ComputerDnsName() override { return name; }
    std::optional<std::uint64_t> TotalPhysicalMemory() override { return memory; }
    bool IsWow64Process() override { return false; }
    locale_facts::Language UserLanguage() override { return {}; }

    std::shared_ptr<FixedClasses> classes;
    std::unique_ptr<ComRuntime> com;
    NoRegistry registry;
    NoDevices devices;
    std::optional<std::u16string> name = u"pc01.example.net";
    std::optional<std::uint64_t> memory = 16ull << 30;
};

// Records what the window is told; cancels when the given text is shown.
class RecordingProgress : public ScanProgress {
public:
    void SetProgressRange(int rangeLow, int rangeHigh) override {
        low = rangeLow;
        high = rangeHigh;
    }
    void SetProgressText(unsigned textId) override {
        texts.push_back(textId);
        if (textId == cancelAtText)
            cancelled = true;
    }
    bool StepProgress() override {
        if (cancelled)
            return true;
        ++steps;
        return false;
    }
    void SetReportXml(std::u16string text) override { report = std::move(text); }
    void ScanComplete() override { ++completions; }

    int low = -1;
    int high = -1;
    int steps = 0;
    int completions = 0;
    unsigned cancelAtText = 0;
    bool cancelled = false;
    std::vector<unsigned> texts;
    std::u16string report;
};

// Marks the two software steps in the report, so tests see whether they ran.
ScanCollectors MarkingCollectors() {
    ScanCollectors collectors;
    collectors.installedApplications = [](Machine&, Xml_Maker_StraightThrough& writer) {
        writer.AddAttribute(u"ClassName", u"RegistryApplications");
        writer.AddElement(u"Class");
    };
    collectors.makerSoftware = [](Machine&, Xml_Maker_StraightThrough& writer) {
        writer.AddAttribute(u"ClassName", u"Veltrona Software");
        writer.AddElement(u"Class");
    };
    return collectors;
}

std::vector<std::u16string> SectionNames(const std::u16string& report) {
    NXmlParser parser;
    parser.Parse(report);
    std::vector<std::u16string> names;
    Node* machine = parser.GetDocumentElement()
                        ? parser.GetDocumentElement()->FindChildByName(u"Machine")
                        : nullptr;
    for (unsigned i = 0; machine && i < machine->GetChildCount(); ++i) {
        Node* child = machine->GetChild(i);
        names.push_back(child->GetName() == u"Class" ? AttributeOf(*child, u"ClassName")
                                                     : child->GetName());
    }
    return names;
}

TEST(MakeClassDisplayName, DropsThePrefixAndSeparatesWords) {
    const struct {
        const char16_t* className;
        const char16_t* shown;
    } cases[] = {
        {u"Win32_ComputerSystem", u"Computer System"},
        {u"Win32_CDROMDrive", u"CDROM Drive"},
        {u"Win32_IRQResource", u"IRQ Resource"},
        {u"Win32_OnBoardDevice", u"On Board Device"},
        {u"Win32_BIOS", u"BIOS"},
        {u"Win32_NetworkAdapterConfiguration", u"Network Adapter Configuration"},
        {u"Win32_Bus", u"Bus"},
        {u"Win32_", u""},
        {u"Win32_Win", u""},  // the prefix is any run of W, i, n, 3, 2 and _
    };
    for (const auto& [className, shown] : cases) {
        EXPECT_EQ(MakeClassDisplayName(className), shown);
    }
}

TEST(ScanWorker, CompleteScanWritesEverySectionInOrderAndSteps24Times) {
    FakeMachine machine;
    RecordingProgress progress;
    ScanThreadProc(progress, machine, MarkingCollectors());

    EXPECT_EQ(progress.low, 0);
    EXPECT_EQ(progress.high, 23);
    EXPECT_EQ(progress.steps, 24);
    EXPECT_EQ(progress.completions, 1);

    std::vector<unsigned> expectedTexts;
    std::vector<std::u16string> expectedSections;
    for (const ScanStep& step : ScanSteps()) {
        expectedTexts.push_back(step.textId);
        expectedSections.push_back(MakeClassDisplayName(step.className));
    }
    expectedTexts.insert(expectedTexts.end(), {172, 173});
    expectedSections.insert(expectedSections.end(),
                            {u"RegistryApplications", u"Veltrona Software"});
    EXPECT_EQ(progress.texts, expectedTexts);
    EXPECT_EQ(SectionNames(progress.report), expectedSections);
    // Network adapters, operating system, processes: texts 171, 169, 170.
    EXPECT_EQ(std::vector<unsigned>(progress.texts.begin() + 17, progress.texts.begin() + 20),
              (std::vector<unsigned>{171, 169, 170}));

    NXmlParser parser;
    parser.Parse(progress.report);
    Node* document = parser.GetDocumentElement();
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Machine/AvailMem"), u"16384");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Wrkst_Name/Value"), u"pc01.example.net");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/QVR_Version/Value"), u"2");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/ForSupport/Value"), u"False");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Email/Value"), u"(N/A)");
    EXPECT_FALSE(Node::GetValueByPath(document, u"_/Machine/DateTime").empty());
}

TEST(ScanWorker, WithoutTheServiceTheReportSaysSoAndGoesOn) {
    FakeMachine machine(
        ComFailures{std::nullopt, win::S_OK, win::S_OK, win::WBEM_E_INVALID_NAMESPACE});
    RecordingProgress progress;
    ScanThreadProc(progress, machine, MarkingCollectors());

    EXPECT_EQ(progress.steps, 24) << "the bar still passes every class";
    EXPECT_EQ(progress.texts, (std::vector<unsigned>{172, 173}));
    EXPECT_EQ(
        SectionNames(progress.report),
        (std::vector<std::u16string>{u"Error", u"RegistryApplications", u"Veltrona Software"}));
    NXmlParser parser;
    parser.Parse(progress.report);
    Node* error = parser.GetDocumentElement()->FindNode(u"Machine/Error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(AttributeOf(*error, u"ErrCode"), u"NO_WMI");
    EXPECT_EQ(AttributeOf(*error, u"Message"),
              LoadLocalisedString(ProgramResources(), 148, GetUiLanguage()));
}

TEST(ScanWorker, CancelDuringAClassEndsAfterThatClass) {
    FakeMachine machine;
    RecordingProgress progress;
    progress.cancelAtText = 160;  // while the processors are collected
    ScanThreadProc(progress, machine, MarkingCollectors());

    EXPECT_EQ(progress.completions, 0);
    EXPECT_EQ(progress.texts.back(), 160u) << "no later step shows its text";
    ASSERT_FALSE(machine.classes->loaded.empty());
    EXPECT_EQ(machine.classes->loaded.back(), u"Win32_Processor") << "that query completed";
    std::vector<std::u16string> sections = SectionNames(progress.report);
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.back(), u"Processor") << "what was written so far is handed over";
}

TEST(ScanWorker, UnreadableFactsKeepTheirDefaults) {
    FakeMachine machine;
    machine.name.reset();
    machine.memory.reset();
    RecordingProgress progress;
    ScanThreadProc(progress, machine, ScanCollectors{});
    NXmlParser parser;
    parser.Parse(progress.report);
    Node* document = parser.GetDocumentElement();
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Wrkst_Name/Value"), u"(N/A)");
    EXPECT_EQ(AttributeOf(*parser.GetDocumentElement()->FindNode(u"Machine"), u"AvailMem"), u"");
    EXPECT_EQ(progress.steps, 24) << "software steps count even when they write nothing";
}

TEST(ScanWorker, SnapshotMachineGivesItsFactsClassesAndApplications) {
    std::error_code error;
    std::optional<std::string> text = file_access::ReadFileBounded(
        std::string(QUORVANE_SNAPSHOTS) + "/full.json", 1 << 20, error);
    ASSERT_TRUE(text) << error.message();
    std::string problem;
    std::unique_ptr<Machine> machine = ParseSnapshotMachine(*text, problem);
    ASSERT_NE(machine, nullptr) << problem;

    RecordingProgress progress;
    ScanThreadProc(progress, *machine,
                   DefaultScanCollectors(std::string("/opt/quorvane/bin/quorvane-cli")));
    EXPECT_EQ(progress.completions, 1);
    EXPECT_EQ(progress.steps, 24);

    NXmlParser parser;
    parser.Parse(progress.report);
    Node* document = parser.GetDocumentElement();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Wrkst_Name/Value"),
              u"WS-0042.corp.example.com");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Machine/AvailMem"), u"16297");
    std::vector<std::u16string> sections = SectionNames(progress.report);
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(sections.front(), u"Computer System");
    // The maker's software follows the applications; the program itself is always among it.
    EXPECT_EQ(sections[sections.size() - 2], u"RegistryApplications");
    EXPECT_EQ(sections.back(), u"Veltrona Software");
    Node* machineNode = document->FindChildByName(u"Machine");
    ASSERT_NE(machineNode, nullptr);
    Node* program =
        machineNode->GetChild(machineNode->GetChildCount() - 1)->FindChildByName(u"Quorvane");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(Node::GetValueByPath(program, u"Quorvane/InstallDir/Value"),
              u"/opt/quorvane/bin/quorvane-cli");
    // A class value and an installed application, each from its part of the snapshot.
    EXPECT_NE(progress.report.find(u"20L7001UGE"), std::u16string::npos);
    EXPECT_NE(progress.report.find(u"Lumenbrook Editor"), std::u16string::npos);
}

}  // namespace
