#include "platform/curl/CurlMailLibrary.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/curl/CurlMailSystem.h"
#include "tests/platform/mail/MailTestHome.h"
#include "tests/platform/mail/SmtpTestServer.h"

namespace {

namespace fs = std::filesystem;

const std::string kGermanSubject =
    "4711 Gr\xc3\xbc\xc3\x9f"
    "e aus K\xc3\xb6ln \xe2\x80\x93 Bericht";
const std::string kJapaneseSubject =
    "\xe3\x82\xb5\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88\xe7\x94\xa8\xe3\x81\xae\xe3\x83\xac"
    "\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\xe3\x82\xb5"
    "\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88\xe7\x94\xa8\xe3\x81\xae\xe3\x83\xac\xe3\x83\x9d"
    "\xe3\x83\xbc\xe3\x83\x88\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82";

std::string AllByteValues() {
    std::string bytes;
    for (int round = 0; round < 40; ++round) {
        for (int b = 0; b < 256; ++b) {
            bytes.push_back(static_cast<char>(b));
        }
    }
    return bytes + "\r\n.\r\n" + "\n.\n";  // the end-of-data mark inside the data
}

std::string NoteOf(const RecordedMail& mail) {
    const nlohmann::json& notes = mail.record["notes"];
    if (notes.size() != 1) {
        return "(" + std::to_string(notes.size()) + " notes)";
    }
    std::string text = notes[0]["text"].get<std::string>();
    std::string unix;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (!(text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n')) {
            unix += text[i];
        }
    }
    return unix;
}

// Words of seven letters, each after the first following `separator`, up to `size`.
std::string LongName(std::size_t size, char separator) {
    std::string name = "Example";
    while (name.size() < size) {
        name += separator;
        name += "Example";
    }
    return name.substr(0, size);
}

std::size_t LongestLine(const std::string& raw) {
    std::size_t longest = 0;
    for (std::size_t start = 0; start < raw.size();) {
        std::size_t end = std::min(raw.find("\r\n", start), raw.size());
        longest = std::max(longest, end - start);
        start = end + 2;
    }
    return longest;
}

// A test home with one profile leading to a recording server (unless the test says otherwise),
// and the library loaded.
class CurlMailLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(server_.Started()) << server_.Error();
        WriteProfile(server_.Url());
        library_ = CurlMailLibrary::Load();
        ASSERT_NE(library_, nullptr);
        attachment_ = home_.Root() / "QVR_host_2026-01-15-12-00-00.qvr";
        WriteFileBytes(attachment_, AllByteValues());
    }

    void WriteProfile(const std::string& url, const std::string& more = {}) {
        home_.WriteMailConfig("[Mail]\nMAPI = 1\n[Profile Test]\nurl = " + url + "\n" + more);
    }

    mapi::Result Logon(const std::string& profile = "Test") {
        return library_->FindLogon()(nullptr, profile, mapi::kLogonUi, session_);
    }
    mapi::Result Send(const mapi::Message& message) {
        return library_->FindSendMail()(session_, nullptr, message, 0);
    }
    mapi::Result Logoff() { return library_->FindLogoff()(session_, nullptr, 0); }

    mapi::Message SupportMessage(const std::string& subject = "4711 Veltrona Quorvane Report") {
        mapi::Message message;
        message.subject = subject;
        message.noteText =
            "Name: Ann Example\nEmail address: ann@example.com\nComment:\nline "
            "one\nline two\n";
        message.originator = {mapi::kOriginator, "Ann Example", "ann@example.com"};
        message.recipients = {{mapi::kTo, "Veltrona Support", "support@veltrona.example"}};
        message.files = {{0, mapi::kPositionNone, attachment_.string(), {}}};
        return message;
    }

    MailTestHome home_;
    SmtpTestServer server_;
    std::unique_ptr<CurlMailLibrary> library_;
    mapi::SessionHandle session_ = 0;
    fs::path attachment_;
};

TEST_F(CurlMailLibraryTest, MessageArrivesWithItsFieldsAndTheAttachedFile) {
    ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
    EXPECT_NE(session_, 0u);
    ASSERT_EQ(Send(SupportMessage()), mapi::kSuccess) << library_->LastFailure();
    EXPECT_EQ(Logoff(), mapi::kSuccess);

    std::vector<RecordedMail> messages = server_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const nlohmann::json& record = messages[0].record;
    EXPECT_EQ(record["mail_from"], "ann@example.com");
    EXPECT_EQ(record["rcpt_tos"], nlohmann::json::array({"support@veltrona.example"}));
    EXPECT_EQ(record["subject"], "4711 Veltrona Quorvane Report");
    EXPECT_EQ(record["from_name"], "Ann Example");
    EXPECT_EQ(record["from_address"], "ann@example.com");
    EXPECT_EQ(record["to_name"], "Veltrona Support");
    EXPECT_EQ(record["to_address"], "support@veltrona.example");
    EXPECT_FALSE(record["date"].is_null());
    EXPECT_TRUE(record["reply-to"].is_null());
    EXPECT_EQ(NoteOf(messages[0]),
              "Name: Ann Example\nEmail address: ann@example.com\nComment:\nline one\nline two\n");
    EXPECT_EQ(record["notes"][0]["charset"], "utf-8");

    ASSERT_EQ(messages[0].attachments.size(), 1u);
    EXPECT_EQ(record["attachments"][0]["filename"], "QVR_host_2026-01-15-12-00-00.qvr");
    EXPECT_TRUE(messages[0].attachments[0] == ReadFileBytes(attachment_))
        << "the attachment's bytes differ from the file's";
}

TEST_F(CurlMailLibraryTest, TextBeyondAsciiArrivesIntact) {
    const struct {
        const char* name;
        std::string subject;
        std::string displayName;
        std::string note;
    } cases[] = {
        {"German", kGermanSubject, "J\xc3\xb6rg M\xc3\xbcller",
         "Kommentar: \xc3\xa4\xc3\xb6\xc3\xbc\n"},
        {"Japanese", kJapaneseSubject, "\xe5\xb1\xb1\xe7\x94\xb0 \xe5\xa4\xaa\xe9\x83\x8e",
         "\xe3\x82\xb3\xe3\x83\xa1\xe3\x83\xb3\xe3\x83\x88\xef\xbc\x9a\n\xe3\x81\x82\n"},
        {"no ticket: the subject starts with a blank", " Veltrona Quorvane Report", "Example, Ann",
         "\n"},
        {"quotes and backslash in the name", "x", "Ann \"Q\" \\ Example", ""},
    };
    ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
    for (const auto& c : cases) {
        mapi::Message message = SupportMessage(c.subject);
        message.originator.name = c.displayName;
        message.noteText = c.note;
        ASSERT_EQ(Send(message), mapi::kSuccess) << c.name << ": " << library_->LastFailure();
    }
    std::vector<RecordedMail> messages = server_.Messages();
    ASSERT_EQ(messages.size(), std::size(cases));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_EQ(messages[i].record["subject"], cases[i].subject);
        EXPECT_EQ(messages[i].record["from_name"], cases[i].displayName);
        EXPECT_EQ(messages[i].record["from_address"], "ann@example.com");
        EXPECT_EQ(NoteOf(messages[i]), cases[i].note);
    }
}

TEST_F(CurlMailLibraryTest, LongNamesArriveWithinTheLineLimit) {
    const struct {
        const char* name;
        std::string displayName;
    } cases[] = {
        {"a name of 2000 characters in words, folded at its blanks", LongName(2000, ' ')},
        {"a name of 2000 characters without a blank, encoded", LongName(2000, 'x')},
    };
    ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
    for (const auto& c : cases) {
        mapi::Message message = SupportMessage();
        message.originator.name = c.displayName;
        ASSERT_EQ(Send(message), mapi::kSuccess) << c.name << ": " << library_->LastFailure();
    }
    std::vector<RecordedMail> messages = server_.Messages();
    ASSERT_EQ(messages.size(), std::size(cases));
    for (std::size_t i = 0; i < messages.size(); ++i) {
        SCOPED_TRACE(cases[i].name);
        EXPECT_LE(LongestLine(messages[i].raw), 998u);
        // The recording reader puts a blank between two encoded words of a name, where RFC 2047
        // has readers drop the blanks between them.
        std::string name = messages[i].record["from_name"].get<std::string>();
        if (cases[i].displayName.find(' ') == std::string::npos) {
            std::erase(name, ' ');
        }
        EXPECT_EQ(name, cases[i].displayName);
        EXPECT_EQ(messages[i].record["from_address"], "ann@example.com");
    }
}

TEST_F(CurlMailLibraryTest, TypedLineBreaksAddNoHeaderAndNoRecipient) {
    ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
    mapi::Message message = SupportMessage("4711\r\nBcc: evil@example.com");
    message.originator.name = "Ann\r\nCc: evil@example.com";
    ASSERT_EQ(Send(message), mapi::kSuccess) << library_->LastFailure();

    std::vector<RecordedMail> messages = server_.Messages();
    ASSERT_EQ(messages.size(), 1u);
    const nlohmann::json& record = messages[0].record;
    EXPECT_EQ(record["rcpt_tos"], nlohmann::json::array({"support@veltrona.example"}));
    EXPECT_EQ(record["subject"], "4711  Bcc: evil@example.com");
    EXPECT_EQ(record["from_name"], "Ann  Cc: evil@example.com");
    EXPECT_TRUE(record["cc"].is_null());
    for (const auto& name : record["header_names"]) {
        EXPECT_NE(name, "Bcc");
    }
}

TEST_F(CurlMailLibraryTest, SenderComesFromTheProfileWhenItNamesOne) {
    const struct {
        const char* name;
        std::string profileFrom;
        std::string originatorAddress;
        std::string envelopeSender;
        std::string fromAddress;  // empty: the From field is an empty group
        nlohmann::json replyTo;
    } cases[] = {
        {"contact's address", "", "ann@example.com", "ann@example.com", "ann@example.com", nullptr},
        {"no address at all: the null sender", "", "", "<>", "", nullptr},
        {"address beyond ASCII", "", "j\xc3\xb6rg@m\xc3\xbcller.de", "j\xc3\xb6rg@m\xc3\xbcller.de",
         "j\xc3\xb6rg@m\xc3\xbcller.de", nullptr},
        {"account and contact", "desk@example.org", "ann@example.com", "desk@example.org",
         "desk@example.org", "ann@example.com"},
        {"account only", "desk@example.org", "", "desk@example.org", "desk@example.org", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteProfile(server_.Url(), c.profileFrom.empty() ? "" : "from = " + c.profileFrom + "\n");
        ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
        mapi::Message message = SupportMessage();
        message.originator.address = c.originatorAddress;
        ASSERT_EQ(Send(message), mapi::kSuccess) << library_->LastFailure();
        ASSERT_EQ(Logoff(), mapi::kSuccess);

        const nlohmann::json record = server_.Messages().back().record;
        EXPECT_EQ(record["mail_from"], c.envelopeSender);
        if (c.fromAddress.empty()) {
            EXPECT_EQ(record["from"], "Ann Example:;");
        } else {
            EXPECT_EQ(record["from_address"], c.fromAddress);
            EXPECT_EQ(record["from_name"], "Ann Example");
        }
        EXPECT_EQ(record.value("reply-to_address", nlohmann::json()), c.replyTo);
    }
}

TEST_F(CurlMailLibraryTest, RecipientsGoByTheirKind) {
    ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
    mapi::Message message = SupportMessage();
    message.recipients = {{mapi::kTo, "Desk", "desk@example.org"},
                          {mapi::kCc, "Copy", "copy@example.org"},
                          {mapi::kBcc, "Hidden", "hidden@example.org"}};
    ASSERT_EQ(Send(message), mapi::kSuccess) << library_->LastFailure();
    const RecordedMail mail = server_.Messages().at(0);
    const nlohmann::json& record = mail.record;
    EXPECT_EQ(record["rcpt_tos"], nlohmann::json::array({"desk@example.org", "copy@example.org",
                                                         "hidden@example.org"}));
    EXPECT_EQ(record["to_address"], "desk@example.org");
    EXPECT_EQ(record["cc_address"], "copy@example.org");
    EXPECT_EQ(mail.raw.find("hidden@example.org"), std::string::npos)
        << "a blind copy's address must not be in the message";
}

TEST_F(CurlMailLibraryTest, MessagesThatCannotGoOutAreRefusedBeforeAnythingIsSent) {
    const fs::path folder = home_.Root() / "a folder";
    fs::create_directories(folder);
    const struct {
        const char* name;
        void (*change)(mapi::Message&, const fs::path&);
        mapi::Result result;
    } cases[] = {
        {"no recipient", [](mapi::Message& m, const fs::path&) { m.recipients.clear(); },
         mapi::kUnknownRecipient},
        {"recipient without address",
         [](mapi::Message& m, const fs::path&) { m.recipients[0].address.clear(); },
         mapi::kUnknownRecipient},
        {"originator among the recipients",
         [](mapi::Message& m, const fs::path&) {
             m.recipients[0].recipientClass = mapi::kOriginator;
         },
         mapi::kBadRecipientType},
        {"missing attachment",
         [](mapi::Message& m, const fs::path& f) {
             m.files[0].pathName = (f / "gone.qvr").string();
         },
         mapi::kAttachmentNotFound},
        {"attachment is a folder",
         [](mapi::Message& m, const fs::path& f) { m.files[0].pathName = f.string(); },
         mapi::kAttachmentOpenFailure},
    };
    ASSERT_EQ(Logon(), mapi::kSuccess) << library_->LastFailure();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        mapi::Message message = SupportMessage();
        c.change(message, folder);
        EXPECT_EQ(Send(message), c.result);
        EXPECT_FALSE(library_->LastFailure().empty());
    }
    EXPECT_TRUE(server_.Messages().empty());
    // The session is still good for a message that can go.
    EXPECT_EQ(Send(SupportMessage()), mapi::kSuccess) << library_->LastFailure();
}

TEST_F(CurlMailLibraryTest, SessionsEndOnceAndUnknownOnesAreRefused) {
    ASSERT_EQ(Logon(), mapi::kSuccess);
    mapi::SessionHandle first = session_;
    ASSERT_EQ(Logon(), mapi::kSuccess);
    EXPECT_NE(session_, first) << "each logon opens its own session";
    EXPECT_EQ(Logoff(), mapi::kSuccess);
    EXPECT_EQ(Logoff(), mapi::kInvalidSession);
    EXPECT_EQ(Send(SupportMessage()), mapi::kInvalidSession);
    session_ = first;
    EXPECT_EQ(Send(SupportMessage()), mapi::kSuccess) << library_->LastFailure();
    session_ = 0;
    EXPECT_EQ(Send(SupportMessage()), mapi::kInvalidSession);
    EXPECT_EQ(server_.Messages().size(), 1u);
}

TEST_F(CurlMailLibraryTest, LogonFailsForAProfileItCannotUse) {
    const struct {
        const char* name;
        std::string config;
        std::string profile;
        mapi::Result result;
    } cases[] = {
        {"no profile chosen", "[Profile Test]\nurl = smtp://127.0.0.1:1\n", "",
         mapi::kLoginFailure},
        {"unknown profile", "[Profile Test]\nurl = smtp://127.0.0.1:1\n", "Other",
         mapi::kLoginFailure},
        {"no settings file", "", "Test", mapi::kLoginFailure},
        {"profile without url", "[Profile Test]\nuser = ann\n", "Test", mapi::kFailure},
        {"not an SMTP url", "[Profile Test]\nurl = http://127.0.0.1:1\n", "Test", mapi::kFailure},
        {"password in the url", "[Profile Test]\nurl = smtp://ann:pw@127.0.0.1:1\n", "Test",
         mapi::kFailure},
        {"server down",
         "[Profile Test]\nurl = smtp://127.0.0.1:" + std::to_string(UnusedLocalPort()) + "\n",
         "Test", mapi::kFailure},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(home_.Root() / "config" / "quorvane" / "mail.ini");
        if (!c.config.empty()) {
            home_.WriteMailConfig(c.config);
        }
        session_ = 77;
        EXPECT_EQ(Logon(c.profile), c.result);
        EXPECT_EQ(session_, 0u);
        EXPECT_FALSE(library_->LastFailure().empty());
    }
}

TEST(CurlMailLoginTest, PasswordComesFromAPrivateNetrcOnly) {
    MailTestHome home;
    SmtpTestServer server("ann:s3cret pass");
    ASSERT_TRUE(server.Started()) << server.Error();
    std::unique_ptr<CurlMailLibrary> library = CurlMailLibrary::Load();
    ASSERT_NE(library, nullptr);
    const fs::path attachment = home.Root() / "report.qvr";
    WriteFileBytes(attachment, "bytes");

    const std::string netrcGood = "machine 127.0.0.1 login ann password \"s3cret pass\"\n";
    const struct {
        const char* name;
        std::string user;   // in the profile
        std::string netrc;  // empty: no file
        mode_t mode;
        mapi::Result logon;
        mapi::Result send;       // when the logon succeeds
        const char* failureHas;  // in LastFailure after the first failing call
    } cases[] = {
        {"right password", "ann", netrcGood, 0600, mapi::kSuccess, mapi::kSuccess, ""},
        {"wrong password", "ann", "machine 127.0.0.1 login ann password wrong\n", 0600,
         mapi::kLoginFailure, 0, "refused the login of user 'ann'"},
        {"netrc readable by others", "ann", netrcGood, 0644, mapi::kLoginFailure, 0, "chmod 600"},
        {"netrc writable by the group", "ann", netrcGood, 0620, mapi::kLoginFailure, 0,
         "chmod 600"},
        {"no netrc", "ann", "", 0600, mapi::kLoginFailure, 0, "has no entry for 127.0.0.1"},
        {"netrc entry of another login", "ann",
         "machine 127.0.0.1 login bob password \"s3cret pass\"\n", 0600, mapi::kLoginFailure, 0,
         "is for login 'bob', not 'ann'"},
        {"no user: no login, and the server wants one", "", netrcGood, 0600, mapi::kSuccess,
         mapi::kFailure, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        home.WriteMailConfig("[Profile Test]\nurl = " + server.Url() + "\n" +
                             (c.user.empty() ? "" : "user = " + c.user + "\n"));
        fs::remove(home.Home() / ".netrc");
        if (!c.netrc.empty()) {
            home.WriteNetrc(c.netrc, c.mode);
        }
        mapi::SessionHandle session = 0;
        mapi::Result logon = library->FindLogon()(nullptr, "Test", mapi::kLogonUi, session);
        ASSERT_EQ(logon, c.logon) << library->LastFailure();
        if (logon != mapi::kSuccess) {
            EXPECT_NE(library->LastFailure().find(c.failureHas), std::string::npos)
                << library->LastFailure();
            EXPECT_EQ(library->LastFailure().find("s3cret"), std::string::npos);
            continue;
        }
        mapi::Message message;
        message.subject = "s";
        message.recipients = {{mapi::kTo, "", "support@veltrona.example"}};
        message.files = {{0, mapi::kPositionNone, attachment.string(), {}}};
        EXPECT_EQ(library->FindSendMail()(session, nullptr, message, 0), c.send)
            << library->LastFailure();
        EXPECT_EQ(library->LastFailure().find("s3cret"), std::string::npos);
        library->FindLogoff()(session, nullptr, 0);
    }
    std::vector<RecordedMail> messages = server.Messages();
    ASSERT_EQ(messages.size(), 1u) << "only the right password gets a message through";
    EXPECT_EQ(messages[0].record["login"], "ann");
}

TEST(CurlMailSystemTest, ReadsTheSettingsAsTheyAreAtEachCall) {
    MailTestHome home;
    CurlMailSystem mail;
    EXPECT_EQ(mail.MailSetting("MAPI", "0"), "0");
    EXPECT_TRUE(mail.ProfileNames().empty());

    home.WriteMailConfig(
        "[Mail]\nMAPI = 1\n[Profile Work]\nurl = smtp://w.example\n"
        "[Profile Home]\nurl = smtp://h.example\n");
    EXPECT_EQ(mail.MailSetting("MAPI", "0"), "1");
    EXPECT_EQ(mail.MailSetting("Other", "default"), "default");
    EXPECT_EQ(mail.ProfileNames(), (std::vector<std::string>{"Work", "Home"}));
    EXPECT_NE(mail.LoadMailLibrary(), nullptr);
}

}  // namespace
