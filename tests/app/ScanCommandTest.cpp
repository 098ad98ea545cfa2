/*
 * Drives the scan command end to end against recorded machine snapshots and checks the reports it
 * writes. Each test gets a fixture that makes a temporary folder named after the process and the
 * test, points XDG_DATA_HOME, XDG_CONFIG_HOME and HOME at it, and installs a message UI that
 * answers every prompt with OK; TearDown undoes all of this. The Scan helper runs RunScanCommand
 * into a fixed output path and reads the file back through ReportFiles. Sections reduces a report
 * to the ordered names of the Machine element's children, so tests compare structure rather than
 * text. Other tests call RunScanCommand directly to control output names, inputs and cancellation.
 */
#include "app/cli/ScanCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Commands.h"
#include "app/scan/ScanWorker.h"
#include "collect/ScanSteps.h"
#include "files/ReportFiles.h"
#include "localisation/MessageUi.h"
#include "report/NXmlParser.h"
#include "tests/report/AttributeOf.h"

namespace {

namespace fs = std::filesystem;

// Joins the directory in the QUORVANE_SNAPSHOTS macro, which the build must define, with a
// snapshot file name.
std::string Snapshot(const char* name) {
    return std::string(QUORVANE_SNAPSHOTS) + "/" + name;
}

// Shows nothing and returns kAnswerOk for every message, so a scan that would prompt cannot block
// a test run.
class SilentUi : public MessageUi {
public:
    int ShowMessage(WindowHandle, const std::u16string&, const std::u16string&, unsigned) override {
        return kAnswerOk;
    }
};

class ScanCommandTest : public ::testing::Test {
protected:
    // The folder name joins the process id and the test name, so concurrent test processes and
    // successive tests never share files. Each variable's previous value, or nullopt when it was
    // unset, is saved before it is overwritten. Because HOME now points at the folder, default
    // report locations resolve inside it, as the default-name test checks.
    void SetUp() override {
        folder = fs::temp_directory_path() /
                 ("quorvane-scan-test-" + std::to_string(getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME", "HOME"}) {
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            setenv(name, folder.c_str(), 1);
        }
        // The UI is installed last and removed first in TearDown, so no test leaves a pointer to
        // this fixture member installed after the fixture is gone.
        InstallMessageUi(&ui);
    }
    void TearDown() override {
        InstallMessageUi(nullptr);
        for (const auto& [name, value] : saved) {
            if (value)
                setenv(name, value->c_str(), 1);
            else
                unsetenv(name);
        }
        // Runs after the environment is restored, and also deletes any reports that default-name
        // runs wrote under the redirected HOME.
        fs::remove_all(folder);
    }

    // Scans a snapshot into a report file and opens that file again as the program does.
    int Scan(const std::string& machine, std::u16string& report, bool cancelled = false) {
        // Output always goes to scan.qvr in the test folder. Both streams are cleared first, so
        // out and err hold only this run's text. On success the file must read back and out must
        // be exactly the path plus a newline; on any other status report is left untouched and
        // only the status is returned.
        std::string path = (folder / "scan.qvr").string();
        ScanOptions options{machine, path, "", false};
        out.str("");
        err.str("");
        // The flag is set before the run starts, so a cancelled scan sees the request from the
        // outset; CancelSavesNothing relies on this.
        std::atomic<bool> cancel{cancelled};
        int status = RunScanCommand(options, cancel, out, err);
        if (status == kExitOk) {
            ReportFiles files(report);
            ReportFileResult read = files.ReadReportFile(path);
            EXPECT_TRUE(read) << read.failure;
            EXPECT_EQ(out.str(), path + "\n");
        }
        return status;
    }

    // Returns the children of the first Machine element in document order. A Class element
    // contributes its ClassName attribute and any other element its tag name, so an Error element
    // gives "Error". A report without Machine yields an empty list.
    static std::vector<std::u16string> Sections(const std::u16string& report) {
        NXmlParser parser;
        parser.Parse(report);
        std::vector<std::u16string> names;
        Node* machine = parser.GetDocumentElement()->FindChildByName(u"Machine");
        for (unsigned i = 0; machine && i < machine->GetChildCount(); ++i) {
            Node* child = machine->GetChild(i);
            names.push_back(child->GetName() == u"Class" ? AttributeOf(*child, u"ClassName")
                                                         : child->GetName());
        }
        return names;
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
    SilentUi ui;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

TEST_F(ScanCommandTest, FullSnapshotGivesEverySectionInOrder) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("full.json"), report), kExitOk) << err.str();
    // A section per class of the scan, in its order, then the two software sections.
    std::vector<std::u16string> expected;
    // Expected order follows ScanSteps(): one MakeClassDisplayName entry per step, then the two
    // software sections.
    for (const ScanStep& step : ScanSteps()) {
        expected.push_back(MakeClassDisplayName(step.className));
    }
    expected.insert(expected.end(), {u"RegistryApplications", u"Veltrona Software"});
    EXPECT_EQ(Sections(report), expected);
    // The program's own group names the running program.
    NXmlParser parser;
    parser.Parse(report);
    Node* machine = parser.GetDocumentElement()->FindChildByName(u"Machine");
    ASSERT_NE(machine, nullptr);
    // The last child of Machine is taken as the program's own software group, and its InstallDir
    // must hold a non-empty value.
    Node* software = machine->GetChild(machine->GetChildCount() - 1);
    EXPECT_FALSE(Node::GetValueByPath(software, u"Class/Quorvane/InstallDir/Value").empty());
    // The text read back must start with "<?xml" at index 0, which fails if a byte-order mark is
    // left at the front.
    EXPECT_EQ(report.substr(0, 5), u"<?xml") << "stored without the byte-order mark";
}

TEST_F(ScanCommandTest, WithoutTheServiceOnlyTheErrorStands) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("no-wmi.json"), report), kExitOk) << err.str();
    // Without the service, an Error section replaces every class section and only the last
    // software section remains. The error code is then checked by path from the document element.
    EXPECT_EQ(Sections(report), (std::vector<std::u16string>{u"Error", u"Veltrona Software"}));
    NXmlParser parser;
    parser.Parse(report);
    EXPECT_EQ(Node::GetValueByPath(parser.GetDocumentElement(), u"_/Machine/Error/ErrCode"),
              u"NO_WMI");
}

TEST_F(ScanCommandTest, RegistryEdgeCasesReachTheReport) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("registry.json"), report), kExitOk) << err.str();
    // Each string is searched for as a raw substring of the XML, so quoting and spacing must match
    // exactly. The failure message narrows each char16_t to char, which is readable only because
    // these strings are ASCII.
    for (const char16_t* expected :
         {u"Data=\"4294967295\"", u"Data=\"Data size mismatch.\"", u"Data=\"Non-dispayable data.\"",
          u"<Application Key=\"Components\">"}) {
        EXPECT_NE(report.find(expected), std::u16string::npos)
            << std::string(expected, expected + std::char_traits<char16_t>::length(expected));
    }
}

TEST_F(ScanCommandTest, PlantedServiceFailuresBecomeErrorsInPlace) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("wmi-failures.json"), report), kExitOk) << err.str();
    // Each planted failure must show up as text inside the report while the scan still exits OK.
    // For example, a CurrentVoltage value carries a conversion error and the Win32_Bus class
    // carries an access error.
    for (const char16_t* expected :
         {u"<CurrentVoltage Value=\"ERROR converting Variant to BSTR with VariantChangeType(). "
          u"DISP_E_BADVARTYPE",
          u"Could not get access to this wbem resource.\" Name=\"Win32_Bus\"",
          u"WBEM_E_TRANSPORT_FAILURE", u"WBEM_E_UNEXPECTED", u"Error in call to EndEnumeration"}) {
        EXPECT_NE(report.find(expected), std::u16string::npos)
            << std::string(expected, expected + std::char_traits<char16_t>::length(expected));
    }
}

TEST_F(ScanCommandTest, MonitorsCarryTheirPowerStatus) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("monitors.json"), report), kExitOk) << err.str();
    // No Availability element may appear anywhere, while each listed value must appear as a
    // PowerStatus value.
    EXPECT_EQ(report.find(u"<Availability"), std::u16string::npos);
    for (const char16_t* status : {u"\"3\"", u"\"14\"", u"\"15\"", u"\"7\"", u"\"4\"", u"\"2\""}) {
        EXPECT_NE(report.find(std::u16string(u"<PowerStatus Value=") + status),
                  std::u16string::npos)
            << std::string(status, status + 4);
    }
}

TEST_F(ScanCommandTest, CancelSavesNothing) {
    std::u16string report;
    // With cancel already set, the command must return kExitCancelled, leave no scan.qvr behind
    // and say "cancelled" on err.
    EXPECT_EQ(Scan(Snapshot("full.json"), report, true), kExitCancelled);
    EXPECT_FALSE(fs::exists(folder / "scan.qvr"));
    EXPECT_NE(err.str().find("cancelled"), std::string::npos);
}

TEST_F(ScanCommandTest, UnusableSnapshotsAreRefused) {
    // A computerName that is a number, a path that does not exist and a directory named like a
    // snapshot cover parse, read and file-type failures.
    std::ofstream(folder / "broken.json") << "{ \"computerName\": 5 }";
    std::u16string report;
    fs::create_directories(folder / "folder.json");
    // Each message names the file once, and the place in it where there is one.
    const struct {
        std::string path;
        const char* what;
    } cases[] = {
        {(folder / "broken.json").string(), "computerName: expected a string"},
        {(folder / "missing.json").string(), "cannot read"},
        {(folder / "folder.json").string(), "it is a folder"},
    };
    // In every case, err must contain the expected reason and name the path exactly once: a second
    // find starting after the first hit must fail. Its only newline must be the last character, so
    // the message is a single line. Scan clears err, so each message is checked on its own.
    for (const auto& c : cases) {
        EXPECT_EQ(Scan(c.path, report), kExitBadInput) << c.path;
        std::string message = err.str();
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
        std::size_t named = message.find(c.path);
        EXPECT_NE(named, std::string::npos) << message;
        EXPECT_EQ(message.find(c.path, named + 1), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
    // After all three refusals, no report file may exist.
    EXPECT_FALSE(fs::exists(folder / "scan.qvr"));
}

// The snapshot a scan reads is never what it writes, whatever name the output gives it.
TEST_F(ScanCommandTest, NeverWritesOverTheSnapshotItReads) {
    // The snapshot is copied to S.json and its bytes are kept in snapshotText, so every case can
    // compare the file afterwards. The copy must not be empty, or an unchanged file would prove
    // nothing.
    std::ifstream source(Snapshot("no-wmi.json"), std::ios::binary);
    std::ostringstream snapshotText;
    snapshotText << source.rdbuf();
    ASSERT_FALSE(snapshotText.str().empty());
    const fs::path snapshot = folder / "S.json";
    std::ofstream(snapshot, std::ios::binary) << snapshotText.str();
    // The symbolic and hard links reach the same file under other names, so the cases cover
    // refusal when the output is the input file by identity, not only by identical path.
    fs::create_symlink(snapshot, folder / "link.json");
    fs::create_hard_link(snapshot, folder / "hard.json");
    const struct {
        const char* name;
        std::string output;
        std::string xml;
    } cases[] = {
        {"output by its own name", snapshot.string(), ""},
        {"output through a link", (folder / "link.json").string(), ""},
        {"output by a hard link", (folder / "hard.json").string(), ""},
        {"xml by its own name", (folder / "r.qvr").string(), snapshot.string()},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The input is always S.json, and either the output or the third option targets it. In the
        // last case the output is r.qvr, which must not be created once the command refuses.
        ScanOptions options{snapshot.string(), c.output, c.xml, false};
        err.str("");
        std::atomic<bool> cancel{false};
        EXPECT_EQ(RunScanCommand(options, cancel, out, err), kExitBadInput);
        EXPECT_NE(err.str().find("will not write over the input"), std::string::npos) << err.str();
        std::ifstream kept(snapshot, std::ios::binary);
        std::ostringstream keptText;
        keptText << kept.rdbuf();
        EXPECT_EQ(keptText.str(), snapshotText.str());
        EXPECT_FALSE(fs::exists(folder / "r.qvr"));
    }
}

// Scans in the same second keep a report each: the default name is taken once, then -2, -3.
TEST_F(ScanCommandTest, ScansUnderOneDefaultNameKeepAReportEach) {
    std::vector<std::string> paths;
    for (int i = 0; i < 3; ++i) {
        // With an empty output path, the command picks a default name and prints it followed by a
        // newline, which is cut off here. Three runs can fall within one second, so their names
        // must still differ.
        ScanOptions options{Snapshot("no-wmi.json"), "", "", false};
        out.str("");
        std::atomic<bool> cancel{false};
        ASSERT_EQ(RunScanCommand(options, cancel, out, err), kExitOk) << err.str();
        std::string path = out.str().substr(0, out.str().size() - 1);
        paths.push_back(path);
    }
    // The second of the three default names may differ; the saved files are three in any case.
    std::set<std::string> distinct(paths.begin(), paths.end());
    // Three distinct paths that each exist as a regular file show that no run overwrote an earlier
    // report.
    EXPECT_EQ(distinct.size(), 3u);
    for (const std::string& path : paths) {
        EXPECT_TRUE(fs::is_regular_file(path)) << path;
    }
}

// A snapshot's report is named after the snapshot's computer, not the one that scanned it; a
// snapshot without a name is saved under none, as a machine whose name cannot be read.
TEST_F(ScanCommandTest, DefaultNameIsThatOfTheMachineScanned) {
    const fs::path named = folder / "ws-big.json";
    // A computerName and an empty class map are enough for a successful scan.
    std::ofstream(named) << R"({"computerName": "WS-BIG", "wmi": {"classes": {}}})";
    ScanOptions options{named.string(), "", "", false};
    std::atomic<bool> cancel{false};
    ASSERT_EQ(RunScanCommand(options, cancel, out, err), kExitOk) << err.str();
    const std::string path = out.str().substr(0, out.str().size() - 1);
    // The default folder is a fixed Reports path below HOME, which SetUp set to the test folder.
    const fs::path reports = folder / "Documents" / "Veltrona" / "Quorvane" / "Reports";
    EXPECT_EQ(fs::path(path).parent_path(), reports);
    // The file name must begin with the prefix, then the snapshot's computerName, then an
    // underscore, whatever machine runs the test.
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("QVR_WS-BIG_")) << path;
    EXPECT_TRUE(fs::is_regular_file(path)) << path;

    const fs::path nameless = folder / "nameless.json";
    std::ofstream(nameless) << R"({"wmi": {"classes": {}}})";
    out.str("");
    options.machineFile = nameless.string();
    // A snapshot without computerName gives the default name nothing to use, so the command
    // refuses it and prints no path.
    EXPECT_EQ(RunScanCommand(options, cancel, out, err), kExitBadInput);
    EXPECT_EQ(out.str(), "");
}

}  // namespace
