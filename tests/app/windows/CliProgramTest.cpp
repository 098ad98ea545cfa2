#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "base/FileAccess.h"
#include "tests/app/windows/ProgramRun.h"
#include "tests/support/LoopbackHttpServer.h"
#include "tests/support/TemporaryFolder.h"

namespace fs = std::filesystem;

namespace {

const std::wstring kSample = L"samples\\report.xml";

// The whole file; empty when there is none.
std::string FileBytes(const fs::path& path) {
    std::error_code error;
    std::u8string name = path.u8string();
    return file_access::ReadFileBounded(std::string(name.begin(), name.end()), 1u << 30, error)
        .value_or("");
}

std::wstring Wide(const std::string& ascii) {
    return std::wstring(ascii.begin(), ascii.end());
}

// The command's first output line, without its line end.
std::string FirstLine(const ProgramRun& run) {
    return run.output.substr(0, run.output.find('\n'));
}

class CliProgramTest : public ::testing::Test {
protected:
    std::wstring Path(const std::string& name) const {
        return Quoted((folder.Path() / name).wstring());
    }

    TemporaryFolder folder{"quorvane-cli-test"};
};

TEST_F(CliProgramTest, ScanOfThisMachineIsSavedAndOpensAgain) {
    ProgramRun scan =
        RunCli(L"scan --quiet --output " + Path("scan.qvr") + L" --xml " + Path("scan.xml"));
    ASSERT_EQ(scan.status, 0) << scan.errors;
    EXPECT_EQ(scan.output, (folder.Path() / "scan.qvr").string() + "\n");

    ProgramRun version = RunCli(L"get " + Path("scan.qvr") + L" _/Report/QVR_Version/Value");
    EXPECT_EQ(version.status, 0) << version.errors;
    EXPECT_EQ(version.output, "2\n");

    ProgramRun decrypt = RunCli(L"decrypt " + Path("scan.qvr") + L" --output " + Path("open.xml"));
    ASSERT_EQ(decrypt.status, 0) << decrypt.errors;
    // The machine's name is the same in the text written with the scan and in the file opened.
    ProgramRun savedName = RunCli(L"get " + Path("scan.xml") + L" _/Report/Wrkst_Name/Value");
    ProgramRun openedName = RunCli(L"get " + Path("open.xml") + L" _/Report/Wrkst_Name/Value");
    EXPECT_NE(FirstLine(savedName), "");
    EXPECT_EQ(openedName.output, savedName.output);
    ProgramRun processes = RunCli(L"get " + Path("open.xml") + L" _/Machine/DateTime");
    EXPECT_NE(FirstLine(processes), "") << "the machine section is there";
}

// What reaches standard output is byte for byte what the same command writes into a file:
// a line end is never made CR LF, UTF-16 text included.
TEST_F(CliProgramTest, ReportTextReachesStandardOutputUntranslated) {
    ASSERT_EQ(RunCli(L"encrypt " + Quoted(kSample) + L" --output " + Path("r.qvr")).status, 0);
    const struct {
        const char* name;
        std::wstring command;
        std::string starts;
    } cases[] = {
        {"xml", L"xml " + Quoted(kSample), "<?xml"},
        {"xml --utf16", L"xml " + Quoted(kSample) + L" --utf16", "\xFF\xFE<"},
        // The text the program holds, as the Linux program writes it: no byte-order mark.
        {"decrypt --utf16", L"decrypt " + Path("r.qvr") + L" --utf16", std::string("<\0?", 3)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ProgramRun toOutput = RunCli(c.command);
        ASSERT_EQ(toOutput.status, 0) << toOutput.errors;
        ASSERT_EQ(RunCli(c.command + L" --output " + Path("out")).status, 0);
        EXPECT_TRUE(toOutput.output == FileBytes(folder.Path() / "out"));
        EXPECT_TRUE(toOutput.output.starts_with(c.starts));
    }
}

TEST_F(CliProgramTest, EncryptStoresAReportFileTheOtherCommandsRead) {
    ProgramRun encrypt = RunCli(L"encrypt " + Quoted(kSample) + L" --output " + Path("r.qvr"));
    ASSERT_EQ(encrypt.status, 0) << encrypt.errors;
    ProgramRun name = RunCli(L"get " + Path("r.qvr") + L" _/Report/Wrkst_Name/Value");
    EXPECT_EQ(name.output, "build-host.example.net\n");
    ProgramRun overInput = RunCli(L"encrypt " + Path("r.qvr") + L" --output " + Path("r.qvr"));
    EXPECT_EQ(overInput.status, 2) << "never writes over its input";
    EXPECT_EQ(RunCli(L"get " + Path("r.qvr") + L" _/Report/Wrkst_Name/Value").output, name.output);
}

TEST_F(CliProgramTest, HtmlWritesTheReportViewThroughTheSystemsXsltProcessor) {
    ProgramRun html = RunCli(L"html " + Quoted(kSample) + L" --output " + Path("view"));
    ASSERT_EQ(html.status, 0) << html.errors;
    std::string body = FileBytes(folder.Path() / "view" / "Contents.htm");
    EXPECT_NE(body.find("build-host.example.net"), std::string::npos)
        << "the body holds the report's values, never a blank page";
    EXPECT_TRUE(fs::exists(folder.Path() / "view" / "index.html"));
}

TEST(CliCheckUpdatesTest, PrintsTheAnswerAndExitsWithItsStatus) {
    const struct {
        const char* name;
        int httpStatus;
        const char* body;
        int exitStatus;
        const char* firstLine;
    } cases[] = {
        {"update", 200, "<RESULT>Update</RESULT>", 0, "update"},
        {"latest", 200, "<RESULT>Latest</RESULT>", 0, "latest"},
        {"failed", 404, "<RESULT>Update</RESULT>", 1, "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({LoopbackHttpServer::Reply(c.httpStatus, c.body)});
        ASSERT_TRUE(server.Listening());
        ProgramRun run = RunCli(L"check-updates --server " + Wide(server.Url()));
        EXPECT_EQ(run.status, c.exitStatus) << run.errors;
        EXPECT_EQ(FirstLine(run), c.firstLine) << run.output;
        EXPECT_EQ(server.Requests().size(), 1u);
    }
    ProgramRun refused = RunCli(L"check-updates --server http://127.0.0.1:" +
                                std::to_wstring(LoopbackHttpServer::ClosedPort()));
    EXPECT_EQ(refused.status, 1);
    EXPECT_EQ(FirstLine(refused), "failed");
}

// The system's mail library hands the message to the mail program Wine's settings name, which
// the test points at a script that keeps the mailto: link it is given.
TEST(CliSendTest, ReachesTheMailProgramWithTheReportsSubjectAndTheSupportAddress) {
    const std::string recorder = QUORVANE_MAIL_RECORDER;
    const fs::path link = "Z:" + recorder + ".link";
    fs::remove(link);
    const std::wstring key = L"HKCU\\Software\\Wine\\WineBrowser";
    ASSERT_EQ(RunRegTool(L"add " + key + L" /v Mailers /d " + Wide(recorder) + L" /f").status, 0);
    ProgramRun send = RunCli(L"send " + Quoted(kSample) + L" --name Ann --ticket 4711");
    EXPECT_EQ(send.status, 0) << send.output << send.errors;
    EXPECT_TRUE(send.output.starts_with("saved: ")) << send.output;
    // The report goes to the Reports folder under Documents, its path written as Windows
    // writes paths.
    const std::string saved = FirstLine(send);
    EXPECT_NE(saved.find("\\Documents\\Veltrona\\Quorvane\\Reports\\QVR_"), std::string::npos)
        << saved;
    EXPECT_EQ(saved.find('/'), std::string::npos) << saved;
    EXPECT_NE(send.output.find("\nsent: yes\n"), std::string::npos) << send.output;

    std::string handed;
    for (int tries = 0; tries < 300 && handed.empty(); ++tries) {
        handed = FileBytes(link);
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    // The mail program is started after the mail library returns and reads the setting then.
    RunRegTool(L"delete " + key + L" /v Mailers /f");
    fs::remove(link);
    EXPECT_TRUE(handed.starts_with("mailto:support@veltrona.example?")) << handed;
    EXPECT_NE(handed.find("subject=4711%20Veltrona%20Quorvane%20Report&"), std::string::npos)
        << handed;
}

}  // namespace
