/*
 * Sends a report to support through CurlMailSystem and checks what a local SmtpTestServer records:
 * the envelope, the headers, the note text and the attachment. Each test starts the server and
 * writes a mail config into the MailTestHome that points the Support profile at the server's URL.
 * It then calls SendToSupport with a scripted dialog that fills every field. Message boxes land in
 * events_ through RecordingMessages, so a test can tell a silent failure from one that was shown.
 * The UI language is forced to English for each test and put back afterwards, because the subject
 * and the note labels are localised.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "files/MakerAddresses.h"
#include "files/SendToSupport.h"
#include "localisation/Localisation.h"
#include "platform/curl/CurlMailSystem.h"
#include "tests/files/SendFakes.h"
#include "tests/platform/mail/MailTestHome.h"
#include "tests/platform/mail/SmtpTestServer.h"

namespace {

namespace fs = std::filesystem;

// The send command with this user's mail system, against a server of the test's own.
class SendToSupportSmtpTest : public ::testing::Test {
protected:
    // Forces English so the subject and note labels compare against fixed text; the previous
    // language is kept for TearDown.
    void SetUp() override {
        savedLanguage_ = GetUiLanguage();
        OverrideUiLanguage(kUiEnglish);
        report_ = kHeaderOnlyReport;
    }
    void TearDown() override { OverrideUiLanguage(savedLanguage_); }

    void WriteProfile(const std::string& url, const std::string& more = {},
                      const std::string& mapi = "1") {
        home_.WriteMailConfig("[Mail]\nMAPI = " + mapi + "\n[Profile Support]\nurl = " + url +
                              "\n" + more);
    }

    // One dialog step fills all five fields and confirms. The ticket starts the subject, so the
    // default gives "4711 " followed by the localised title.
    SendOutcome Send(const std::u16string& ticket = u"4711") {
        ScriptedSendDialog view(
            {Fill(u"Ann Example", u"ann@example.com", ticket, u"+1 555 0199", u"It fails.")});
        return SendToSupport(report_, kMainWindow, mail_, view);
    }

    MailTestHome home_;
    CurlMailSystem mail_;
    // Declared before messages_, which is built from it, so it exists first; message boxes appear
    // here as entries such as "message 149 (info)".
    EventLog events_;
    RecordingMessages messages_{events_};
    std::u16string report_;

private:
    std::uint16_t savedLanguage_ = kUiEnglish;
};

// A successful send reaches the server once. It is addressed to the support mailbox both in the
// envelope and in the To header, carries the user's name and address as sender, and is followed by
// an info message.
TEST_F(SendToSupportSmtpTest, ReportArrivesAtTheSupportMailbox) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    WriteProfile(server.Url());

    SendOutcome outcome = Send();
    ASSERT_TRUE(outcome.sent) << outcome.failure;
    EXPECT_EQ(events_, (EventLog{"message 149 (info)"}));

    std::vector<RecordedMail> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const nlohmann::json& record = messages[0].record;
    EXPECT_EQ(record["rcpt_tos"], nlohmann::json::array({maker_address::kSupportMailbox}));
    EXPECT_EQ(record["to_address"], maker_address::kSupportMailbox);
    EXPECT_EQ(record["to_name"], maker_address::kSupportName);
    EXPECT_EQ(record["mail_from"], "ann@example.com");
    EXPECT_EQ(record["from_name"], "Ann Example");
    EXPECT_EQ(record["subject"], "4711 Veltrona Quorvane Report");
    ASSERT_EQ(record["notes"].size(), 1u);
    std::string note = record["notes"][0]["text"];
    // Over SMTP the note's line breaks arrive as CRLF, so the comment follows its label after
    // \r\n.
    EXPECT_NE(note.find("Phone number: +1 555 0199"), std::string::npos) << note;
    EXPECT_NE(note.find("Comment:\r\nIt fails."), std::string::npos) << note;

    ASSERT_EQ(messages[0].attachments.size(), 1u);
    // The only attachment is the report file SendToSupport saved, matched both by file name and
    // byte for byte.
    EXPECT_EQ(record["attachments"][0]["filename"],
              fs::path(outcome.savedPath).filename().string());
    EXPECT_TRUE(messages[0].attachments[0] == ReadFileBytes(outcome.savedPath))
        << "the attachment is not the saved report file";
}

// The ticket mixes a Latin-1 and a Katakana character with each of three UI languages, so the
// subject header must carry non-ASCII text in both its parts and arrive as the same UTF-8.
TEST_F(SendToSupportSmtpTest, SubjectInTheUiLanguageArrivesIntact) {
    SmtpTestServer server;
    ASSERT_TRUE(server.Started()) << server.Error();
    WriteProfile(server.Url());
    const std::uint16_t languages[] = {kUiGerman, kUiJapanese, kUiChineseSimplified};
    for (std::uint16_t language : languages) {
        OverrideUiLanguage(language);
        ASSERT_TRUE(Send(u"T-\u00c4\u30c1").sent) << language;
    }
    std::vector<RecordedMail> messages = server.Messages();
    ASSERT_EQ(messages.size(), std::size(languages));
    // Messages come back in send order, so message i pairs with languages[i]; the expected subject
    // is the ticket, a blank, then string 150 in that language.
    for (std::size_t i = 0; i < messages.size(); ++i) {
        EXPECT_EQ(messages[i].record["subject"],
                  Utf16ToUtf8(u"T-\u00c4\u30c1 " +
                              LoadLocalisedString(ProgramResources(), 150, languages[i])));
    }
}

// Each failure happens before a message is handed to the server. The command reports it only in
// outcome.failure, shows no message box and leaves the saved report on disk.
TEST_F(SendToSupportSmtpTest, FailuresBeforeTheMessageAreSilentAndKeepTheFile) {
    // The server accepts only user ann with the correct password; the netrc below supplies a wrong
    // one.
    SmtpTestServer server("ann:right-password");
    ASSERT_TRUE(server.Started()) << server.Error();
    const std::string netrc = "machine 127.0.0.1 login ann password wrong-password\n";
    const struct {
        const char* name;
        std::string url;
        std::string more;
        std::string mapi;
        std::string netrc;
        mode_t mode;
        const char* failureHas;
    } cases[] = {
        {"mail not set up", server.Url(), "user = ann\n", "0", "", 0600, "not set up"},
        {"server down", "smtp://127.0.0.1:" + std::to_string(UnusedLocalPort()), "", "1", "", 0600,
         "127.0.0.1"},
        {"login refused", server.Url(), "user = ann\n", "1", netrc, 0600, "refused the login"},
        {"netrc readable by others", server.Url(), "user = ann\n", "1", netrc, 0644, "chmod 600"},
    };
    // The cases in turn are MAPI = 0, a port nothing listens on, a wrong netrc password, and a
    // netrc with mode 0644; each expects its own phrase in the failure text.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        WriteProfile(c.url, c.more, c.mapi);
        // Deleting any .netrc first keeps a netrc written for one case from leaking into a later
        // case that has none.
        fs::remove(home_.Home() / ".netrc");
        if (!c.netrc.empty()) {
            home_.WriteNetrc(c.netrc, c.mode);
        }
        SendOutcome outcome = Send();
        EXPECT_FALSE(outcome.sent);
        EXPECT_TRUE(events_.empty()) << events_.front();
        EXPECT_NE(outcome.failure.find(c.failureHas), std::string::npos) << outcome.failure;
        // Whichever case fails, the failure text must not echo the password the server expects.
        EXPECT_EQ(outcome.failure.find("right-password"), std::string::npos);
        EXPECT_TRUE(fs::is_regular_file(outcome.savedPath)) << outcome.savedPath;
    }
    // None of the four attempts may deliver anything.
    EXPECT_TRUE(server.Messages().empty());
}

TEST_F(SendToSupportSmtpTest, ServerThatRefusesTheMessageGetsTheFailureMessage) {
    // Logged on without a login, the server refuses the mail itself.
    SmtpTestServer server("ann:right-password");
    ASSERT_TRUE(server.Started()) << server.Error();
    WriteProfile(server.Url());
    SendOutcome outcome = Send();
    EXPECT_FALSE(outcome.sent);
    // Unlike the failures before the message, a refusal of the message itself is shown to the user
    // as message 144.
    EXPECT_EQ(events_, (EventLog{"message 144"}));
    EXPECT_TRUE(server.Messages().empty());
}

}  // namespace
