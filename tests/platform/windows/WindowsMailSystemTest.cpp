#include "platform/windows/mail/WindowsMailSystem.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <thread>

#include "tests/platform/windows/SystemReadings.h"
#include "tests/support/TemporaryFolder.h"

namespace {

constexpr char16_t kMailerKey[] = u"HKCU\\Software\\Wine\\WineBrowser";

// The Windows path of a Unix path, through the drive Wine maps to the Unix root.
std::filesystem::path FromUnix(const std::string& unixPath) {
    std::string path = "Z:" + unixPath;
    for (char& c : path) {
        c = c == '/' ? '\\' : c;
    }
    return path;
}

std::string Unescaped(std::string_view text) {
    std::string plain;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size()) {
            plain += static_cast<char>(std::stoi(std::string(text.substr(i + 1, 2)), nullptr, 16));
            i += 2;
        } else {
            plain += text[i];
        }
    }
    return plain;
}

// A key of WIN.INI's [Mail] section that only this test uses, so that the MAPI entry other
// tests of the prefix rely on is never changed; removed when the test ends.
class WinIniMailKey {
public:
    static constexpr wchar_t kName[] = L"QuorvaneTestMapi";

    ~WinIniMailKey() { Store(nullptr); }

    // Nothing removes the key.
    bool Store(const wchar_t* value) { return WriteProfileStringW(L"Mail", kName, value) != FALSE; }
};

TEST(WindowsMailSystemTest, MailSettingReadsTheMailSectionOfWinIni) {
    WinIniMailKey key;
    struct Case {
        const wchar_t* stored;  // nullptr: no such key, as when no mail system is registered
        const char* read;
    };
    const Case cases[] = {{L"1", "1"}, {L"0", "0"}, {nullptr, "not there"}};
    WindowsMailSystem mail;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.read);
        ASSERT_TRUE(key.Store(c.stored));
        EXPECT_EQ(mail.MailSetting("QuorvaneTestMapi", "not there"), c.read);
        EXPECT_EQ(mail.MailSetting("quorvanetestmapi", "not there"), c.read) << "keys have no case";
    }
}

// Wine's mail library hands a message to the mail program named in its settings, as a mailto:
// link; the test's own program keeps the link it is given. One test alone sets that program.
class SimpleMapiSendTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::remove(LinkFile());
        ASSERT_EQ(
            system_readings::RunRegTool(u"add " + std::u16string(kMailerKey) + u" /v Mailers /d " +
                                        std::u16string(recorder.begin(), recorder.end()) + u" /f"),
            0u);
    }
    void TearDown() override {
        system_readings::RunRegTool(u"delete " + std::u16string(kMailerKey) + u" /v Mailers /f");
        std::filesystem::remove(LinkFile());
    }

    std::filesystem::path LinkFile() const { return FromUnix(recorder + ".link"); }

    // The link the mail program was handed; empty when none came within 30 seconds.
    std::string WaitForLink() const {
        for (int tries = 0; tries < 300; ++tries) {
            std::ifstream file(LinkFile(), std::ios::binary);
            if (file) {
                std::ostringstream text;
                text << file.rdbuf();
                return text.str();
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return {};
    }

    const std::string recorder = QUORVANE_MAIL_RECORDER;
};

// The link's part before the "?" and the value of its parameter `name`, percent-decoded.
struct MailtoLink {
    std::string recipient;
    std::map<std::string, std::string> parameters;
};

MailtoLink ParseMailto(std::string_view link) {
    MailtoLink parsed;
    link = link.substr(0, link.find_first_of("\r\n"));
    if (!link.starts_with("mailto:")) {
        return parsed;
    }
    link.remove_prefix(7);
    std::size_t question = link.find('?');
    parsed.recipient = Unescaped(link.substr(0, question));
    std::string_view query = question == std::string_view::npos ? "" : link.substr(question + 1);
    while (!query.empty()) {
        std::string_view pair = query.substr(0, query.find('&'));
        query.remove_prefix(std::min(query.size(), pair.size() + 1));
        std::size_t equals = pair.find('=');
        parsed.parameters[std::string(pair.substr(0, equals))] =
            equals == std::string_view::npos ? "" : Unescaped(pair.substr(equals + 1));
    }
    return parsed;
}

// `wide` in the system's ANSI code page, as the mail library should receive it.
std::string InAnsiCodePage(const std::wstring& wide) {
    std::string ansi(wide.size() * 2, '\0');
    int length = WideCharToMultiByte(CP_ACP, 0, wide.data(), static_cast<int>(wide.size()),
                                     ansi.data(), static_cast<int>(ansi.size()), nullptr, nullptr);
    ansi.resize(static_cast<std::size_t>(std::max(length, 0)));
    return ansi;
}

struct OpenedLibrary {
    std::unique_ptr<MailLibrary> library;
    mapi::LogonEntry logon;
    mapi::SendMailEntry sendMail;
    mapi::LogoffEntry logoff;
};

OpenedLibrary OpenLibrary() {
    OpenedLibrary opened;
    opened.library = WindowsMailSystem().LoadMailLibrary();
    if (opened.library) {
        opened.logon = opened.library->FindLogon();
        opened.sendMail = opened.library->FindSendMail();
        opened.logoff = opened.library->FindLogoff();
    }
    return opened;
}

mapi::Message SupportMessage(const std::string& subject, const std::string& attachment) {
    mapi::Message message;
    message.subject = subject;
    message.noteText = "Name: Ann\nComment:\nnone\n";
    message.originator = {mapi::kOriginator, "Ann", "ann@example.com"};
    message.recipients.push_back({mapi::kTo, "Veltrona Support", "support@veltrona.example"});
    message.files.push_back({0, mapi::kPositionNone, attachment, {}});
    return message;
}

TEST_F(SimpleMapiSendTest, AMessageReachesTheMailProgramInTheAnsiCodePage) {
    TemporaryFolder folder("quorvane-mail");
    std::filesystem::path report = folder.Path() / "report.qvr";
    std::ofstream(report) << "report";
    OpenedLibrary opened = OpenLibrary();
    ASSERT_NE(opened.library, nullptr);
    ASSERT_TRUE(opened.logon && opened.sendMail && opened.logoff);

    mapi::SessionHandle session = 0;
    ASSERT_EQ(opened.logon(nullptr, "", mapi::kLogonUi, session), mapi::kSuccess)
        << opened.library->LastFailure();
    // UTF-8 handed over unconverted would arrive as two characters for each accented letter.
    const std::string subject = "1234 Veltrona Quorvane Report \xC3\xA9t\xC3\xA9";
    EXPECT_EQ(opened.sendMail(session, nullptr, SupportMessage(subject, report.string()), 0),
              mapi::kSuccess)
        << opened.library->LastFailure();
    EXPECT_EQ(opened.logoff(session, nullptr, 0), mapi::kSuccess);

    std::string link = WaitForLink();
    ASSERT_FALSE(link.empty()) << "the mail program was handed nothing";
    MailtoLink parsed = ParseMailto(link);
    EXPECT_EQ(parsed.recipient, "support@veltrona.example") << link;
    EXPECT_EQ(parsed.parameters["subject"],
              InAnsiCodePage(L"1234 Veltrona Quorvane Report \u00E9t\u00E9"))
        << link;
    EXPECT_EQ(parsed.parameters["body"], "Name: Ann\nComment:\nnone\n") << link;
}

// Nothing reaches the mail program here, so the test leaves its setting alone (the tests of one
// program may run side by side).
TEST(SimpleMapiTest, TextThatIsNotUtf8IsRefusedBeforeTheMailSystem) {
    OpenedLibrary opened = OpenLibrary();
    ASSERT_NE(opened.library, nullptr);
    mapi::SessionHandle session = 0;
    ASSERT_EQ(opened.logon(nullptr, "", mapi::kLogonUi, session), mapi::kSuccess);
    EXPECT_EQ(opened.sendMail(session, nullptr, SupportMessage("cut \xC3", "report.qvr"), 0),
              mapi::kInvalidMessage);
    EXPECT_FALSE(opened.library->LastFailure().empty());
    EXPECT_EQ(opened.logon(nullptr, "\xFF", mapi::kLogonUi, session), mapi::kLoginFailure);
    opened.logoff(session, nullptr, 0);
}

}  // namespace
