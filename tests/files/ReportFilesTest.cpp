#include "files/ReportFiles.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "files/CEncryptDecrypt.h"
#include "files/ReportPassword.h"
#include "localisation/Localisation.h"
#include "localisation/MessageUi.h"
#include "localisation/ReportTime.h"
#include "platform/files/FileError.h"
#include "platform/posix/PosixErrors.h"
#include "report/Escaping.h"
#include "report/NXmlParser.h"
#include "report/Node.h"
#include "resources/ResourceModule.h"

namespace {

namespace fs = std::filesystem;

const std::string kPassword("Brisk Lantern Mill", 19);
constexpr const char* kPasswordSetting = "ReportPassword = Brisk Lantern Mill\n";
const WindowHandle kOwner = reinterpret_cast<WindowHandle>(0x5150);

// Message ids as the resource scripts number them.
constexpr unsigned kAccessDenied = 136;
constexpr unsigned kProductTitle = 143;
constexpr unsigned kNoSpace = 174;
constexpr unsigned kIncorrectFormat = 182;
constexpr unsigned kCorrupted = 183;

// The ciphertext of "<?xml" in UTF-16LE, as every copy of the program writes it.
constexpr const char* kEncryptedDeclaration = "2d2414a697cea3df0da2";

constexpr std::u16string_view kReportTimePath = u"_/Report/Report_Time/Value";

std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        auto b = static_cast<unsigned char>(c);
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

std::string Utf16LE(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// RC4 both ways: the bytes under `password`, as a fresh object transforms them.
std::string Transformed(std::string bytes, const std::string& password = kPassword) {
    if (bytes.empty()) {
        return bytes;
    }
    CEncryptDecrypt crypt(kReportKeyContainer);
    EXPECT_TRUE(crypt.EncryptBuffer(reinterpret_cast<unsigned char*>(bytes.data()),
                                    static_cast<std::uint32_t>(bytes.size()),
                                    reinterpret_cast<const unsigned char*>(password.data()),
                                    static_cast<std::uint32_t>(password.size())));
    return bytes;
}

std::string EncryptedText(std::u16string_view text) {
    return Transformed(Utf16LE(text));
}

// A report laid out as the writer lays it out, with the parts the reader looks at. A missing
// version or DateTime leaves that element or attribute out.
std::u16string ReportText(std::optional<std::u16string_view> version = u"2",
                          std::optional<std::u16string_view> dateTime = std::nullopt,
                          std::u16string_view reportTime = u"Stored time") {
    std::u16string text =
        u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<TrackingID />\r\n"
        u"\t\t<Contact_Name Value=\"Ann\"/>\r\n\t\t<Report_Time Value=\"";
    text += reportTime;
    text += u"\"/>\r\n";
    if (version) {
        text += u"\t\t<QVR_Version Value=\"";
        text += *version;
        text += u"\"/>\r\n";
    }
    text += u"\t</Report>\r\n\t<Machine AvailMem=\"1024\"";
    if (dateTime) {
        text += u" DateTime=\"";
        text += *dateTime;
        text += u"\"";
    }
    text += u">\r\n\t</Machine>\r\n</_>\r\n";
    return text;
}

std::u16string ValueAt(const std::u16string& text, std::u16string_view path) {
    NXmlParser parser;
    parser.Parse(text);
    return Node::GetValueByPath(parser.GetDocumentElement(), path);
}

constexpr std::int64_t FileTimeOf(std::int64_t unixSeconds) {
    return (unixSeconds + 11'644'473'600) * 10'000'000;
}

constexpr std::int64_t k2026Jan15Noon = FileTimeOf(1'768'478'400);  // 2026-01-15 12:00:00 UTC
constexpr std::int64_t k2026Jul15Noon = FileTimeOf(1'784'116'800);  // 2026-07-15 12:00:00 UTC

// DateTime as the scan stores it: high and low halves of the FILETIME as signed decimals.
std::u16string RawOf(std::int64_t fileTime) {
    auto bits = static_cast<std::uint64_t>(fileTime);
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", static_cast<std::int32_t>(bits >> 32),
                  static_cast<std::int32_t>(bits & 0xFFFFFFFFu));
    return Ascii(text);
}

void WriteBytes(const fs::path& path, std::string_view bytes) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The time stamp of a default file name QVR_<computer>_<YYYY-MM-DD-HH-MM-SS>.qvr; nothing
// when the name has another form.
std::optional<std::string> DefaultNameStamp(const std::string& name) {
    constexpr std::string_view kPrefix = "QVR_";
    constexpr std::string_view kSuffix = ".qvr";
    constexpr std::string_view kStampForm = "dddd-dd-dd-dd-dd-dd";
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix) ||
        name.size() < kPrefix.size() + 2 + kStampForm.size() + kSuffix.size()) {
        return std::nullopt;
    }
    const std::size_t stampStart = name.size() - kSuffix.size() - kStampForm.size();
    const std::string computer = name.substr(kPrefix.size(), stampStart - 1 - kPrefix.size());
    if (name[stampStart - 1] != '_' || computer.find('/') != std::string::npos) {
        return std::nullopt;
    }
    const std::string stamp = name.substr(stampStart, kStampForm.size());
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (kStampForm[i] == 'd' ? !digit : stamp[i] != '-') {
            return std::nullopt;
        }
    }
    return stamp;
}

mode_t ModeOf(const fs::path& path) {
    struct stat info {};
    EXPECT_EQ(stat(path.c_str(), &info), 0) << path;
    return info.st_mode & 07777;
}

class RecordingMessageUi : public MessageUi {
public:
    struct Message {
        WindowHandle owner;
        std::u16string caption;
        std::u16string text;
        unsigned style;
    };
    int ShowMessage(WindowHandle owner, const std::u16string& caption, const std::u16string& text,
                    unsigned style) override {
        shown.push_back({owner, caption, text, style});
        return kAnswerOk;
    }
    std::vector<Message> shown;
};

class FakeDialogs : public ReportFileDialogs {
public:
    std::optional<std::string> AskSavePath(WindowHandle owner,
                                           const std::string& initialPath) override {
        askedOwner = owner;
        askedSave.push_back(initialPath);
        return answer;
    }
    std::optional<std::string> AskOpenPath(WindowHandle owner,
                                           const std::string& initialPattern) override {
        askedOwner = owner;
        askedOpen.push_back(initialPattern);
        return answer;
    }
    std::optional<std::string> answer;
    WindowHandle askedOwner = nullptr;
    std::vector<std::string> askedSave;
    std::vector<std::string> askedOpen;
};

// Each test runs in its own home, data, configuration and settings file, with messages
// recorded instead of shown; the environment, zone and UI language are put back afterwards.
class ReportFilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            const char* value = std::getenv(kVariables[i]);
            saved_[i] = value ? std::optional<std::string>(value) : std::nullopt;
        }
        std::string pattern = (fs::temp_directory_path() / "quorvane-files-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
        home_ = root_ / "home";
        fs::create_directories(home_);
        fs::create_directories(root_ / "config");
        setenv("HOME", home_.c_str(), 1);
        setenv("XDG_DATA_HOME", (root_ / "data").c_str(), 1);
        setenv("XDG_CONFIG_HOME", (root_ / "config").c_str(), 1);
        setenv("QUORVANE_CONFIG", (root_ / "quorvane.conf").c_str(), 1);
        WriteSettings(kPasswordSetting);
        savedLanguage_ = GetUiLanguage();
        OverrideUiLanguage(kUiEnglish);
        savedMask_ = umask(022);
        InstallMessageUi(&messages_);
    }

    void TearDown() override {
        InstallMessageUi(nullptr);
        umask(savedMask_);
        OverrideUiLanguage(savedLanguage_);
        for (std::size_t i = 0; i < kVariables.size(); ++i) {
            if (saved_[i]) {
                setenv(kVariables[i], saved_[i]->c_str(), 1);
            } else {
                unsetenv(kVariables[i]);
            }
        }
        tzset();
        std::error_code ignored;
        fs::remove_all(root_, ignored);
    }

    void WriteSettings(std::string_view text) { WriteBytes(root_ / "quorvane.conf", text); }

    static void SetZone(const char* zone) {
        setenv("TZ", zone, 1);
        tzset();
    }

    fs::path Documents() const { return home_ / "Documents"; }
    fs::path ReportsFolder() const { return Documents() / "Veltrona" / "Quorvane" / "Reports"; }

    void ExpectOnlyMessage(unsigned id) {
        ASSERT_EQ(messages_.shown.size(), 1u);
        const RecordingMessageUi::Message& message = messages_.shown.front();
        EXPECT_FALSE(message.text.empty());
        EXPECT_EQ(message.text, LoadLocalisedString(ProgramResources(), id));
        EXPECT_EQ(message.caption, LoadLocalisedString(ProgramResources(), kProductTitle));
        EXPECT_EQ(message.style, kMessageIconError);
        EXPECT_EQ(message.owner, kOwner);
    }

    void ExpectNoMessage() {
        EXPECT_TRUE(messages_.shown.empty())
            << "shown: " << Utf16ToUtf8(messages_.shown.front().text);
    }

    fs::path root_;
    fs::path home_;
    RecordingMessageUi messages_;
    std::u16string report_;

private:
    static constexpr std::array<const char*, 5> kVariables = {
        "HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "QUORVANE_CONFIG", "TZ"};
    std::array<std::optional<std::string>, 5> saved_;
    std::uint16_t savedLanguage_ = kUiEnglish;
    mode_t savedMask_ = 022;
};

// --- Saving -------------------------------------------------------------------------------

TEST_F(ReportFilesTest, SavedFileIsTheTextEncryptedTwoBytesPerCodeUnit) {
    const struct {
        const char* name;
        std::u16string text;
    } cases[] = {
        {"report", ReportText()},
        {"report still with its byte-order mark", u"\uFEFF" + ReportText()},
        {"one character", u"x"},
        {"beyond ASCII", u"<?xml?>Caf\u00e9 \U0001F600 \u65e5\u672c"},
        {"empty", u""},
    };
    const fs::path folder = root_ / "saved";
    fs::create_directories(folder);
    std::set<std::string> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report_ = c.text;
        ReportFiles files(report_, kOwner);
        const fs::path path = folder / (std::string(c.name) + ".qvr");
        ASSERT_TRUE(files.WriteReportFile(path.string())) << files.LastFailure();
        written.insert(path.filename().string());

        const std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes.size(), 2 * c.text.size());
        EXPECT_EQ(Transformed(bytes), Utf16LE(c.text));
        if (c.text.starts_with(u"<?xml")) {
            EXPECT_EQ(Hex(bytes.substr(0, 10)), kEncryptedDeclaration);
        }
        EXPECT_EQ(report_, c.text);
        ExpectNoMessage();
    }
    // Nothing of the temporary files is left beside the reports.
    EXPECT_EQ(Entries(folder), written);
}

TEST_F(ReportFilesTest, SavingTheSameTextTwiceGivesTheSameBytes) {
    report_ = ReportText(u"2", RawOf(k2026Jan15Noon));
    ReportFiles files(report_, kOwner);
    const fs::path first = root_ / "first.qvr";
    const fs::path second = root_ / "second.qvr";
    ASSERT_TRUE(files.WriteReportFile(first.string()));
    ASSERT_TRUE(files.WriteReportFile(second.string()));
    const std::string bytes = ReadBytes(first);
    EXPECT_EQ(ReadBytes(second), bytes);
    ASSERT_TRUE(files.WriteReportFile(first.string()));
    EXPECT_EQ(ReadBytes(first), bytes);
}

TEST_F(ReportFilesTest, ReplacingAFileKeepsItsPermissions) {
    const fs::path existing = root_ / "existing.qvr";
    WriteBytes(existing, "older report");
    ASSERT_EQ(chmod(existing.c_str(), 0640), 0);
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    ASSERT_TRUE(files.WriteReportFile(existing.string()));
    EXPECT_EQ(Transformed(ReadBytes(existing)), Utf16LE(report_));
    EXPECT_EQ(ModeOf(existing), 0640u);

    // A new file gets what the umask leaves, as any other file the user saves.
    const fs::path fresh = root_ / "fresh.qvr";
    ASSERT_TRUE(files.WriteReportFile(fresh.string()));
    EXPECT_EQ(ModeOf(fresh), 0644u);
}

TEST_F(ReportFilesTest, SavesUnderTheLongestNameTheFolderAllows) {
    const long longest = pathconf(root_.c_str(), _PC_NAME_MAX);
    ASSERT_GT(longest, 4);
    const std::string name = std::string(static_cast<std::size_t>(longest) - 4, 'r') + ".qvr";
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    ASSERT_TRUE(files.WriteReportFile((root_ / name).string())) << files.LastFailure();
    EXPECT_EQ(Transformed(ReadBytes(root_ / name)), Utf16LE(report_));
}

TEST_F(ReportFilesTest, SaveThatCannotEncryptWritesNothing) {
    const struct {
        const char* name;
        const char* settings;
        bool damagedKeyContainer;
    } cases[] = {
        // An empty value in the first settings file hides the installed one.
        {"password setting empty", "ReportPassword =\n", false},
        {"key container unusable", kPasswordSetting, true},
    };
    const fs::path container = root_ / "data" / "quorvane" / "keys" / "Zembu";
    const fs::path folder = root_ / "kept";
    fs::create_directories(folder);
    const fs::path existing = folder / "existing.qvr";
    const fs::path fresh = folder / "fresh.qvr";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteSettings(c.settings);
        if (c.damagedKeyContainer) {
            fs::create_directories(container);
            WriteBytes(container / "signature.pem", "not a key");
        }
        WriteBytes(existing, "previous report");
        report_ = ReportText();
        ReportFiles files(report_, kOwner);

        EXPECT_FALSE(files.WriteReportFile(existing.string()));
        EXPECT_FALSE(files.WriteReportFile(fresh.string()));
        EXPECT_FALSE(files.LastFailure().empty());
        EXPECT_EQ(ReadBytes(existing), "previous report");
        EXPECT_EQ(Entries(folder), std::set<std::string>{"existing.qvr"});
        ExpectNoMessage();
        fs::remove_all(container);
        messages_.shown.clear();
    }
}

TEST_F(ReportFilesTest, SaveOntoAFolderFailsAndLeavesIt) {
    const fs::path folder = root_ / "taken";
    fs::create_directories(folder);
    WriteBytes(folder / "inside.txt", "kept");
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    EXPECT_FALSE(files.WriteReportFile(folder.string()));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder / "inside.txt"), "kept");
    EXPECT_EQ(Entries(folder), std::set<std::string>{"inside.txt"});
    for (const std::string& name : Entries(root_)) {
        EXPECT_FALSE(name.starts_with("taken.")) << "left behind: " << name;
    }
    ExpectOnlyMessage(kAccessDenied);
}

TEST_F(ReportFilesTest, SaveIntoAMissingFolderFailsWithoutAMessage) {
    report_ = ReportText();
    ReportFiles files(report_, kOwner);
    EXPECT_FALSE(files.WriteReportFile((root_ / "missing" / "report.qvr").string()));
    EXPECT_FALSE(fs::exists(root_ / "missing"));
    EXPECT_FALSE(files.LastFailure().empty());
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
    ReportFiles files(report_, kOwner);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        messages_.shown.clear();
        files.ShowFileError(FileErrorCauseFromErrno(c.error));
        if (c.message) {
            ExpectOnlyMessage(*c.message);
        } else {
            ExpectNoMessage();
        }
    }
}

// --- Opening ------------------------------------------------------------------------------

TEST_F(ReportFilesTest, OpenRefusesDamagedAndForeignFiles) {
    const std::string signature("\xBC\xFA\x00\x00", 4);
    const struct {
        const char* name;
        std::string bytes;
        unsigned message;
    } cases[] = {
        {"empty file", "", kCorrupted},
        {"three bytes", "abc", kCorrupted},
        // Too short for the signature test, though it starts like the signature.
        {"three bytes of the signature", signature.substr(0, 3), kCorrupted},
        {"signature", signature, kIncorrectFormat},
        {"signature and more", signature + std::string(60, '\x11'), kIncorrectFormat},
        {"four other bytes", std::string(4, '\0'), kCorrupted},
        {"unencrypted report", Utf16LE(ReportText()), kCorrupted},
        {"another password", Transformed(Utf16LE(ReportText()), std::string("Other\0", 6)),
         kCorrupted},
        {"no declaration",
         EncryptedText(u"<_ >\r\n\t<Report >\r\n\t\t<QVR_Version Value=\"2\"/>"
                       u"\r\n\t</Report>\r\n</_>\r\n"),
         kCorrupted},
        {"declaration after a NUL", EncryptedText(u"x" + std::u16string(1, u'\0') + ReportText()),
         kCorrupted},
        {"version 2.0", EncryptedText(ReportText(u"2.0")), kIncorrectFormat},
        {"version 3", EncryptedText(ReportText(u"3")), kIncorrectFormat},
        {"version empty", EncryptedText(ReportText(u"")), kIncorrectFormat},
        {"no version", EncryptedText(ReportText(std::nullopt)), kIncorrectFormat},
        {"declaration and no element",
         EncryptedText(u"<?xml version=\"1.0\"?>\r\nthis is no report"), kIncorrectFormat},
        {"two top elements", EncryptedText(ReportText() + u"<_ ></_>\r\n"), kIncorrectFormat},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = root_ / "refused.qvr";
        WriteBytes(path, c.bytes);
        report_ = u"the current report";
        messages_.shown.clear();
        ReportFiles files(report_, kOwner);

        EXPECT_FALSE(files.ReadReportFile(path.string()));
        EXPECT_EQ(report_, u"the current report");
        EXPECT_FALSE(files.LastFailure().empty());
        ExpectOnlyMessage(c.message);
    }
}

TEST_F(ReportFilesTest, OpenOfAPathThatIsNoFileShowsByCause) {
    fs::create_directories(root_ / "folder.qvr");
    const struct {
        const char* name;
        fs::path path;
        std::optional<unsigned> message;
    } cases[] = {
        {"missing file", root_ / "missing.qvr", std::nullopt},
        {"folder", root_ / "folder.qvr", kAccessDenied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        report_ = u"the current report";
        messages_.shown.clear();
        ReportFiles files(report_, kOwner);
        EXPECT_FALSE(files.ReadReportFile(c.path.string()));
        EXPECT_EQ(report_, u"the current report");
        if (c.message) {
            ExpectOnlyMessage(*c.message);
        } else {
            ExpectNoMessage();
        }
    }
}

TEST_F(ReportFilesTest, OpenWithoutThePasswordSettingCallsTheFileCorrupted) {
    const fs::path path = root_ / "report.qvr";
    WriteBytes(path, EncryptedText(ReportText()));
    WriteSettings("ReportPassword =\n");
    report_ = u"the current report";
    ReportFiles files(report_, kOwner);
    EXPECT_FALSE(files.ReadReportFile(path.string()));
    EXPECT_EQ(report_, u"the current report");
    ExpectOnlyMessage(kCorrupted);
}

TEST_F(ReportFilesTest, OpenMessagesAreInTheUiLanguage) {
    const fs::path path = root_ / "empty.qvr";
    WriteBytes(path, "");
    const struct {
        std::uint16_t language;
        std::u16string text;
    } cases[] = {
        {kUiEnglish, u"Failed to open report. Report is corrupted."},
        {kUiGerman, LoadLocalisedString(ProgramResources(), kCorrupted, kUiGerman)},
    };
    ASSERT_NE(cases[1].text, cases[0].text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(OverrideUiLanguage(c.language));
        messages_.shown.clear();
        ReportFiles files(report_, kOwner);
        EXPECT_FALSE(files.ReadReportFile(path.string()));
        ExpectOnlyMessage(kCorrupted);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.front().text, c.text);
    }
}

TEST_F(ReportFilesTest, OpenAcceptsEveryFormTheWritersProduce) {
    std::u16string withoutReportTime = ReportText(u"2", RawOf(k2026Jul15Noon));
    withoutReportTime.erase(
        withoutReportTime.find(u"\t\t<Report_Time"),
        std::u16string_view(u"\t\t<Report_Time Value=\"Stored time\"/>\r\n").size());
    const std::u16string nul(1, u'\0');
    const struct {
        const char* name;
        std::string bytes;
        std::u16string expected;
    } cases[] = {
        {"report", EncryptedText(ReportText()), ReportText()},
        {"version with blanks around it", EncryptedText(ReportText(u" 2 ")), ReportText(u" 2 ")},
        {"byte-order mark kept", EncryptedText(u"\uFEFF" + ReportText()), u"\uFEFF" + ReportText()},
        {"odd byte count drops the last byte", EncryptedText(ReportText()) + "\x7F", ReportText()},
        {"text ends at a NUL", EncryptedText(ReportText() + nul + u"<tail />"), ReportText()},
        {"no Report_Time to set", EncryptedText(withoutReportTime), withoutReportTime},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = root_ / "accepted.qvr";
        WriteBytes(path, c.bytes);
        report_ = u"the current report";
        ReportFiles files(report_, kOwner);
        EXPECT_TRUE(files.ReadReportFile(path.string())) << files.LastFailure();
        EXPECT_EQ(report_, c.expected);
        EXPECT_TRUE(files.LastFailure().empty());
        ExpectNoMessage();
    }
}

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

        ASSERT_TRUE(files.ReadReportFile(path.string())) << files.LastFailure();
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

TEST_F(ReportFilesTest, OpenKeepsTheStoredReportTimeWithoutAUsableDateTime) {
    const std::optional<std::u16string_view> dateTimes[] = {
        std::nullopt, u"", u"abc", u"1", u"1 2 3", u"1  2", u"4294967296 0", u"0 -2147483649",
    };
    for (const auto& dateTime : dateTimes) {
        SCOPED_TRACE(dateTime ? Utf16ToUtf8(*dateTime) : "(none)");
        const fs::path path = root_ / "untimed.qvr";
        WriteBytes(path, EncryptedText(ReportText(u"2", dateTime)));
        ReportFiles files(report_, kOwner);
        EXPECT_TRUE(files.ReadReportFile(path.string())) << files.LastFailure();
        EXPECT_EQ(report_, ReportText(u"2", dateTime));
        ExpectNoMessage();
    }
}

TEST(ParseRawTimestamp, ReadsTwoSigned32BitHalves) {
    const struct {
        std::u16string_view raw;
        std::int64_t fileTime;
    } valid[] = {
        {u"0 0", 0},
        {u"1 0", std::int64_t{1} << 32},
        {u"0 -1", 0xFFFFFFFF},
        {u"-1 -1", -1},
        {u"31245120 -1502363648", (std::int64_t{31245120} << 32) + 2792603648},
        {u"2147483647 -2147483648", (std::int64_t{0x7FFFFFFF} << 32) + 0x80000000},
    };
    for (const auto& c : valid) {
        SCOPED_TRACE(Utf16ToUtf8(c.raw));
        EXPECT_EQ(ParseRawTimestamp(c.raw), c.fileTime);
    }
    const std::u16string_view invalid[] = {
        u"",       u"abc", u"1",   u"1 2 3",        u"1  2",          u" 1 2",          u"1 2 ",
        u"1\t2",   u"- 1", u"1 -", u"2147483648 0", u"0 -2147483649", u"99999999999 0", u"1 2x",
        u"0x10 0",
    };
    for (std::u16string_view raw : invalid) {
        SCOPED_TRACE(Utf16ToUtf8(raw));
        EXPECT_FALSE(ParseRawTimestamp(raw));
    }
}

// --- Header values ------------------------------------------------------------------------

TEST(SetHeaderValue, SetsTheValueOfTheElementsOwnStartTag) {
    const struct {
        const char* name;
        std::u16string_view element;
        std::u16string_view value;
        std::u16string_view before;
        std::u16string_view after;
    } cases[] = {
        {"replaces the value", u"Report_Time", u"Jan 01, 2026 10:00 AM CET",
         u"<Report_Time Value=\"old\"/>", u"<Report_Time Value=\"Jan 01, 2026 10:00 AM CET\"/>"},
        {"escapes the value", u"Contact_Name", u"Ann \"x\" <a> & 'b'",
         u"<Contact_Name Value=\"(N/A)\"/>",
         u"<Contact_Name Value=\"Ann &quot;x&quot; &lt;a&gt; &amp; &apos;b&apos;\"/>"},
        {"empty value", u"Report_Time", u"", u"<Report_Time Value=\"old\"/>",
         u"<Report_Time Value=\"\"/>"},
        {"element written without a value", u"TrackingID", u"T-1",
         u"<TrackingID /><Contact_Name Value=\"Ann\"/>",
         u"<TrackingID Value=\"T-1\"/><Contact_Name Value=\"Ann\"/>"},
        {"name inside an earlier value", u"Email", u"b@c",
         u"<Contact_Name Value=\"Email me\"/><Email Value=\"(N/A)\"/>",
         u"<Contact_Name Value=\"Email me\"/><Email Value=\"b@c\"/>"},
        {"longer element name first", u"Phone", u"123",
         u"<Phone_Alt Value=\"9\"/><Phone Value=\"\"/>",
         u"<Phone_Alt Value=\"9\"/><Phone Value=\"123\"/>"},
        {"first of two", u"Email", u"new", u"<Email Value=\"a\"/><Email Value=\"b\"/>",
         u"<Email Value=\"new\"/><Email Value=\"b\"/>"},
        {"no such element", u"Email", u"x", u"<Phone Value=\"Email\"/>",
         u"<Phone Value=\"Email\"/>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text(c.before);
        ReportFiles::SetHeaderValue(c.element, c.value, text);
        EXPECT_EQ(text, c.after);
    }
}

TEST(SetHeaderValue, ValuesSetOneAfterAnotherStayReadable) {
    std::u16string text =
        u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<ForSupport Value=\"False\"/>\r\n"
        u"\t\t<TrackingID />\r\n\t\t<Contact_Name Value=\"(N/A)\"/>\r\n"
        u"\t\t<Phone Value=\"(N/A)\"/>\r\n\t\t<Email Value=\"(N/A)\"/>\r\n"
        u"\t\t<QVR_Version Value=\"2\"/>\r\n\t</Report>\r\n</_>\r\n";
    const struct {
        std::u16string_view element;
        std::u16string_view first;
        std::u16string_view second;
    } values[] = {
        {u"TrackingID", u"Phone 555 <Email>", u"T-2"},
        {u"Contact_Name", u"Ann \"x\" <a>", u"Bo > \"Email\""},
        {u"Phone", u"Email: a@b", u"\"Phone\""},
        {u"Email", u"x\"y@z & co", u"Contact_Name=\"q\""},
    };
    // The second round replaces values that were escaped by the first.
    for (bool second : {false, true}) {
        for (const auto& v : values) {
            ReportFiles::SetHeaderValue(v.element, second ? v.second : v.first, text);
        }
        for (const auto& v : values) {
            SCOPED_TRACE(Utf16ToUtf8(v.element));
            EXPECT_EQ(ValueAt(text, u"_/Report/" + std::u16string(v.element) + u"/Value"),
                      second ? v.second : v.first);
        }
        EXPECT_EQ(ValueAt(text, u"_/Report/ForSupport/Value"), u"False");
        EXPECT_TRUE(ReportFiles::HasSupportedVersion(text));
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

        files.SaveReportAs();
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
    files.SaveReportAs();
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

        EXPECT_EQ(files.OpenReport(), c.opened);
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
        ASSERT_TRUE(files.BuildDefaultReportPath(path)) << files.LastFailure();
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
        EXPECT_TRUE(files.BuildDefaultReportPath(path));
        ExpectNoMessage();
    }
}

TEST_F(ReportFilesTest, WithoutAHomeFolderThereIsNoDefaultPath) {
    unsetenv("HOME");
    unsetenv("XDG_CONFIG_HOME");
    FakeDialogs dialogs;
    dialogs.answer = (root_ / "never.qvr").string();
    report_ = ReportText();
    ReportFiles files(report_, kOwner, &dialogs);

    std::string path = "unchanged";
    EXPECT_FALSE(files.BuildDefaultReportPath(path));
    ExpectOnlyMessage(kAccessDenied);

    messages_.shown.clear();
    files.SaveReportAs();
    EXPECT_TRUE(dialogs.askedSave.empty());
    EXPECT_FALSE(fs::exists(root_ / "never.qvr"));
    ExpectOnlyMessage(kAccessDenied);

    EXPECT_EQ(files.InitialOpenPattern(), "/*.qvr");
}

// --- Password setting ------------------------------------------------------------------------

TEST_F(ReportFilesTest, PasswordIsTheSettingWithItsTerminator) {
    const struct {
        const char* settings;
        std::optional<std::string> bytes;
    } cases[] = {
        {kPasswordSetting, kPassword},
        {"# ReportPassword = commented\n  ReportPassword =  Other words  \n",
         std::string("Other words\0", 12)},
        {"ReportPassword =\n", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings);
        WriteSettings(c.settings);
        EXPECT_EQ(ReportPasswordBytes(), c.bytes);
    }
}

}  // namespace
