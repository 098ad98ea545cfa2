#include "files/ReportFiles.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "localisation/ReportTime.h"
#include "platform/files/FileError.h"
#include "platform/posix/PosixErrors.h"
#include "report/Escaping.h"
#include "resources/ResourceModule.h"
#include "tests/files/ReportFilesFixture.h"

// Report files with POSIX permissions, in the documents folder the XDG variables name, and in
// time zones chosen through TZ.
namespace {

using namespace report_files_test;

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class ReportFilesTest : public ReportFilesFixture {
protected:
    void SetUp() override {
        ReportFilesFixture::SetUp();
        savedMask_ = umask(022);
    }
    void TearDown() override {
        umask(savedMask_);
        ReportFilesFixture::TearDown();
    }

    void SetZone(const char* zone) {
        zoneVariables.Set("TZ", zone);
        tzset();
    }

private:
    // The C library reads TZ again once the variable is back as it was.
    struct ZoneReread {
        ~ZoneReread() { tzset(); }
    } zoneReread;
    ScopedVariables zoneVariables;
    mode_t savedMask_ = 022;
};

// --- Saving -------------------------------------------------------------------------------

TEST_F(ReportFilesTest, ReplacingAFileKeepsItsPermissions) {
    const fs::path existing = root_ / "existing.qvr";
    WriteBytes(existing, "older report");
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    ASSERT_TRUE(Shown(files.WriteReportFile(existing.string())));
    EXPECT_EQ(Transformed(ReadBytes(existing)), Utf16LE(report_));
    EXPECT_EQ(ModeOf(existing), 0640u);

    // A new file gets what the umask leaves, as any other file the user saves.
    const fs::path fresh = root_ / "fresh.qvr";
    ASSERT_TRUE(Shown(files.WriteReportFile(fresh.string())));
    EXPECT_EQ(ModeOf(fresh), 0644u);
}

TEST_F(ReportFilesTest, SavesUnderTheLongestNameTheFolderAllows) {
    const long longest = pathconf(root_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 4);
    const std::string name = std::string(static_cast<std::size_t>(longest) - 4, 'r') + ".qvr";
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    ASSERT_TRUE(Shown(files.WriteReportFile((root_ / name).string()))) << last_.failure;
    EXPECT_EQ(Transformed(ReadBytes(root_ / name)), Utf16LE(report_));
}

TEST_F(ReportFilesTest, SaveThatCannotEncryptWritesNothing) {
    const fs::path folder = root_ / "kept";
    fs::create_directories(folder);
    const fs::path existing = folder / "existing.qvr";
    const fs::path fresh = folder / "fresh.qvr";
    // An empty value in the first settings file hides the installed one.
    WriteSettings("ReportPassword =\n");
    WriteBytes(existing, "previous report");
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    EXPECT_FALSE(Shown(files.WriteReportFile(existing.string())));
    EXPECT_FALSE(Shown(files.WriteReportFile(fresh.string())));
    EXPECT_FALSE(last_.failure.empty());
    EXPECT_EQ(ReadBytes(existing), "previous report");
    EXPECT_EQ(Entries(folder), std::set<std::string>{"existing.qvr"});
    ExpectNoMessage();
}

// A key file cut short by an interrupted first run, or damaged otherwise, takes no part in the
// encryption and stops neither a save nor an open.
TEST_F(ReportFilesTest, ADamagedKeyFileStopsNeitherASaveNorAnOpen) {
    const fs::path container = root_ / "data" / "quorvane" / "keys" / "Zembu";
    report_ = ReportText();
    const std::u16string saved = report_;
    {
        ReportFiles files(report_, kOwner);
        ASSERT_TRUE(Shown(files.WriteReportFile((root_ / "before.qvr").string())));
    }
    const std::string key = ReadBytes(container / "exchange.pem");
    ASSERT_FALSE(key.empty());
    for (const char* keyFile : {"signature.pem", "exchange.pem"}) {
        SCOPED_TRACE(keyFile);
        WriteBytes(container / keyFile, key.substr(0, key.size() / 3));

        std::u16string opened;
        ReportFiles opening(opened, kOwner);
        EXPECT_TRUE(Shown(opening.ReadReportFile((root_ / "before.qvr").string())))
            << last_.failure;
        EXPECT_EQ(ValueAt(opened, u"_/Report/Contact_Name/Value"), u"Ann");

        report_ = saved;
        ReportFiles saving(report_, kOwner);
        EXPECT_TRUE(Shown(saving.WriteReportFile((root_ / "after.qvr").string()))) << last_.failure;
        EXPECT_EQ(Transformed(ReadBytes(root_ / "after.qvr")), Utf16LE(saved));
        ExpectNoMessage();
    }
}

// Save As replaces a regular file only: a read-only one, a folder, a device or a pipe is left as
// it is, with the message of a save that is refused; a link keeps pointing at the saved report.
TEST_F(ReportFilesTest, SaveAsReplacesOnlyAWritableRegularFile) {
    const fs::path folder = root_ / "targets";
    fs::create_directories(folder / "folder.qvr");
    ASSERT_EQ(mkfifo((folder / "fifo.qvr").c_str(), 0600), 0);
    fs::create_symlink("/dev/null", folder / "device.qvr");
    WriteBytes(folder / "read-only.qvr", "kept");
    chmod((folder / "read-only.qvr").c_str(), 0444);
    WriteBytes(folder / "real.qvr", "old");
    fs::create_symlink("real.qvr", folder / "link.qvr");
    const std::set<std::string> everything = {"folder.qvr",    "fifo.qvr", "device.qvr",
                                              "read-only.qvr", "real.qvr", "link.qvr"};
    report_ = ReportText();
    for (const char* name : {"folder.qvr", "fifo.qvr", "device.qvr", "read-only.qvr"}) {
        SCOPED_TRACE(name);
        messages_.shown.clear();
        ReportFiles files(report_, kOwner);
        EXPECT_FALSE(Shown(files.WriteReportFile((folder / name).string())));
        ExpectOnlyMessage(kAccessDenied);
        EXPECT_EQ(Entries(folder), everything);
    }
    EXPECT_EQ(ReadBytes(folder / "read-only.qvr"), "kept");
    EXPECT_TRUE(fs::is_fifo(folder / "fifo.qvr"));
    EXPECT_TRUE(fs::is_symlink(folder / "device.qvr"));

    messages_.shown.clear();
    ReportFiles files(report_, kOwner);
    ASSERT_TRUE(Shown(files.WriteReportFile((folder / "link.qvr").string()))) << last_.failure;
    EXPECT_TRUE(fs::is_symlink(folder / "link.qvr"));
    EXPECT_EQ(Transformed(ReadBytes(folder / "real.qvr")), Utf16LE(report_));
    EXPECT_EQ(Entries(folder), everything);
    ExpectNoMessage();
}

TEST_F(ReportFilesTest, FileErrorsShowTheMessageOfTheirCause) {
    const struct {
        int error;
        std::optional<unsigned> message;
    } cases[] = {
        {EACCES, kAccessDenied}, {EROFS, kAccessDenied}, {EISDIR, kAccessDenied},
        {ENOSPC, kNoSpace},      {EDQUOT, kNoSpace},     {ENOENT, std::nullopt},
        {EIO, std::nullopt},     {0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(FileErrorMessage(FileErrorCauseFromErrno(c.error)), c.message.value_or(0));
    }
}

// --- Opening ------------------------------------------------------------------------------

TEST_F(ReportFilesTest, OpenShowsReportTimeInTheReadersLanguageAndZone) {
    const struct {
        std::uint16_t language;
        const char* zone;
        std::int64_t instant;
        std::u16string_view localPart;  // what the local wall clock must show
    } cases[] = {
        {kUiEnglish, "America/New_York", k2026Jan15Noon, u"Jan 15, 2026 07:00 AM "},
        {kUiEnglish, "America/New_York", k2026Jul15Noon, u"Jul 15, 2026 08:00 AM "},  // EDT
        {kUiEnglish, "Europe/Berlin", k2026Jul15Noon, u"Jul 15, 2026 02:00 PM "},     // CEST
        {kUiGerman, "Europe/Berlin", k2026Jan15Noon, u" 13:00 "},
        {kUiGerman, "Europe/Berlin", k2026Jul15Noon, u" 14:00 "},
        {kUiGerman, "America/New_York", k2026Jul15Noon, u" 08:00 "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.zone) + " " + std::to_string(c.language) + " " +
                     std::to_string(c.instant));
        ASSERT_TRUE(OverrideUiLanguage(c.language));
        SetZone(c.zone);
        const std::u16string raw = RawOf(c.instant);
        const fs::path path = root_ / "timed.qvr";
        WriteBytes(path, EncryptedText(ReportText(u"2", raw)));
        ReportFiles files(report_, kOwner);

        ASSERT_TRUE(Shown(files.ReadReportFile(path.string()))) << last_.failure;
        const std::u16string shown = ValueAt(report_, kReportTimePath);
        ASSERT_TRUE(ParseRawTimestamp(raw));
        EXPECT_EQ(*ParseRawTimestamp(raw), c.instant);
        EXPECT_EQ(shown, FormatDisplayTime(c.instant));
        EXPECT_NE(shown.find(c.localPart), std::u16string::npos) << Utf16ToUtf8(shown);
        // Only the value changed.
        EXPECT_EQ(report_, ReportText(u"2", raw, EscapeAttributeValue(shown)));
        ExpectNoMessage();
    }
}

// --- Save As and Open ----------------------------------------------------------------------

TEST_F(ReportFilesTest, SaveAsAddsTheExtensionUnlessTheNameEndsInQvr) {
    const struct {
        const char* chosen;
        const char* written;
    } cases[] = {
        {"report.QVR", "report.QVR.qvr"},
        {"report.qvr", "report.qvr"},
        {"notes.txt", "notes.txt.qvr"},
    };
    report_ = ReportText();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.chosen);
        const fs::path folder = root_ / "save-as" / c.chosen;
        fs::create_directories(folder);
        WriteBytes(folder / "report.qvr", "previous");
        FakeDialogs dialogs;
        dialogs.answer = (folder / c.chosen).string();
        ReportFiles files(report_, kOwner, &dialogs);

        Shown(files.SaveReportAs());
        ASSERT_EQ(dialogs.askedSave.size(), 1u);
        EXPECT_EQ(dialogs.askedOwner, kOwner);
        EXPECT_TRUE(dialogs.askedSave.front().starts_with(ReportsFolder().string() + "/QVR_"))
            << dialogs.askedSave.front();
        EXPECT_EQ(Transformed(ReadBytes(folder / c.written)), Utf16LE(report_));
        EXPECT_EQ(Entries(folder), (std::set<std::string>{"report.qvr", c.written}));
        if (std::string(c.written) != "report.qvr") {
            EXPECT_EQ(ReadBytes(folder / "report.qvr"), "previous");
        }
        ExpectNoMessage();
    }
}

TEST_F(ReportFilesTest, CancelledSaveAsWritesNothing) {
    report_ = ReportText();
    FakeDialogs dialogs;
    ReportFiles files(report_, kOwner, &dialogs);
    Shown(files.SaveReportAs());
    EXPECT_EQ(dialogs.askedSave.size(), 1u);
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root_)) {
        EXPECT_FALSE(entry.is_regular_file() &&
                     entry.path().string().find("QVR_") != std::string::npos)
            << entry.path();
    }
    EXPECT_TRUE(Entries(ReportsFolder()).empty());
    ExpectNoMessage();
}

TEST_F(ReportFilesTest, OpenReportReadsTheChosenFileOrNothing) {
    const fs::path path = root_ / "chosen.qvr";
    WriteBytes(path, EncryptedText(ReportText(u"3")));
    WriteBytes(root_ / "good.qvr", EncryptedText(ReportText()));
    const struct {
        const char* name;
        std::optional<std::string> answer;
        bool opened;
        std::u16string report;
        std::optional<unsigned> message;
    } cases[] = {
        {"cancelled", std::nullopt, false, u"the current report", std::nullopt},
        {"refused file", path.string(), false, u"the current report", kIncorrectFormat},
        {"good file", (root_ / "good.qvr").string(), true, ReportText(), std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report_ = u"the current report";
        messages_.shown.clear();
        FakeDialogs dialogs;
        dialogs.answer = c.answer;
        ReportFiles files(report_, kOwner, &dialogs);

        EXPECT_EQ(static_cast<bool>(Shown(files.OpenReport())), c.opened);
        EXPECT_EQ(dialogs.askedOpen, std::vector<std::string>{Documents().string() + "/*.qvr"});
        EXPECT_EQ(report_, c.report);
        if (c.message) {
            ExpectOnlyMessage(*c.message);
        } else {
            ExpectNoMessage();
        }
    }
}

TEST_F(ReportFilesTest, OpenStartsInTheReportsFolderOnlyWhenAllThreeExist) {
    const fs::path levels[] = {Documents() / "Veltrona", Documents() / "Veltrona" / "Quorvane",
                               ReportsFolder()};
    const struct {
        const char* name;
        int existing;  // how many of the levels exist, outermost first
        bool outermostIsAFile;
        bool startsInReports;
    } cases[] = {
        {"all three", 3, false, true},           {"two", 2, false, false},
        {"only the outermost", 1, false, false}, {"none", 0, false, false},
        {"outermost is a file", 0, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(Documents());
        fs::create_directories(Documents());
        for (int i = 0; i < c.existing; ++i) {
            fs::create_directory(levels[i]);
        }
        if (c.outermostIsAFile) {
            WriteBytes(levels[0], "a file");
        }
        ReportFiles files(report_, kOwner);

        const fs::path expected = c.startsInReports ? ReportsFolder() : Documents();
        EXPECT_EQ(files.InitialOpenPattern(), expected.string() + "/*.qvr");
        // Nothing made on the way stays, and nothing that was there goes.
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(levels[i].string());
            EXPECT_EQ(fs::is_directory(levels[i]), i < c.existing);
        }
        EXPECT_EQ(fs::is_regular_file(levels[0]), c.outermostIsAFile);
    }
}

TEST_F(ReportFilesTest, DefaultPathIsANewFileInTheReportsFolderOfTheDocuments) {
    const struct {
        const char* name;
        const char* userDirs;   // null: no user-dirs.dirs
        const char* documents;  // below the home folder
    } cases[] = {
        {"named by user-dirs.dirs",
         "XDG_DESKTOP_DIR=\"$HOME/Desk\"\nXDG_DOCUMENTS_DIR=\"$HOME/Docs\"\n", "Docs"},
        {"no user-dirs.dirs", nullptr, "Documents"},
    };
    SetZone("Asia/Tokyo");
    auto now = [] {
        std::time_t t = std::time(nullptr);
        std::tm local{};
        localtime_r(&t, &local);
        char text[32];
        std::strftime(text, sizeof text, "%Y-%m-%d-%H-%M-%S", &local);
        return std::string(text);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(root_ / "config" / "user-dirs.dirs");
        if (c.userDirs) {
            WriteBytes(root_ / "config" / "user-dirs.dirs", c.userDirs);
        }
        const fs::path reports = home_ / c.documents / "Veltrona" / "Quorvane" / "Reports";
        ReportFiles files(report_, kOwner);

        const std::string before = now();
        std::string path;
        ASSERT_TRUE(Shown(files.BuildDefaultReportPath(path))) << last_.failure;
        const std::string after = now();

        ASSERT_TRUE(path.starts_with(reports.string() + "/")) << path;
        const std::string name = path.substr(reports.string().size() + 1);
        const std::optional<std::string> stamp = DefaultNameStamp(name);
        ASSERT_TRUE(stamp) << name;
        EXPECT_LE(before, *stamp);
        EXPECT_GE(after, *stamp);
        EXPECT_TRUE(fs::is_directory(reports));
        EXPECT_FALSE(fs::exists(path));
        // Folders that already exist are no obstacle.
        EXPECT_TRUE(Shown(files.BuildDefaultReportPath(path)));
        ExpectNoMessage();
    }
}

// A scanned report is named after the machine scanned; one whose name could not be read has no
// default name, as on a machine whose name cannot be read.
TEST_F(ReportFilesTest, AScannedReportsDefaultNameIsThatOfTheMachineScanned) {
    report_ = ReportText();
    ReportFiles files(report_, kOwner);
    files.ScannedOn(ScannedMachine{u"WS-BIG"});
    std::string path;
    ASSERT_TRUE(Shown(files.BuildDefaultReportPath(path))) << last_.failure;
    EXPECT_TRUE(fs::path(path).filename().string().starts_with("QVR_WS-BIG_")) << path;
    ExpectNoMessage();

    files.ScannedOn(ScannedMachine{std::nullopt});
    path = "unchanged";
    EXPECT_FALSE(Shown(files.BuildDefaultReportPath(path)));
    EXPECT_EQ(path, "unchanged");
    ExpectOnlyMessage(kAccessDenied);
}

TEST_F(ReportFilesTest, WithoutAHomeFolderThereIsNoDefaultPath) {
    variables.Unset("HOME");
    variables.Unset("XDG_CONFIG_HOME");
    FakeDialogs dialogs;
    dialogs.answer = (root_ / "never.qvr").string();
    report_ = ReportText();
    ReportFiles files(report_, kOwner, &dialogs);

    std::string path = "unchanged";
    EXPECT_FALSE(Shown(files.BuildDefaultReportPath(path)));
    ExpectOnlyMessage(kAccessDenied);

    messages_.shown.clear();
    Shown(files.SaveReportAs());
    EXPECT_TRUE(dialogs.askedSave.empty());
    EXPECT_FALSE(fs::exists(root_ / "never.qvr"));
    ExpectOnlyMessage(kAccessDenied);

    EXPECT_EQ(files.InitialOpenPattern(), "/*.qvr");
}

}  // namespace
