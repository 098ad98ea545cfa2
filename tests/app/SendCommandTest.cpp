/*
 * Tests the send command, which saves a report with contact details into the reports folder and
 * mails it over SMTP. The fixture forces English, writes kHeaderOnlyReport as UTF-8 text and
 * encrypts it with RunEncryptCommand, so tests can send either form. MailTestHome supplies the
 * folders and mail configuration, and RecordingUi collects every message text shown. Send clears
 * the streams and calls RunSendCommand with a CurlMailSystem, while SmtpTestServer records what
 * arrives so subject, sender and attachment can be compared with the saved file. The last test
 * runs the built program with a language option.
 */
#include "app/cli/SendCommand.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "app/cli/Commands.h"
#include "base/TextEncoding.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "platform/curl/CurlMailSystem.h"
#include "report/NXmlParser.h"
#include "report/Node.h"
#include "tests/app/posix/BuiltProgram.h"
#include "tests/platform/mail/MailTestHome.h"
#include "tests/platform/mail/SmtpTestServer.h"

namespace {

namespace fs = std::filesystem;

// Installs itself in the constructor and removes itself in the destructor, tying the UI hook to
// the fixture's lifetime. ShowMessage keeps only the text and answers kAnswerOk.
class RecordingUi : public MessageUi {
public:
    RecordingUi() { InstallMessageUi(this); }
    ~RecordingUi() override { InstallMessageUi(nullptr); }
    int ShowMessage(WindowHandle, const std::u16string&, const std::u16string& text,
                    unsigned) override {
        texts.push_back(text);
        return kAnswerOk;
    }
    std::vector<std::u16string> texts;
};

// Loads a localised string by id from the program's resources, so expected texts follow the
// language SetUp forced.
std::u16string Message(unsigned id) {
    return LoadLocalisedString(ProgramResources(), id);
}

// The path after "saved: " in the command's output; empty when it names none.
std::string SavedPath(const std::string& output) {
    // For "saved: /a/b.qvr\nsent: yes\n", start moves past the seven characters of "saved: " and
    // the substring stops at the next newline, giving "/a/b.qvr". If no newline follows, the npos
    // length makes it run to the end.
    std::size_t start = output.find("saved: ");
    if (start == std::string::npos) {
        return {};
    }
    start += 7;
    return output.substr(start, output.find('\n', start) - start);
}

// Reads a report file back through ReportFiles and returns the Value of the named element under
// Report. It returns the marker "(unreadable)" when reading fails.
std::u16string HeaderValue(const std::string& reportFile, std::u16string_view element) {
    std::u16string text;
    ReportFiles files(text);
    if (!files.ReadReportFile(reportFile)) {
        return u"(unreadable)";
    }
    NXmlParser parser;
    parser.Parse(text);
    return Node::GetValueByPath(parser.GetDocumentElement(),
                                u"_/Report/" + std::u16string(element) + u"/Value");
}

class SendCommandTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The current language is saved and English forced, so localised strings match the
        // expected texts; TearDown restores the saved language.
        savedLanguage_ = GetUiLanguage();
        OverrideUiLanguage(kUiEnglish);
        reportText_ = (home_.Root() / "report.xml").string();
        WriteFileBytes(reportText_, Utf16ToUtf8(kHeaderOnlyReport));
        reportFile_ = (home_.Root() / "report.qvr").string();
        std::ostringstream ignored;
        // Every test needs the encrypted file, so a failed encryption stops the test here.
        ASSERT_EQ(RunEncryptCommand(reportText_, reportFile_, ignored), kExitOk) << ignored.str();
    }
    void TearDown() override { OverrideUiLanguage(savedLanguage_); }

    int Send(SendOptions options) {
        out_.str("");
        err_.str("");
        return RunSendCommand(options, mail_, out_, err_);
    }

    // Fills every contact field with fixed values so each case can change just one. The ticket
    // value later becomes the subject prefix.
    static SendOptions Contact(const std::string& file) {
        SendOptions options;
        options.file = file;
        options.name = "Ann Example";
        options.email = "ann@example.com";
        options.ticket = "4711";
        options.phone = "+1 555 0199";
        options.comment = "It fails.";
        return options;
    }

    MailTestHome home_;
    CurlMailSystem mail_;
    RecordingUi messages_;
    std::ostringstream out_;
    std::ostringstream err_;
    std::string reportText_;
    std::string reportFile_;

private:
    std::uint16_t savedLanguage_ = kUiEnglish;
};

TEST_F(SendCommandTest, SentReportSaysWhereItIsAndExitsZero) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    home_.WriteMailConfig("[Mail]\nMAPI = 1\n[Profile Support]\nurl = " + server.Url() + "\n");

    // Both the encrypted file and the plain text must be accepted. Each send must save a file in
    // the reports folder whose header carries the contact name and ForSupport True, and mail that
    // file as the only attachment.
    for (const std::string& input : {reportFile_, reportText_}) {
        SCOPED_TRACE(input);
        ASSERT_EQ(Send(Contact(input)), kExitOk) << out_.str() << err_.str();
        const std::string saved = SavedPath(out_.str());
        EXPECT_EQ(out_.str(), "saved: " + saved + "\nsent: yes\n");
        EXPECT_EQ(fs::path(saved).parent_path(), home_.ReportsFolder());
        EXPECT_EQ(HeaderValue(saved, u"Contact_Name"), u"Ann Example");
        EXPECT_EQ(HeaderValue(saved, u"ForSupport"), u"True");

        const RecordedMail mail = server.Messages().back();
        EXPECT_EQ(mail.record["subject"], "4711 Veltrona Quorvane Report");
        ASSERT_EQ(mail.attachments.size(), 1u);
        EXPECT_TRUE(mail.attachments[0] == ReadFileBytes(saved));
    }
    // Each of the two sends must show exactly one message, the string with id 149.
    EXPECT_EQ(messages_.texts, (std::vector<std::u16string>{Message(149), Message(149)}));
}

TEST_F(SendCommandTest, InputItCannotUseExitsTwoBeforeAnythingIsSaved) {
    home_.WriteMailConfig("[Mail]\nMAPI = 1\n[Profile Support]\nurl = smtp://127.0.0.1:1\n");
    const std::string damaged = (home_.Root() / "damaged.qvr").string();
    WriteFileBytes(damaged, "not a report");
    const std::string versionless = (home_.Root() / "versionless.xml").string();
    WriteFileBytes(versionless, "<?xml version=\"1.0\"?>\r\n<_ >\r\n</_>\r\n");
    // Each case changes one option or the input file. Cases with an empty messages list must
    // report on stderr instead, and in every case out stays empty and the reports folder is never
    // even created.
    const struct {
        const char* name;
        void (*change)(SendOptions&);
        std::string file;
        std::vector<std::u16string> messages;
    } cases[] = {
        {"invalid e-mail address",
         [](SendOptions& o) { o.email = "ann@@example.com"; },
         "",
         {Message(139)}},
        {"unknown profile", [](SendOptions& o) { o.profile = "Other"; }, "", {}},
        {"name that is not UTF-8", [](SendOptions& o) { o.name = "\xff"; }, "", {}},
        {"missing file", [](SendOptions&) {}, (home_.Root() / "gone.xml").string(), {}},
        {"damaged report file", [](SendOptions&) {}, damaged, {Message(183)}},
        {"text without report version", [](SendOptions&) {}, versionless, {Message(182)}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.texts.clear();
        // An empty file field means the encrypted fixture report is used.
        SendOptions options = Contact(c.file.empty() ? reportFile_ : c.file);
        c.change(options);
        EXPECT_EQ(Send(options), kExitBadInput);
        EXPECT_EQ(messages_.texts, c.messages);
        EXPECT_EQ(out_.str(), "");
        if (c.messages.empty()) {
            EXPECT_NE(err_.str(), "") << "a failure without a message is said on stderr";
        }
        EXPECT_FALSE(fs::exists(home_.ReportsFolder()));
    }
}

TEST_F(SendCommandTest, ReportNotSentExitsOneAndStillSaysWhereItIs) {
    // Both cases expect kExitNotSent while the report is still saved and its path printed; only
    // the reason after "sent: no:" differs. UnusedLocalPort gives a port with no server, so the
    // connection fails.
    const struct {
        const char* name;
        std::string config;
        std::string says;
        std::vector<std::u16string> messages;
    } cases[] = {
        {"no mail settings", "", "sent: no: mail is not set up", {}},
        {"server down",
         "[Mail]\nMAPI = 1\n[Profile Support]\nurl = smtp://127.0.0.1:" +
             std::to_string(UnusedLocalPort()) + "\n",
         "sent: no: mail profile 'Support'",
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        messages_.texts.clear();
        // The mail configuration file under the test home is removed before each case, so the
        // no-settings case cannot inherit the previous case's configuration.
        fs::remove(home_.Root() / "config" / "quorvane" / "mail.ini");
        if (!c.config.empty()) {
            home_.WriteMailConfig(c.config);
        }
        EXPECT_EQ(Send(Contact(reportFile_)), kExitNotSent);
        const std::string saved = SavedPath(out_.str());
        EXPECT_TRUE(fs::is_regular_file(saved)) << out_.str();
        EXPECT_NE(out_.str().find(c.says), std::string::npos) << out_.str();
        EXPECT_EQ(messages_.texts, c.messages);
    }
}

TEST_F(SendCommandTest, ProfileOptionPicksTheProfileElseTheFirstInOrder) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    home_.WriteMailConfig(
        "[Mail]\nMAPI = 1\n[Profile Working]\nurl = " + server.Url() +
        "\n[Profile Broken]\nurl = smtp://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "\n");
    // With no profile option, the first profile in file order, Broken, is used and the send fails.
    // Naming Working reaches the server, which then holds exactly one message.
    EXPECT_EQ(Send(Contact(reportFile_)), kExitNotSent) << "Broken comes first in order";
    SendOptions options = Contact(reportFile_);
    options.profile = "Working";
    EXPECT_EQ(Send(options), kExitOk) << out_.str();
    EXPECT_EQ(server.Messages().size(), 1u);
}

TEST_F(SendCommandTest, BuiltProgramSendsTheReport) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    home_.WriteMailConfig("[Mail]\nMAPI = 1\n[Profile Support]\nurl = " + server.Url() + "\n");
    const std::string errors = (home_.Root() / "stderr.txt").string();
    // Runs the built executable through a shell with stderr redirected to a file; single quotes
    // keep paths and values with spaces as single arguments.
    BuiltProgramRun run =
        RunBuiltProgram("--lang 1031 send '" + reportFile_ +
                        "' --name 'Ann Example' --email ann@example.com --ticket 4711 "
                        "--comment 'Zeile eins' --profile Support 2>'" +
                        errors + "'");
    const std::string& output = run.output;
    EXPECT_EQ(run.status, 0) << output << ReadFileBytes(errors);
    EXPECT_NE(output.find("sent: yes"), std::string::npos) << output;

    std::vector<RecordedMail> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    // The subject must be the ticket followed by string 150 in kUiGerman, which shows that the
    // --lang option changed the language.
    EXPECT_EQ(messages[0].record["subject"],
              "4711 " + Utf16ToUtf8(LoadLocalisedString(ProgramResources(), 150, kUiGerman)));
    EXPECT_EQ(messages[0].record["from_name"], "Ann Example");
    ASSERT_EQ(messages[0].attachments.size(), 1u);
    // The attachment must match, byte for byte, the file named after "saved: " in the program's
    // output.
    EXPECT_TRUE(messages[0].attachments[0] == ReadFileBytes(SavedPath(output)));
}

}  // namespace
