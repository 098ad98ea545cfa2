/*
 * Runs the scan worker against a fake machine and checks what it reports. FixedClasses answers
 * class queries from a map through the runtime that MakeMemoryComRuntime builds, and records each
 * class name asked for. The registry and devices of the fake machine report nothing.
 * RecordingProgress keeps the range, texts and steps the window would get, and turns cancelled
 * once a chosen text arrives. MarkingCollectors swaps the two software collectors for ones that
 * write one marked Class element each, so SectionNames, which lists the Machine element's
 * children, shows whether and in what order they ran.
 */
#include "app/scan/ScanWorker.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <span>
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
    // Every requested name is appended to `loaded` before the lookup, so a test can see which
    // query came last. A name missing from the map gets an empty WmiClass, not nullopt.
    std::optional<WmiClass> LoadClass(std::u16string_view className) override {
        loaded.emplace_back(className);
        auto found = classes.find(std::u16string(className));
        if (found == classes.end())
            return WmiClass{};
        return found->second;
    }
    // The shown tests leave this empty, so each class the scan asks for comes back empty.
    std::map<std::u16string, WmiClass> classes;
    std::vector<std::u16string> loaded;
};

class NoRegistry : public Registry {
public:
    win::LSTATUS OpenKey(RegistryRoot, std::u16string_view, std::uint32_t,
                         std::unique_ptr<RegistryKey>&) override {
        // Every key fails to open as not found, so the scan's registry reads get nothing.
        return win::ERROR_FILE_NOT_FOUND;
    }
};

class NoDevices : public Devices {
public:
    // Succeeds with an empty list: no monitors, but no failure either.
    bool ListMonitors(std::vector<MonitorDevice>& monitors) override {
        monitors.clear();
        return true;
    }
};

class FakeMachine : public Machine {
public:
    // `classes` is declared before `com`, so it is already built when the initializer list hands
    // it to MakeMemoryComRuntime. `failures` lets a test make the runtime fail at chosen points.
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
    // 16 GiB, which the complete scan's report shows as AvailMem 16384.
    std::optional<std::uint64_t> memory = 16ull << 30;
};

// Records what the window is told; cancels when the given text is shown.
class RecordingProgress : public ScanProgress {
public:
    void SetProgressRange(int rangeLow, int rangeHigh) override {
        low = rangeLow;
        high = rangeHigh;
    }
    // The text that triggers cancellation is still recorded, so texts.back() is that text when no
    // later step shows one.
    void SetProgressText(unsigned textId) override {
        texts.push_back(textId);
        if (textId == cancelAtText)
            cancelled = true;
    }
    // Once cancelled, it returns true and stops counting, so `steps` holds only the steps taken
    // before.
    bool StepProgress() override {
        if (cancelled)
            return true;
        ++steps;
        return false;
    }

    int low = -1;
    int high = -1;
    int steps = 0;
    unsigned cancelAtText = 0;
    bool cancelled = false;
    std::vector<unsigned> texts;
};

// Steps of the bar in a complete scan: one per class, one for each software section and two
// once the text is made.
int StepsOfACompleteScan() {
    // With 40 entries that would be 44 steps, while the complete scan sets the range from 0 to 43.
    return static_cast<int>(ScanSteps().size()) + 4;
}

// Where the scan's list puts `className`; the list's end when it is not there.
std::size_t StepOf(std::u16string_view className) {
    std::span<const ScanStep> steps = ScanSteps();
    std::size_t index = 0;
    // A linear search; an absent class yields steps.size(), which the caller checks with
    // ASSERT_LT.
    while (index < steps.size() && steps[index].className != className) {
        ++index;
    }
    return index;
}

// Marks the two software steps in the report, so tests see whether they ran.
ScanCollectors MarkingCollectors() {
    ScanCollectors collectors;
    // Writes an empty Class element whose ClassName gives SectionNames a distinct name for this
    // step.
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
    // A report that fails to parse, or has no root, gives no names instead of a null dereference.
    Node* machine = parser.GetDocumentElement()
                        ? parser.GetDocumentElement()->FindChildByName(u"Machine")
                        : nullptr;
    for (unsigned i = 0; machine && i < machine->GetChildCount(); ++i) {
        Node* child = machine->GetChild(i);
        // Class elements are listed by their ClassName attribute; any other child, such as Error,
        // by its element name.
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
    // Each case is checked on its own, so one failing case does not hide the others.
    for (const auto& [className, shown] : cases) {
        EXPECT_EQ(MakeClassDisplayName(className), shown);
    }
}

TEST(ScanWorker, CompleteScanWritesEverySectionInOrderAndStepsOncePerStepAndTwiceAtTheEnd) {
    FakeMachine machine;
    RecordingProgress progress;
    std::optional<std::u16string> report = ScanMachine(progress, machine, MarkingCollectors());
    ASSERT_TRUE(report) << "a scan nobody cancelled gives its report";

    EXPECT_EQ(progress.low, 0);
    // The range's high end is one less than the step count that StepsOfACompleteScan expects.
    EXPECT_EQ(progress.high, static_cast<int>(ScanSteps().size()) + 3);
    EXPECT_EQ(progress.steps, StepsOfACompleteScan());
    EXPECT_FALSE(report->starts_with(u'\xFEFF')) << "handed over without the byte-order mark";
    EXPECT_TRUE(report->starts_with(u"<?xml"));

    std::vector<unsigned> expectedTexts;
    std::vector<std::u16string> expectedSections;
    for (const ScanStep& step : ScanSteps()) {
        expectedTexts.push_back(step.textId);
        expectedSections.push_back(MakeClassDisplayName(step.className));
    }
    // After the classes come the two software steps: the applications with text 172, then the
    // maker's software with 173.
    expectedTexts.insert(expectedTexts.end(), {172, 173});
    expectedSections.insert(expectedSections.end(),
                            {u"RegistryApplications", u"Veltrona Software"});
    EXPECT_EQ(progress.texts, expectedTexts);
    EXPECT_EQ(SectionNames(*report), expectedSections);
    // The three classes whose texts are not in the order of the classes.
    const struct {
        std::u16string_view className;
        unsigned textId;
    } shownWhile[] = {
        {u"Win32_NetworkAdapterConfiguration", 171},
        {u"Win32_OperatingSystem", 169},
        {u"Win32_Process", 170},
    };
    // Since texts equals expectedTexts, texts[step] is that class's own text id; this pins the ids
    // of the three out-of-order texts.
    for (const auto& [className, textId] : shownWhile) {
        std::size_t step = StepOf(className);
        ASSERT_LT(step, ScanSteps().size()) << "the scan has no step for this class";
        EXPECT_EQ(progress.texts[step], textId);
    }

    NXmlParser parser;
    parser.Parse(*report);
    Node* document = parser.GetDocumentElement();
    // The fake machine's 16 GiB, written in MiB.
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Machine/AvailMem"), u"16384");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Wrkst_Name/Value"), u"pc01.example.net");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/QVR_Version/Value"), u"2");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/ForSupport/Value"), u"False");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Email/Value"), u"(N/A)");
    // Only its presence is checked.
    EXPECT_FALSE(Node::GetValueByPath(document, u"_/Machine/DateTime").empty());
}

TEST(ScanWorker, WithoutTheServiceTheReportSaysSoAndGoesOn) {
    // The fourth ComFailures value makes the runtime answer WBEM_E_INVALID_NAMESPACE. The report
    // then holds one Error section where the classes would be.
    FakeMachine machine(
        ComFailures{std::nullopt, win::S_OK, win::S_OK, win::WBEM_E_INVALID_NAMESPACE});
    RecordingProgress progress;
    std::optional<std::u16string> report = ScanMachine(progress, machine, MarkingCollectors());
    ASSERT_TRUE(report);

    EXPECT_EQ(progress.steps, StepsOfACompleteScan()) << "the bar still passes every class";
    // No class shows a text; only the two software steps do.
    EXPECT_EQ(progress.texts, (std::vector<unsigned>{172, 173}));
    EXPECT_EQ(SectionNames(*report), (std::vector<std::u16string>{u"Error", u"RegistryApplications",
                                                                  u"Veltrona Software"}));
    NXmlParser parser;
    parser.Parse(*report);
    Node* error = parser.GetDocumentElement()->FindNode(u"Machine/Error");
    ASSERT_NE(error, nullptr);
    EXPECT_EQ(AttributeOf(*error, u"ErrCode"), u"NO_WMI");
    // Compared against string 148 loaded in the UI language, so the test holds whatever that
    // language is.
    EXPECT_EQ(AttributeOf(*error, u"Message"),
              LoadLocalisedString(ProgramResources(), 148, GetUiLanguage()));
}

TEST(ScanWorker, CancelDuringAClassEndsAfterThatClass) {
    FakeMachine machine;
    RecordingProgress progress;
    progress.cancelAtText = 160;  // while the processors are collected
    EXPECT_EQ(ScanMachine(progress, machine, MarkingCollectors()), std::nullopt);

    EXPECT_EQ(progress.texts.back(), 160u) << "no later step shows its text";
    ASSERT_FALSE(machine.classes->loaded.empty());
    // The class being collected when cancel came was still loaded to the end, and no later class
    // was asked for.
    EXPECT_EQ(machine.classes->loaded.back(), u"Win32_Processor") << "that query completed";
}

TEST(ScanWorker, CancelledReportHoldsWhatWasWrittenSoFar) {
    FakeMachine machine;
    RecordingProgress progress;
    progress.cancelAtText = 160;
    CThreadData data;
    std::vector<std::u16string> sections =
        SectionNames(BuildReport(data, ScanSteps(), progress, machine, MarkingCollectors()));
    ASSERT_FALSE(sections.empty());
    EXPECT_EQ(sections.back(), u"Processor");
}

TEST(ScanWorker, CancelAfterTheLastSectionStillGivesNoReport) {
    FakeMachine machine;
    RecordingProgress progress;
    progress.cancelAtText = 173;  // the maker's software, the last section
    // Even when the cancel comes with the last text, after every section is written, the finished
    // report is discarded.
    EXPECT_EQ(ScanMachine(progress, machine, MarkingCollectors()), std::nullopt);
}

TEST(ScanWorker, UnreadableFactsKeepTheirDefaults) {
    FakeMachine machine;
    machine.name.reset();
    // Without a DNS name or a memory size, Wrkst_Name falls back to (N/A) and AvailMem stays
    // empty.
    machine.memory.reset();
    RecordingProgress progress;
    // A default ScanCollectors, with neither software collector set by the test.
    std::optional<std::u16string> report = ScanMachine(progress, machine, ScanCollectors{});
    ASSERT_TRUE(report);
    NXmlParser parser;
    parser.Parse(*report);
    Node* document = parser.GetDocumentElement();
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Wrkst_Name/Value"), u"(N/A)");
    EXPECT_EQ(AttributeOf(*parser.GetDocumentElement()->FindNode(u"Machine"), u"AvailMem"), u"");
    EXPECT_EQ(progress.steps, StepsOfACompleteScan())
        << "software steps count even when they write nothing";
}

TEST(ScanWorker, SnapshotMachineGivesItsFactsClassesAndApplications) {
    std::error_code error;
    std::optional<std::string> text = file_access::ReadFileBounded(
        std::string(QUORVANE_SNAPSHOTS) + "/full.json", 1 << 20, error);
    ASSERT_TRUE(text) << error.message();
    std::string problem;
    // On a snapshot it cannot use, this returns null and leaves the reason in `problem`, which the
    // assertion prints.
    std::unique_ptr<Machine> machine = ParseSnapshotMachine(*text, problem);
    ASSERT_NE(machine, nullptr) << problem;

    RecordingProgress progress;
    std::optional<std::u16string> report = ScanMachine(
        progress, *machine, DefaultScanCollectors(std::string("/opt/quorvane/bin/quorvane-cli")));
    ASSERT_TRUE(report);
    EXPECT_EQ(progress.steps, StepsOfACompleteScan());

    NXmlParser parser;
    parser.Parse(*report);
    Node* document = parser.GetDocumentElement();
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Report/Wrkst_Name/Value"),
              u"WS-0042.corp.example.com");
    EXPECT_EQ(Node::GetValueByPath(document, u"_/Machine/AvailMem"), u"16297");
    std::vector<std::u16string> sections = SectionNames(*report);
    ASSERT_GE(sections.size(), 2u);
    EXPECT_EQ(sections.front(), u"Computer System");
    // The maker's software follows the applications; the program itself is always among it.
    EXPECT_EQ(sections[sections.size() - 2], u"RegistryApplications");
    EXPECT_EQ(sections.back(), u"Veltrona Software");
    Node* machineNode = document->FindChildByName(u"Machine");
    ASSERT_NE(machineNode, nullptr);
    // The last child of Machine is the maker's software section; the Quorvane node is looked up
    // inside it.
    Node* program =
        machineNode->GetChild(machineNode->GetChildCount() - 1)->FindChildByName(u"Quorvane");
    ASSERT_NE(program, nullptr);
    EXPECT_EQ(Node::GetValueByPath(program, u"Quorvane/InstallDir/Value"),
              u"/opt/quorvane/bin/quorvane-cli");
    // A class value and an installed application, each from its part of the snapshot.
    EXPECT_NE(report->find(u"20L7001UGE"), std::u16string::npos);
    EXPECT_NE(report->find(u"Lumenbrook Editor"), std::u16string::npos);
}

}  // namespace
