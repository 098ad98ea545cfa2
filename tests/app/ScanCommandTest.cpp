#include "app/cli/ScanCommand.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Commands.h"
#include "files/ReportFiles.h"
#include "localisation/MessageUi.h"
#include "report/NXmlParser.h"

namespace {

namespace fs = std::filesystem;

std::string Snapshot(const char* name) {
    return std::string(QUORVANE_SNAPSHOTS) + "/" + name;
}

class SilentUi : public MessageUi {
public:
    int ShowMessage(WindowHandle, const std::u16string&, const std::u16string&, unsigned) override {
        return kAnswerOk;
    }
};

class ScanCommandTest : public ::testing::Test {
protected:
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
        fs::remove_all(folder);
    }

    // Scans a snapshot into a report file and opens that file again as the program does.
    int Scan(const std::string& machine, std::u16string& report, bool cancelled = false) {
        std::string path = (folder / "scan.qvr").string();
        ScanOptions options{machine, path, "", false};
        out.str("");
        err.str("");
        std::atomic<bool> cancel{cancelled};
        int status = RunScanCommand(options, cancel, out, err);
        if (status == kExitOk) {
            ReportFiles files(report);
            EXPECT_TRUE(files.ReadReportFile(path)) << files.LastFailure();
            EXPECT_EQ(out.str(), path + "\n");
        }
        return status;
    }

    static std::vector<std::u16string> Sections(const std::u16string& report) {
        NXmlParser parser;
        parser.Parse(report);
        std::vector<std::u16string> names;
        Node* machine = parser.GetDocumentElement()->FindChildByName(u"Machine");
        for (unsigned i = 0; machine && i < machine->GetChildCount(); ++i) {
            Node* child = machine->GetChild(i);
            names.push_back(child->GetName() == u"Class" ? child->GetAttribute(u"ClassName")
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
    std::vector<std::u16string> sections = Sections(report);
    ASSERT_EQ(sections.size(), 21u);
    EXPECT_EQ(sections.front(), u"Computer System");
    EXPECT_EQ(sections[17], u"Network Adapter Configuration");
    EXPECT_EQ(sections[19], u"Process");
    EXPECT_EQ(sections.back(), u"RegistryApplications");
    EXPECT_EQ(report.substr(0, 5), u"<?xml") << "stored without the byte-order mark";
}

TEST_F(ScanCommandTest, WithoutTheServiceOnlyTheErrorStands) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("no-wmi.json"), report), kExitOk) << err.str();
    EXPECT_EQ(Sections(report), (std::vector<std::u16string>{u"Error"}));
    NXmlParser parser;
    parser.Parse(report);
    EXPECT_EQ(Node::GetValueByPath(parser.GetDocumentElement(), u"_/Machine/Error/ErrCode"),
              u"NO_WMI");
}

TEST_F(ScanCommandTest, RegistryEdgeCasesReachTheReport) {
    std::u16string report;
    ASSERT_EQ(Scan(Snapshot("registry.json"), report), kExitOk) << err.str();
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
    EXPECT_EQ(report.find(u"<Availability"), std::u16string::npos);
    for (const char16_t* status : {u"\"3\"", u"\"14\"", u"\"15\"", u"\"7\"", u"\"4\"", u"\"2\""}) {
        EXPECT_NE(report.find(std::u16string(u"<PowerStatus Value=") + status),
                  std::u16string::npos)
            << std::string(status, status + 4);
    }
}

TEST_F(ScanCommandTest, CancelSavesNothing) {
    std::u16string report;
    EXPECT_EQ(Scan(Snapshot("full.json"), report, true), kExitCancelled);
    EXPECT_FALSE(fs::exists(folder / "scan.qvr"));
    EXPECT_NE(err.str().find("cancelled"), std::string::npos);
}

TEST_F(ScanCommandTest, UnusableSnapshotsAreRefused) {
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
    for (const auto& c : cases) {
        EXPECT_EQ(Scan(c.path, report), kExitBadInput) << c.path;
        std::string message = err.str();
        EXPECT_NE(message.find(c.what), std::string::npos) << message;
        std::size_t named = message.find(c.path);
        EXPECT_NE(named, std::string::npos) << message;
        EXPECT_EQ(message.find(c.path, named + 1), std::string::npos) << message;
        EXPECT_EQ(message.find('\n'), message.size() - 1) << message;
    }
    EXPECT_FALSE(fs::exists(folder / "scan.qvr"));
}

}  // namespace
