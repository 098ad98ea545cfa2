/*
 * Tests ReportFiles, which saves, opens and edits the report text held in the fixture's report_.
 * The fixture also supplies the scratch folder root_, the shown messages in messages_ and the last
 * failure text in last_. The saving tests check that a file holds exactly the transformed UTF-16LE
 * text, that repeated saves give equal bytes, that no temporary files are left behind, and that a
 * taken default name falls to the next free numbered name, even for threads racing for it. The
 * opening tests check which message each bad file brings and that report_ is kept. Timestamp,
 * header-value and password helpers are tested on their own.
 */
#include "files/ReportFiles.h"

#include <gtest/gtest.h>

#include <optional>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "base/TextEncoding.h"
#include "localisation/ReportTime.h"
#include "report/Escaping.h"
#include "resources/ResourceModule.h"
#include "tests/files/ReportFilesFixture.h"

namespace {

using namespace report_files_test;

using ReportFilesTest = ReportFilesFixture;

// --- Saving -------------------------------------------------------------------------------

TEST_F(ReportFilesTest, SavedFileIsTheTextEncryptedTwoBytesPerCodeUnit) {
    // Each case is saved through a fresh ReportFiles, so every file reflects only that case's
    // text, including the empty one and one whose first code unit is a byte-order mark.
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
    // A folder of its own, so that the final listing holds only the files these cases wrote.
    const fs::path folder = root_ / "saved";
    fs::create_directories(folder);
    std::set<std::string> written;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // ReportFiles is constructed on report_, so the case's text must be in place before the
        // object is made.
        report_ = c.text;
        ReportFiles files(report_, kOwner);
        const fs::path path = folder / (std::string(c.name) + ".qvr");
        ASSERT_TRUE(Shown(files.WriteReportFile(path.string()))) << last_.failure;
        written.insert(path.filename().string());

        const std::string bytes = ReadBytes(path);
        // Two bytes per UTF-16 code unit and nothing more: no byte-order mark or terminator is
        // added. "x" gives 2 bytes and the empty text gives 0, while the emoji, a surrogate pair,
        // counts as two units and so 4 bytes.
        EXPECT_EQ(bytes.size(), 2 * c.text.size());
        // Undoing the transform must give back the plain little-endian encoding of the text, byte
        // for byte.
        EXPECT_EQ(Transformed(bytes), Utf16LE(c.text));
        if (c.text.starts_with(u"<?xml")) {
            // The first 10 bytes are the five code units of "<?xml", so every report starting with
            // a declaration begins with the same fixed encrypted bytes.
            EXPECT_EQ(Hex(bytes.substr(0, 10)), kEncryptedDeclaration);
        }
        // Saving must leave the held text as it was, byte-order mark included.
        EXPECT_EQ(report_, c.text);
        ExpectNoMessage();
    }
    // Nothing of the temporary files is left beside the reports.
    EXPECT_EQ(Entries(folder), written);
}

// Output depends only on the text: two saves to different paths, and a later overwrite of an
// existing file, must all give equal bytes.
TEST_F(ReportFilesTest, SavingTheSameTextTwiceGivesTheSameBytes) {
    report_ = ReportText(u"2", RawOf(k2026Jan15Noon));
    ReportFiles files(report_, kOwner);
    const fs::path first = root_ / "first.qvr";
    const fs::path second = root_ / "second.qvr";
    ASSERT_TRUE(Shown(files.WriteReportFile(first.string())));
    ASSERT_TRUE(Shown(files.WriteReportFile(second.string())));
    const std::string bytes = ReadBytes(first);
    EXPECT_EQ(ReadBytes(second), bytes);
    // Writing over a file that already exists must give the same bytes as writing a new one.
    ASSERT_TRUE(Shown(files.WriteReportFile(first.string())));
    EXPECT_EQ(ReadBytes(first), bytes);
}

// A directory at the target path must make the save fail without touching the directory or its
// contents.
TEST_F(ReportFilesTest, SaveOntoAFolderFailsAndLeavesIt) {
    const fs::path folder = root_ / "taken";
    fs::create_directories(folder);
    WriteBytes(folder / "inside.txt", "kept");
    report_ = ReportText();
    ReportFiles files(report_, kOwner);

    EXPECT_FALSE(Shown(files.WriteReportFile(folder.string())));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_EQ(ReadBytes(folder / "inside.txt"), "kept");
    EXPECT_EQ(Entries(folder), std::set<std::string>{"inside.txt"});
    // Any temporary file named after the target must be gone from the parent folder as well.
    for (const std::string& name : Entries(root_)) {
        EXPECT_FALSE(name.starts_with("taken.")) << "left behind: " << name;
    }
    // This failure is shown as access denied, and as that one message only.
    ExpectOnlyMessage(kAccessDenied);
}

// A missing parent folder is neither created nor shown to the user; only last_ records why the
// save failed.
TEST_F(ReportFilesTest, SaveIntoAMissingFolderFailsWithoutAMessage) {
    report_ = ReportText();
    ReportFiles files(report_, kOwner);
    EXPECT_FALSE(Shown(files.WriteReportFile((root_ / "missing" / "report.qvr").string())));
    EXPECT_FALSE(fs::exists(root_ / "missing"));
    EXPECT_FALSE(last_.failure.empty());
    ExpectNoMessage();
}

// Reports saved under a default name in the same second each keep a file of their own.
TEST_F(ReportFilesTest, ADefaultNameThatIsTakenGivesTheNextFreeOne) {
    // Base name and expected names follow the default pattern; the numbered suffix goes between
    // the stem and ".qvr".
    const fs::path folder = root_ / "reports";
    fs::create_directories(folder);
    const std::string stem = "QVR_HOST_2026-12-13-04-10-08";
    const struct {
        const char* name;
        std::set<std::string> taken;  // by earlier reports, which hold their own names
        const char* expected;
    } cases[] = {
        {"name free", {}, "QVR_HOST_2026-12-13-04-10-08.qvr"},
        {"name taken", {".qvr"}, "QVR_HOST_2026-12-13-04-10-08-2.qvr"},
        {"two taken", {".qvr", "-2.qvr"}, "QVR_HOST_2026-12-13-04-10-08-3.qvr"},
        {"a gap is used", {".qvr", "-3.qvr"}, "QVR_HOST_2026-12-13-04-10-08-2.qvr"},
        {"taken by a folder", {"/"}, "QVR_HOST_2026-12-13-04-10-08-2.qvr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from an empty folder, so names taken in one case do not leak into the
        // next.
        fs::remove_all(folder);
        fs::create_directories(folder);
        std::set<std::string> expectedEntries = {c.expected};
        for (const std::string& suffix : c.taken) {
            // "/" marks the base name as taken by a directory rather than by a file.
            if (suffix == "/") {
                fs::create_directory(folder / (stem + ".qvr"));
                expectedEntries.insert(stem + ".qvr");
                continue;
            }
            WriteBytes(folder / (stem + suffix), "earlier report " + suffix);
            expectedEntries.insert(stem + suffix);
        }
        report_ = ReportText();
        ReportFiles files(report_, kOwner);
        // WriteNewReportFile takes the path by reference and leaves in it the name it actually
        // used.
        std::string path = (folder / (stem + ".qvr")).string();
        ASSERT_TRUE(Shown(files.WriteNewReportFile(path))) << last_.failure;
        EXPECT_EQ(path, (folder / c.expected).string());
        EXPECT_EQ(Transformed(ReadBytes(path)), Utf16LE(report_));
        for (const std::string& suffix : c.taken) {
            if (suffix != "/") {
                // Files already present are never overwritten: each earlier report keeps its own
                // bytes.
                EXPECT_EQ(ReadBytes(folder / (stem + suffix)), "earlier report " + suffix);
            }
        }
        EXPECT_EQ(Entries(folder), expectedEntries);
        ExpectNoMessage();
    }
}

// Six threads save different reports under one base name at once; each must end up with its own
// numbered file holding its own text.
TEST_F(ReportFilesTest, SavesRacingForOneDefaultNameEachGetAFileOfTheirOwn) {
    const fs::path folder = root_ / "reports";
    fs::create_directories(folder);
    const std::string first = (folder / "QVR_HOST_2026-12-13-04-10-08.qvr").string();
    constexpr int kSaves = 6;
    std::vector<std::u16string> reports;
    for (int i = 0; i < kSaves; ++i) {
        // The reports differ in content, so a file written by one thread and claimed by another
        // would show up as a text mismatch.
        reports.push_back(ReportText(u"2", std::nullopt, Ascii("save " + std::to_string(i))));
    }
    std::vector<std::string> paths(kSaves);
    std::vector<std::thread> saves;
    for (int i = 0; i < kSaves; ++i) {
        // i is captured by value because the loop variable changes before the thread runs.
        saves.emplace_back([&, i] {
            ReportFiles files(reports[i], kOwner);
            std::string path = first;
            if (Shown(files.WriteNewReportFile(path))) {
                paths[i] = path;
            }
        });
    }
    for (std::thread& save : saves) {
        save.join();
    }
    std::set<std::string> distinct(paths.begin(), paths.end());
    // A failed save leaves its paths entry empty, so six distinct, non-empty names mean every save
    // succeeded with a name of its own.
    EXPECT_EQ(distinct.size(), static_cast<std::size_t>(kSaves));
    EXPECT_EQ(distinct.count(""), 0u);
    for (int i = 0; i < kSaves; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Transformed(ReadBytes(paths[i])), Utf16LE(reports[i]));
    }
    // Exactly six entries means no temporary files are left over from the race.
    EXPECT_EQ(Entries(folder).size(), static_cast<std::size_t>(kSaves));
}

// --- Opening ------------------------------------------------------------------------------

TEST_F(ReportFilesTest, OpenRefusesDamagedAndForeignFiles) {
    // Files starting with these four bytes are reported as being in an incorrect format, not as
    // corrupted; a file shorter than four bytes is never checked against them.
    const std::string signature("\xBC\xFA\x00\x00", 4);
    // Files that cannot be decrypted, or whose text does not start with a declaration, are
    // corrupted. Decrypted text with an unreadable structure or a version other than "2" is in an
    // incorrect format.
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
    // For every case the current report must survive, a failure text must be recorded and exactly
    // the expected message must be shown.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = root_ / "refused.qvr";
        WriteBytes(path, c.bytes);
        report_ = u"the current report";
        // Messages from earlier cases are cleared, because the fixture keeps them across the loop.
        messages_.shown.clear();
        ReportFiles files(report_, kOwner);

        EXPECT_FALSE(Shown(files.ReadReportFile(path.string())));
        EXPECT_EQ(report_, u"the current report");
        EXPECT_FALSE(last_.failure.empty());
        ExpectOnlyMessage(c.message);
    }
}

// The cause decides the message: a missing file shows nothing, while a folder of that name shows
// access denied.
TEST_F(ReportFilesTest, OpenOfAPathThatIsNoFileShowsByCause) {
    fs::create_directories(root_ / "folder.qvr");
    const struct {
        const char* name;
        fs::path path;
        // nullopt means no message at all is expected.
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
        EXPECT_FALSE(Shown(files.ReadReportFile(c.path.string())));
        EXPECT_EQ(report_, u"the current report");
        if (c.message) {
            ExpectOnlyMessage(*c.message);
        } else {
            ExpectNoMessage();
        }
    }
}

// With an empty password setting the file cannot be decrypted, so it is reported as corrupted and
// the held report is kept.
TEST_F(ReportFilesTest, OpenWithoutThePasswordSettingCallsTheFileCorrupted) {
    const fs::path path = root_ / "report.qvr";
    WriteBytes(path, EncryptedText(ReportText()));
    WriteSettings("ReportPassword =\n");
    report_ = u"the current report";
    ReportFiles files(report_, kOwner);
    EXPECT_FALSE(Shown(files.ReadReportFile(path.string())));
    EXPECT_EQ(report_, u"the current report");
    ExpectOnlyMessage(kCorrupted);
}

// The message text is loaded from the program resources in the current UI language.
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
    // Guards the test: if both languages gave the same text, it would pass without the language
    // ever being switched.
    ASSERT_NE(cases[1].text, cases[0].text);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.language);
        ASSERT_TRUE(OverrideUiLanguage(c.language));
        messages_.shown.clear();
        ReportFiles files(report_, kOwner);
        EXPECT_FALSE(Shown(files.ReadReportFile(path.string())));
        ExpectOnlyMessage(kCorrupted);
        ASSERT_EQ(messages_.shown.size(), 1u);
        EXPECT_EQ(messages_.shown.front().text, c.text);
    }
}

// Each case is a file form that must open without a message, and report_ must afterwards hold the
// expected text.
TEST_F(ReportFilesTest, OpenAcceptsEveryFormTheWritersProduce) {
    std::u16string withoutReportTime = ReportText(u"2", RawOf(k2026Jul15Noon));
    // Cuts the Report_Time line out; the cut length assumes the line reads exactly like the
    // literal below.
    withoutReportTime.erase(
        withoutReportTime.find(u"\t\t<Report_Time"),
        std::u16string_view(u"\t\t<Report_Time Value=\"Stored time\"/>\r\n").size());
    // A single NUL code unit; the text read stops at the first one, so anything after it is
    // dropped.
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
    // A fresh ReportFiles per case, always starting from a different current report so that a read
    // which changed nothing would fail.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = root_ / "accepted.qvr";
        WriteBytes(path, c.bytes);
        report_ = u"the current report";
        ReportFiles files(report_, kOwner);
        EXPECT_TRUE(Shown(files.ReadReportFile(path.string()))) << last_.failure;
        EXPECT_EQ(report_, c.expected);
        EXPECT_TRUE(last_.failure.empty());
        ExpectNoMessage();
    }
}

// When the stored date-time cannot be parsed, or is missing, the text is taken exactly as stored,
// with no Report_Time value replaced.
TEST_F(ReportFilesTest, OpenKeepsTheStoredReportTimeWithoutAUsableDateTime) {
    // No date-time, an empty one, a non-number, one number, three numbers, a doubled blank, a high
    // half above the 32-bit range and a low half below the signed 32-bit minimum.
    const std::optional<std::u16string_view> dateTimes[] = {
        std::nullopt, u"", u"abc", u"1", u"1 2 3", u"1  2", u"4294967296 0", u"0 -2147483649",
    };
    for (const auto& dateTime : dateTimes) {
        SCOPED_TRACE(dateTime ? Utf16ToUtf8(*dateTime) : "(none)");
        const fs::path path = root_ / "untimed.qvr";
        WriteBytes(path, EncryptedText(ReportText(u"2", dateTime)));
        ReportFiles files(report_, kOwner);
        EXPECT_TRUE(Shown(files.ReadReportFile(path.string()))) << last_.failure;
        EXPECT_EQ(report_, ReportText(u"2", dateTime));
        ExpectNoMessage();
    }
}

// Takes two decimal signed 32-bit numbers joined by one space: the first becomes the high 32 bits
// and the second is used as the unsigned low 32 bits. For "31245120 -1502363648", the low half is
// -1502363648 + 4294967296 = 2792603648, which is added to 31245120 << 32.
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
    // Refused: blanks anywhere but a single separator, a tab, a sign with no digits, values
    // outside the signed 32-bit range, hex and trailing letters.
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
        {"a quote left open before the element", u"Report_Time", u"new",
         u"<ForSupport Value=\"No/><Report_Time Value=\"old\"/>",
         u"<ForSupport Value=\"No/><Report_Time Value=\"old\"/>"},
    };
    // Each case runs on its own copy, so when no element matches, or a quote left open hides it,
    // the text must come back unchanged.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::u16string text(c.before);
        // A static member, editing the text in place.
        ReportFiles::SetHeaderValue(c.element, c.value, text);
        EXPECT_EQ(text, c.after);
    }
}

// Values full of quotes, angle brackets and other element names are set twice over, and the
// document must still parse with each value read back exactly.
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
        // A neighbouring element that was not set must keep its value.
        EXPECT_EQ(ValueAt(text, u"_/Report/ForSupport/Value"), u"False");
        // The version element must still be found after all the edits.
        EXPECT_TRUE(ReportFiles::HasSupportedVersion(text));
    }
}

// --- Password setting ------------------------------------------------------------------------

TEST_F(ReportFilesTest, PasswordIsTheSettingWithItsTerminator) {
    // The setting value is trimmed, commented lines are skipped and a NUL terminator is added, so
    // "Other words" gives 12 bytes; an empty value gives no password at all.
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
