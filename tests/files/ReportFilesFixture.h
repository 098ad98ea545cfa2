/*
 * Helpers and a gtest fixture for report-file tests. They build report XML in the writer's layout,
 * its UTF-16LE and RC4-encrypted bytes, and file-time values; they also read and write files and
 * parse default file names. RecordingMessageUi and FakeDialogs replace message boxes and file
 * dialogs and record what they were asked. ReportFilesFixture points HOME, the XDG folders and
 * QUORVANE_CONFIG into a temporary folder, writes a settings file holding the report password,
 * forces English and installs the recorder, then undoes the global parts in TearDown. Tests pass a
 * result through Shown to have its failure message recorded, then check it.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "files/CEncryptDecrypt.h"
#include "files/ReportFiles.h"
#include "files/ReportPassword.h"
#include "localisation/Localisation.h"
#include "localisation/MessageUi.h"
#include "report/NXmlParser.h"
#include "report/Node.h"
#include "tests/support/ScopedVariables.h"
#include "tests/support/TemporaryFolder.h"

// What the report-file tests of every system share: report texts, their encryption, files and
// a fixture of the test's own folders and settings.
namespace report_files_test {

namespace fs = std::filesystem;

// These are the same 19 bytes as in the encryption tests, NUL included; Transformed uses them by
// default.
inline const std::string kPassword("Brisk Lantern Mill\0", 19);
inline constexpr const char* kPasswordSetting = "ReportPassword = Brisk Lantern Mill\n";
// A handle value that the message checks compare with each message's owner.
inline const WindowHandle kOwner = reinterpret_cast<WindowHandle>(0x5150);

// Message ids as the resource scripts number them.
inline constexpr unsigned kAccessDenied = 136;
inline constexpr unsigned kProductTitle = 143;
inline constexpr unsigned kNoSpace = 174;
inline constexpr unsigned kIncorrectFormat = 182;
inline constexpr unsigned kCorrupted = 183;

// The ciphertext of "<?xml" in UTF-16LE, as every copy of the program writes it.
inline constexpr const char* kEncryptedDeclaration = "2d2414a697cea3df0da2";

// A slash-separated path from the root element _ through Report and Report_Time to its Value
// attribute, matching ReportText's layout.
inline constexpr std::u16string_view kReportTimePath = u"_/Report/Report_Time/Value";

inline std::string Hex(std::string_view bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string hex;
    for (char c : bytes) {
        // The cast comes first, because a signed char above 0x7F would shift to a negative index
        // outside kDigits.
        auto b = static_cast<unsigned char>(c);
        hex.push_back(kDigits[b >> 4]);
        hex.push_back(kDigits[b & 0xF]);
    }
    return hex;
}

inline std::string Utf16LE(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c & 0xFF));
        bytes.push_back(static_cast<char>(c >> 8));
    }
    return bytes;
}

inline std::u16string Ascii(std::string_view text) {
    return std::u16string(text.begin(), text.end());
}

// RC4 both ways: the bytes under `password`, as a fresh object transforms them.
inline std::string Transformed(std::string bytes, const std::string& password = kPassword) {
    // EncryptBuffer refuses a zero length, which would fail the EXPECT below, so empty input is
    // returned unchanged.
    if (bytes.empty()) {
        return bytes;
    }
    CEncryptDecrypt crypt(kReportKeyContainer);
    // EXPECT is used rather than ASSERT because gtest's ASSERT macros only work in functions
    // returning void.
    EXPECT_TRUE(crypt.EncryptBuffer(reinterpret_cast<unsigned char*>(bytes.data()),
                                    static_cast<std::uint32_t>(bytes.size()),
                                    reinterpret_cast<const unsigned char*>(password.data()),
                                    static_cast<std::uint32_t>(password.size())));
    return bytes;
}

inline std::string EncryptedText(std::u16string_view text) {
    return Transformed(Utf16LE(text));
}

// A report laid out as the writer lays it out, with the parts the reader looks at. A missing
// version or DateTime leaves that element or attribute out.
inline std::u16string ReportText(std::optional<std::u16string_view> version = u"2",
                                 std::optional<std::u16string_view> dateTime = std::nullopt,
                                 std::u16string_view reportTime = u"Stored time") {
    // Lines end in CRLF and are tab-indented. Report_Time always appears, and QVR_Version only
    // when a version is given.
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

inline std::u16string ValueAt(const std::u16string& text, std::u16string_view path) {
    NXmlParser parser;
    parser.Parse(text);
    // The lookup starts at the document element, so paths begin with its name, as kReportTimePath
    // does.
    return Node::GetValueByPath(parser.GetDocumentElement(), path);
}

constexpr std::int64_t FileTimeOf(std::int64_t unixSeconds) {
    // FILETIME counts 100-nanosecond ticks from the Windows epoch, 11,644,473,600 seconds before
    // the Unix epoch, so Unix time 0 becomes 116,444,736,000,000,000.
    return (unixSeconds + 11'644'473'600) * 10'000'000;
}

inline constexpr std::int64_t k2026Jan15Noon =
    FileTimeOf(1'768'478'400);  // 2026-01-15 12:00:00 UTC
inline constexpr std::int64_t k2026Jul15Noon =
    FileTimeOf(1'784'116'800);  // 2026-07-15 12:00:00 UTC

// DateTime as the scan stores it: high and low halves of the FILETIME as signed decimals.
inline std::u16string RawOf(std::int64_t fileTime) {
    // Each half is cast to int32_t, so a half with its top bit set prints negative: 0x180000000
    // gives "1 -2147483648".
    auto bits = static_cast<std::uint64_t>(fileTime);
    char text[32];
    std::snprintf(text, sizeof text, "%d %d", static_cast<std::int32_t>(bits >> 32),
                  static_cast<std::int32_t>(bits & 0xFFFFFFFFu));
    return Ascii(text);
}

inline void WriteBytes(const fs::path& path, std::string_view bytes) {
    // trunc replaces earlier content. A failed ASSERT here returns only from this helper, so the
    // calling test goes on.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    ASSERT_TRUE(file.good()) << path;
}

inline std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

inline std::set<std::string> Entries(const fs::path& folder) {
    std::set<std::string> names;
    // Gives names only, not recursive, sorted by the set; this iterator throws if the folder is
    // missing.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        names.insert(entry.path().filename().string());
    }
    return names;
}

// The time stamp of a default file name QVR_<computer>_<YYYY-MM-DD-HH-MM-SS>.qvr; nothing
// when the name has another form.
inline std::optional<std::string> DefaultNameStamp(const std::string& name) {
    constexpr std::string_view kPrefix = "QVR_";
    constexpr std::string_view kSuffix = ".qvr";
    constexpr std::string_view kStampForm = "dddd-dd-dd-dd-dd-dd";
    // The 2 is the underscore before the stamp plus at least one computer character: "QVR__" +
    // stamp + ".qvr" is 28 characters, one short of the 29 needed.
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix) ||
        name.size() < kPrefix.size() + 2 + kStampForm.size() + kSuffix.size()) {
        return std::nullopt;
    }
    const std::size_t stampStart = name.size() - kSuffix.size() - kStampForm.size();
    // The computer name is everything between the prefix and the underscore before the stamp, so
    // it may itself contain underscores.
    const std::string computer = name.substr(kPrefix.size(), stampStart - 1 - kPrefix.size());
    if (name[stampStart - 1] != '_' || computer.find('/') != std::string::npos) {
        return std::nullopt;
    }
    const std::string stamp = name.substr(stampStart, kStampForm.size());
    // Each position must match kStampForm: a digit where it has 'd', a hyphen elsewhere. So
    // 1234-56-78-90-12-34 passes, while a slash or letter anywhere fails.
    for (std::size_t i = 0; i < stamp.size(); ++i) {
        bool digit = stamp[i] >= '0' && stamp[i] <= '9';
        if (kStampForm[i] == 'd' ? !digit : stamp[i] != '-') {
            return std::nullopt;
        }
    }
    return stamp;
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
        // Records the call and answers kAnswerOk, so code waiting for a reply carries on.
        shown.push_back({owner, caption, text, style});
        return kAnswerOk;
    }
    std::vector<Message> shown;
};

// Both questions return the same preset answer, and leaving it empty returns no path. The owner of
// the last question and every initial path are kept.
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
// recorded instead of shown; the environment and UI language are put back afterwards.
class ReportFilesFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(temporary.Path().empty());
        root_ = temporary.Path();
        home_ = root_ / "home";
        fs::create_directories(home_);
        fs::create_directories(root_ / "config");
        variables.Set("HOME", home_.string());
        variables.Set("XDG_DATA_HOME", (root_ / "data").string());
        variables.Set("XDG_CONFIG_HOME", (root_ / "config").string());
        // The settings file is redirected before the password setting is written to it, so the
        // program under test reads that setting.
        variables.Set("QUORVANE_CONFIG", (root_ / "quorvane.conf").string());
        WriteSettings(kPasswordSetting);
        savedLanguage_ = GetUiLanguage();
        OverrideUiLanguage(kUiEnglish);
        InstallMessageUi(&messages_);
    }

    void TearDown() override {
        // Uninstalling leaves no global pointer to this fixture's recorder after the test.
        InstallMessageUi(nullptr);
        OverrideUiLanguage(savedLanguage_);
    }

    void WriteSettings(std::string_view text) { WriteBytes(root_ / "quorvane.conf", text); }

    fs::path Documents() const { return home_ / "Documents"; }
    fs::path ReportsFolder() const { return Documents() / "Veltrona" / "Quorvane" / "Reports"; }

    void ExpectOnlyMessage(unsigned id) {
        // The count is asserted first, so front() is read only when exactly one message was shown.
        // Its text and caption must equal the localised strings for id and for the product title.
        ASSERT_EQ(messages_.shown.size(), 1u);
        const RecordingMessageUi::Message& message = messages_.shown.front();
        EXPECT_FALSE(message.text.empty());
        EXPECT_EQ(message.text, LoadLocalisedString(ProgramResources(), id));
        EXPECT_EQ(message.caption, LoadLocalisedString(ProgramResources(), kProductTitle));
        EXPECT_EQ(message.style, kMessageIconError);
        EXPECT_EQ(message.owner, kOwner);
    }

    // Plays the desktop program's part: a failure's message is shown, owned by the window. The
    // result is kept, for its failure in words.
    ReportFileResult Shown(ReportFileResult result) {
        ShowReportFileFailure(kOwner, result);
        last_ = result;
        return result;
    }

    void ExpectNoMessage() {
        // gtest streams the message only when the expectation fails, so front() is read only when
        // the list is not empty.
        EXPECT_TRUE(messages_.shown.empty())
            << "shown: " << Utf16ToUtf8(messages_.shown.front().text);
    }

    TemporaryFolder temporary{"quorvane-files"};
    ScopedVariables variables;
    fs::path root_;
    fs::path home_;
    RecordingMessageUi messages_;
    std::u16string report_;
    ReportFileResult last_;

private:
    std::uint16_t savedLanguage_ = kUiEnglish;
};

}  // namespace report_files_test
