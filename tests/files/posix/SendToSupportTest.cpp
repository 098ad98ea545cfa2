/*
 * Checks SendToSupport against FakeMailSystem, which logs each mail step it is asked for (load,
 * logon, send, logoff, release) into the EventLog that RecordingMessages also fills with message
 * boxes. One expected list therefore pins both the order of the mail calls and when a message is
 * shown. Tests look at three results of a send: the header values rewritten in report_, the copy
 * saved in the Reports folder, and the message the fake received. The failure table checks that
 * each step that can fail still leaves the header changed and exactly one saved file.
 * IsMapiAvailable is checked on its own.
 */
#include "files/SendToSupport.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "files/MakerAddresses.h"
#include "files/ReportFiles.h"
#include "localisation/Localisation.h"
#include "report/NXmlParser.h"
#include "report/Node.h"
#include "tests/files/SendFakes.h"
#include "tests/platform/mail/MailTestHome.h"

namespace {

namespace fs = std::filesystem;

// A report header as the scan writes it, with the values the send command changes.
const std::u16string kReport =
    u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n"
    u"\t\t<ForSupport Value=\"False\"/>\r\n\t\t<TrackingID Value=\"(N/A)\"/>\r\n"
    u"\t\t<Contact_Name Value=\"(N/A)\"/>\r\n\t\t<Phone Value=\"(N/A)\"/>\r\n"
    u"\t\t<Email Value=\"(N/A)\"/>\r\n\t\t<Wrkst_Name Value=\"host\"/>\r\n"
    u"\t\t<QVR_Version Value=\"2\"/>\r\n\t</Report>\r\n\t<Machine AvailMem=\"1\"/>\r\n</_>\r\n";

// Parses the whole report on every call and returns the Value attribute of _/Report/<element>; for
// kReport and "ForSupport" that is "False".
std::u16string HeaderValue(const std::u16string& report, std::u16string_view element) {
    NXmlParser parser;
    parser.Parse(report);
    return Node::GetValueByPath(parser.GetDocumentElement(),
                                u"_/Report/" + std::u16string(element) + u"/Value");
}

// Returns an empty list when the folder does not exist, so a test that removed the folder can
// still check a count. Entries come in directory order, so callers index a result only when there
// is exactly one.
std::vector<fs::path> FilesIn(const fs::path& folder) {
    std::vector<fs::path> files;
    if (fs::exists(folder)) {
        for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
            files.push_back(entry.path());
        }
    }
    return files;
}

// String 150 in the given language, which is the part of the subject after the ticket and a blank.
std::string Subject(unsigned language) {
    return Utf16ToUtf8(LoadLocalisedString(ProgramResources(), 150, language));
}

class SendToSupportTest : public ::testing::Test {
protected:
    void SetUp() override {
        savedLanguage_ = GetUiLanguage();
        OverrideUiLanguage(kUiEnglish);
        report_ = kReport;
    }
    void TearDown() override { OverrideUiLanguage(savedLanguage_); }

    // Runs the command on report_ in place, so tests read the rewritten header from report_
    // afterwards.
    SendOutcome Send(FakeMailSystem& mail, std::vector<ScriptedSendDialog::Step> steps) {
        ScriptedSendDialog view(std::move(steps));
        return SendToSupport(report_, kMainWindow, mail, view);
    }

    // These are the values from the Fill used by the failure cases; a failing mail step must not
    // undo them.
    void ExpectSupportHeaderKept() {
        EXPECT_EQ(HeaderValue(report_, u"ForSupport"), u"True");
        EXPECT_EQ(HeaderValue(report_, u"TrackingID"), u"4711");
        EXPECT_EQ(HeaderValue(report_, u"Contact_Name"), u"Ann Example");
    }

    MailTestHome home_;
    EventLog events_;
    RecordingMessages messages_{events_};
    std::u16string report_;

private:
    std::uint16_t savedLanguage_ = kUiEnglish;
};

// Cancelling in the dialog stops before any change: the report text is untouched, no folder is
// made under Documents, and the mail library is never loaded.
TEST_F(SendToSupportTest, CancelChangesNothing) {
    FakeMailSystem mail({.profiles = {"Home"}}, events_);
    SendOutcome outcome = Send(mail, {PressCancel()});
    EXPECT_FALSE(outcome.confirmed);
    EXPECT_FALSE(outcome.sent);
    EXPECT_EQ(outcome.savedPath, "");
    EXPECT_EQ(report_, kReport);
    EXPECT_FALSE(fs::exists(home_.Home() / "Documents" / "Veltrona"));
    EXPECT_TRUE(events_.empty()) << events_.front();
}

// Confirming with empty fields sets ForSupport but leaves the other header values at "(N/A)"
// rather than writing empty ones. With no profiles, the logon names an empty profile.
TEST_F(SendToSupportTest, WithEveryFieldEmptyTheReportIsStillMarkedForSupport) {
    FakeMailSystem mail({}, events_);
    SendOutcome outcome = Send(mail, {PressSend()});

    EXPECT_EQ(HeaderValue(report_, u"ForSupport"), u"True");
    for (std::u16string_view element : {u"TrackingID", u"Contact_Name", u"Email", u"Phone"}) {
        EXPECT_EQ(HeaderValue(report_, element), u"(N/A)") << Utf16ToUtf8(element);
    }
    EXPECT_EQ(events_, (EventLog{"load", "logon '' flags 1", "send flags 0", "message 149 (info)",
                                 "logoff", "release"}));
    ASSERT_TRUE(mail.sent);
    const mapi::Message& message = *mail.sent;
    EXPECT_EQ(message.subject, " Veltrona Quorvane Report") << "no ticket: starts with a blank";
    EXPECT_EQ(message.noteText,
              "Name: \nEmail address: \nTicket number: \nPhone number: \nComment:\n\n");
    // The originator entry is present with its class even when its name and address are empty.
    EXPECT_EQ(message.originator.recipientClass, mapi::kOriginator);
    EXPECT_EQ(message.originator.name, "");
    EXPECT_EQ(message.originator.address, "");
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(outcome.failure, "");
}

TEST_F(SendToSupportTest, DetailsGoIntoTheHeaderTheSavedFileAndTheMessage) {
    // With the profiles Work and Home, the logon below names Home.
    FakeMailSystem mail({.profiles = {"Work", "Home"}}, events_);
    // The comment holds XML special characters, quotes, a CRLF and umlauts. This checks escaping
    // in the header and that the note carries the text unchanged as UTF-8.
    const std::u16string comment = u"Line one <&>\r\nZeile zwei: \u00e4\u00f6\u00fc \"quoted\"";
    SendOutcome outcome =
        Send(mail, {Fill(u"Ann Example", u"ann@example.com", u"4711", u"+1 555 0199", comment)});

    EXPECT_EQ(HeaderValue(report_, u"ForSupport"), u"True");
    EXPECT_EQ(HeaderValue(report_, u"TrackingID"), u"4711");
    EXPECT_EQ(HeaderValue(report_, u"Contact_Name"), u"Ann Example");
    EXPECT_EQ(HeaderValue(report_, u"Email"), u"ann@example.com");
    EXPECT_EQ(HeaderValue(report_, u"Phone"), u"+1 555 0199");

    // The one file in the Reports folder is the report as it now is.
    std::vector<fs::path> saved = FilesIn(home_.ReportsFolder());
    ASSERT_EQ(saved.size(), 1u);
    EXPECT_EQ(outcome.savedPath, saved[0].string());
    std::u16string reread;
    // Reading the saved file back through ReportFiles shows that it holds the rewritten header,
    // not the one kReport had.
    ReportFiles reader(reread);
    ASSERT_TRUE(reader.ReadReportFile(saved[0].string()));
    EXPECT_EQ(HeaderValue(reread, u"Contact_Name"), u"Ann Example");
    EXPECT_EQ(HeaderValue(reread, u"ForSupport"), u"True");

    EXPECT_EQ(events_, (EventLog{"load", "logon 'Home' flags 1", "send flags 0",
                                 "message 149 (info)", "logoff", "release"}));
    ASSERT_TRUE(mail.sent);
    const mapi::Message& message = *mail.sent;
    // The session the logon returned is the one used both for sending and for logging off.
    EXPECT_EQ(mail.sentSession, 42u);
    EXPECT_EQ(mail.loggedOffSession, 42u);
    EXPECT_EQ(message.subject, "4711 Veltrona Quorvane Report");
    EXPECT_EQ(message.noteText,
              "Name: Ann Example\nEmail address: ann@example.com\n"
              "Ticket number: 4711\nPhone number: +1 555 0199\nComment:\n" +
                  Utf16ToUtf8(comment) + "\n");
    EXPECT_EQ(message.flags, 0u);
    EXPECT_EQ(message.originator.name, "Ann Example");
    EXPECT_EQ(message.originator.address, "ann@example.com");
    ASSERT_EQ(message.recipients.size(), 1u);
    EXPECT_EQ(message.recipients[0].recipientClass, mapi::kTo);
    EXPECT_EQ(message.recipients[0].name, maker_address::kSupportName);
    EXPECT_EQ(message.recipients[0].address, maker_address::kSupportMailbox);
    ASSERT_EQ(message.files.size(), 1u);
    EXPECT_EQ(message.files[0].flags, 0u);
    EXPECT_EQ(message.files[0].position, 0xFFFFFFFFu);
    EXPECT_EQ(message.files[0].pathName, saved[0].string());
    EXPECT_EQ(message.files[0].fileName, "") << "the file's own name is used";
}

// With German as the UI language, both the subject and the note's labels come from the German
// strings; an empty email field still leaves its label in the note.
TEST_F(SendToSupportTest, MessageTextIsInTheUiLanguage) {
    OverrideUiLanguage(kUiGerman);
    FakeMailSystem mail({}, events_);
    Send(mail, {Fill(u"Ann", u"", u"4711", u"", u"")});
    ASSERT_TRUE(mail.sent);
    EXPECT_EQ(mail.sent->subject, "4711 " + Subject(kUiGerman));
    EXPECT_NE(mail.sent->subject, "4711 " + Subject(kUiEnglish));
    EXPECT_TRUE(mail.sent->noteText.starts_with("Name: Ann\nE-Mail-Adresse: \nTicketnummer: 4711"))
        << mail.sent->noteText;
}

// Where the command stops shows in the events. With the setting 0 or absent, nothing is loaded and
// nothing is shown. A library, logon or send function that is missing is reported after the calls
// already made are undone. A refused or aborted logon is released without a message box. A failed
// send is shown while still logged on, before logoff and release.
TEST_F(SendToSupportTest, EachFailureSaysWhatThatStepSaysAndKeepsHeaderAndFile) {
    const struct {
        const char* name;
        FakeMail mail;
        EventLog events;
    } cases[] = {
        {"mail not set up", {.mapiSetting = "0"}, {}},
        {"no MAPI setting", {.mapiSetting = std::nullopt}, {}},
        {"library does not load", {.loads = false}, {"load", "message 144"}},
        {"no logon", {.hasLogon = false}, {"load", "release", "message 144"}},
        {"logon refused",
         {.logonResult = mapi::kLoginFailure},
         {"load", "logon 'Home' flags 1", "release"}},
        {"logon cancelled by the user",
         {.logonResult = mapi::kUserAbort},
         {"load", "logon 'Home' flags 1", "release"}},
        {"no send",
         {.hasSendMail = false},
         {"load", "logon 'Home' flags 1", "logoff", "release", "message 144"}},
        {"send fails",
         {.sendResult = mapi::kFailure},
         {"load", "logon 'Home' flags 1", "send flags 0", "message 144", "logoff", "release"}},
        {"attachment not found",
         {.sendResult = mapi::kAttachmentNotFound},
         {"load", "logon 'Home' flags 1", "send flags 0", "message 144", "logoff", "release"}},
        {"send fails, no logoff",
         {.hasLogoff = false, .sendResult = mapi::kFailure},
         {"load", "logon 'Home' flags 1", "send flags 0", "message 144", "release"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        events_.clear();
        report_ = kReport;
        // Removing the Reports folder and resetting report_ for each case makes the one-saved-file
        // check apply to this case alone.
        fs::remove_all(home_.ReportsFolder());
        FakeMail setup = c.mail;
        // Profiles are set to Home after copying, so every logon event names 'Home'.
        setup.profiles = {"Home"};
        FakeMailSystem mail(setup, events_);

        SendOutcome outcome =
            Send(mail, {Fill(u"Ann Example", u"ann@example.com", u"4711", u"", u"")});
        EXPECT_EQ(events_, c.events);
        EXPECT_TRUE(outcome.confirmed);
        EXPECT_FALSE(outcome.sent);
        EXPECT_NE(outcome.failure, "");
        ExpectSupportHeaderKept();
        std::vector<fs::path> saved = FilesIn(home_.ReportsFolder());
        // The report is saved before any mail step, so every case ends with exactly one file.
        ASSERT_EQ(saved.size(), 1u);
        EXPECT_EQ(outcome.savedPath, saved[0].string());
    }
}

// A missing logoff function does not make a successful send fail, and the library is still
// released.
TEST_F(SendToSupportTest, SendWithoutLogoffStillSucceeds) {
    FakeMailSystem mail({.hasLogoff = false}, events_);
    SendOutcome outcome = Send(mail, {PressSend()});
    EXPECT_TRUE(outcome.sent);
    EXPECT_EQ(events_, (EventLog{"load", "logon '' flags 1", "send flags 0", "message 149 (info)",
                                 "release"}));
}

// Without HOME and XDG_CONFIG_HOME there is no folder to save into, so message 136 is shown and no
// mail step runs.
TEST_F(SendToSupportTest, SaveFailureStopsBeforeMailButKeepsTheHeader) {
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    FakeMailSystem mail({}, events_);
    SendOutcome outcome = Send(mail, {Fill(u"Ann Example", u"", u"4711", u"", u"")});
    EXPECT_EQ(events_, (EventLog{"message 136"}));
    EXPECT_TRUE(outcome.confirmed);
    EXPECT_EQ(outcome.savedPath, "");
    EXPECT_FALSE(outcome.sent);
    EXPECT_NE(outcome.failure, "");
    // The header is changed before the save is tried, so it stays changed when saving fails.
    EXPECT_EQ(HeaderValue(report_, u"ForSupport"), u"True");
    EXPECT_EQ(HeaderValue(report_, u"TrackingID"), u"4711");
}

// Any setting that is present and not "0" counts as available, the empty string included; a
// missing setting does not.
TEST_F(SendToSupportTest, MailIsAvailableWhenTheSettingIsNotZero) {
    const struct {
        std::optional<std::string> setting;
        bool available;
    } cases[] = {
        {"1", true}, {"yes", true}, {"", true}, {"0", false}, {std::nullopt, false},
    };
    for (const auto& c : cases) {
        FakeMailSystem mail({.mapiSetting = c.setting}, events_);
        EXPECT_EQ(IsMapiAvailable(mail), c.available) << c.setting.value_or("(none)");
    }
}

}  // namespace
