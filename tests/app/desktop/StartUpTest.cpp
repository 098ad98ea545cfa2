/*
 * Tests DecideStartUp, which turns the start-up facts (command-line arguments, the machine
 * variable, the user language and whether the process runs under 32-bit emulation) into an action,
 * a file, a UI language and a refusal text. It also checks that ParseCommandLine calls the
 * ParseParam hook of CQVSCommandLineInfo once per argument, and the two functions that choose the
 * next step after a scan or an open. Each case fills a fresh StartUpFacts, so nothing carries over
 * between cases.
 */
#include "app/desktop/StartUp.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "localisation/Localisation.h"

namespace {

using desktop::DecideStartUp;
using desktop::StartUpAction;
using desktop::StartUpDecision;
using desktop::StartUpFacts;
using desktop::StartUpNext;

// Rebuilds a readable command line for failure messages, quoting each argument so empty ones and
// ones with blanks stay visible.
std::string Describe(const std::vector<std::string>& arguments) {
    std::string text = "quorvane";
    for (const std::string& argument : arguments) {
        text += " '" + argument + "'";
    }
    return text;
}

// The cases show the order of choice: a non-empty file from the last argument wins, else a
// non-empty machine variable gives a snapshot scan, else this machine is scanned. For example
// {"a.qvr", ""} ends in an empty argument, so a.qvr is not opened and the machine is scanned; with
// {"-"} and "s.json" the stripped name is empty and the snapshot is scanned.
TEST(StartUpTest, EveryArgumentNamesTheFileAndTheLastWins) {
    const struct {
        std::vector<std::string> arguments;
        std::optional<std::string> machine;
        StartUpAction action;
        std::string file;
    } cases[] = {
        {{}, std::nullopt, StartUpAction::ScanThisMachine, ""},
        {{"a.qvr"}, std::nullopt, StartUpAction::OpenFile, "a.qvr"},
        {{"a.qvr", "b.qvr"}, std::nullopt, StartUpAction::OpenFile, "b.qvr"},
        // A flag is a file name without its one "-": nothing is a switch.
        {{"-x"}, std::nullopt, StartUpAction::OpenFile, "x"},
        {{"--help"}, std::nullopt, StartUpAction::OpenFile, "-help"},
        {{"-machine", "s.json"}, std::nullopt, StartUpAction::OpenFile, "s.json"},
        {{"b.qvr", "-a.qvr"}, std::nullopt, StartUpAction::OpenFile, "a.qvr"},
        // An absolute path keeps its "/": here it begins a path, not a flag.
        {{"/x"}, std::nullopt, StartUpAction::OpenFile, "/x"},
        {{"/home/ann/Reports/a.qvr"},
         std::nullopt,
         StartUpAction::OpenFile,
         "/home/ann/Reports/a.qvr"},
        // A path with blanks arrives as one argument and stays one.
        {{"My Reports/a b.qvr"}, std::nullopt, StartUpAction::OpenFile, "My Reports/a b.qvr"},
        // A named file is opened, never a scan, whatever machine the variable names.
        {{"a.qvr"}, "s.json", StartUpAction::OpenFile, "a.qvr"},
        {{"missing.qvr"}, "", StartUpAction::OpenFile, "missing.qvr"},
        // Without a file the variable chooses the snapshot; empty, it is as if unset.
        {{}, "/srv/customer.json", StartUpAction::ScanSnapshot, "/srv/customer.json"},
        {{}, "", StartUpAction::ScanThisMachine, ""},
        // An empty last argument (or a lone "-") leaves no file to open, so the program scans.
        {{""}, std::nullopt, StartUpAction::ScanThisMachine, ""},
        {{"-"}, "s.json", StartUpAction::ScanSnapshot, "s.json"},
        {{"a.qvr", ""}, std::nullopt, StartUpAction::ScanThisMachine, ""},
    };
    for (const auto& c : cases) {
        StartUpFacts facts;
        facts.arguments = c.arguments;
        facts.machineVariable = c.machine;
        StartUpDecision decision = DecideStartUp(facts);
        EXPECT_EQ(decision.action, c.action) << Describe(c.arguments);
        EXPECT_EQ(decision.file, c.file) << Describe(c.arguments);
        EXPECT_TRUE(decision.refusal.empty()) << Describe(c.arguments);
    }
}

// The recorder logs each call and then forwards to the base, so m_strReportFile is still set by
// the real handling.
TEST(StartUpTest, ParseParamSeesEachArgumentInOrderWithoutItsFlagPrefix) {
    struct Recorder : CQVSCommandLineInfo {
        std::vector<std::string> seen;
        void ParseParam(const std::string& param, bool isFlag, bool isLast) override {
            seen.push_back(std::string(isFlag ? "flag " : "") + (isLast ? "last " : "") + param);
            CQVSCommandLineInfo::ParseParam(param, isFlag, isLast);
        }
    };
    Recorder recorder;
    // "-a" arrives as a flag without its dash, "/b" as plain text, "--c" loses only its first
    // dash, the empty argument still gets a call, and only "d e" is marked last and becomes the
    // report file.
    ParseCommandLine({"-a", "/b", "--c", "", "d e"}, recorder);
    EXPECT_EQ(recorder.seen, (std::vector<std::string>{"flag a", "/b", "flag -c", "", "last d e"}));
    EXPECT_EQ(recorder.m_strReportFile, "d e");
}

// With emulation set the decision is a refusal even though both a file and a machine variable are
// given, and no file is returned.
TEST(StartUpTest, A32BitCopyOnA64BitSystemIsRefusedBeforeTheCommandLine) {
    StartUpFacts facts;
    facts.arguments = {"a.qvr"};
    facts.machineVariable = "s.json";
    facts.runsUnder32BitEmulation = true;
    StartUpDecision decision = DecideStartUp(facts);
    EXPECT_EQ(decision.action, StartUpAction::Refuse);
    EXPECT_EQ(decision.refusal, u"Cannot run 32 bit Veltrona Quorvane on 64 bit machine");
    EXPECT_TRUE(decision.file.empty());
}

// Several user languages share one UI language, as 0x0409 and 0x0809 both give English, and
// 0x0410, which has no match, also gives English. Each case runs with and without emulation, so
// the language is still decided when start-up is refused.
TEST(StartUpTest, TheUiLanguageFollowsTheUserLanguageWhateverIsStarted) {
    const struct {
        std::uint16_t userLanguage;
        std::uint16_t uiLanguage;
    } cases[] = {
        {0x0409, kUiEnglish},
        {0x0809, kUiEnglish},
        {0x0407, kUiGerman},
        {0x0807, kUiGerman},
        {0x040C, kUiFrench},
        {0x0411, kUiJapanese},
        {0x0804, kUiChineseSimplified},
        {0x0404, kUiChineseSimplified},
        {0x0C0A, kUiSpanish},
        {0x040A, kUiSpanish},
        {0x0410, kUiEnglish},
    };
    for (const auto& c : cases) {
        for (bool emulated : {false, true}) {
            StartUpFacts facts;
            facts.userLanguage = c.userLanguage;
            facts.arguments = {"a.qvr"};
            facts.runsUnder32BitEmulation = emulated;
            EXPECT_EQ(DecideStartUp(facts).uiLanguage, c.uiLanguage)
                << std::hex << c.userLanguage << (emulated ? " refused" : "");
        }
    }
}

// Cancelling the scan ends the program while another result, here 1, shows the main window; an
// open shows it only when the file was read.
TEST(StartUpTest, OnlyAFinishedScanOrAReadFileShowsTheMainWindow) {
    EXPECT_EQ(desktop::NextAfterScan(desktop::kIdCancel), StartUpNext::End);
    EXPECT_EQ(desktop::NextAfterScan(1), StartUpNext::ShowMainWindow);
    EXPECT_EQ(desktop::NextAfterOpen(true), StartUpNext::ShowMainWindow);
    EXPECT_EQ(desktop::NextAfterOpen(false), StartUpNext::End);
}

}  // namespace
