/*
 * Tests the xml, get, decrypt and encrypt commands by calling their Run functions directly with
 * string streams for standard output and error. Each test gets its own temporary folder, with the
 * data and config environment variables pointed at it, and a RecordingUi installed so that
 * messages the program would show in a window are captured instead. The helpers clear the streams
 * before each call, so every check sees only the latest run. Together the tests cover input
 * encodings, bad and damaged inputs, what an output path may be, and encryption round trips.
 */
#include "app/cli/Commands.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "resources/StringIds.h"

namespace {

namespace fs = std::filesystem;

// A report with CRLF line ends, tabs and the character references &#xE9; and &#x5C;, which the get
// test expects to read back as é and a backslash.
const std::u16string kReport =
    u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<QVR_Version Value=\"2\"/>\r\n"
    u"\t</Report>\r\n\t<Machine DateTime=\"1 2\" Path=\"C:\\Caf&#xE9;&#x5C;\"/>\r\n</_>\r\n\r\n";

// Big-endian UTF-16 without a mark, a byte order EncodeUtf16LE does not produce, for the encoding
// tests.
std::string Utf16BE(std::u16string_view text) {
    std::string bytes;
    for (char16_t c : text) {
        bytes.push_back(static_cast<char>(c >> 8));
        bytes.push_back(static_cast<char>(c & 0xFF));
    }
    return bytes;
}

class CommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id and test name make the folder unique, so different tests or concurrent
        // runs never share files.
        folder = fs::temp_directory_path() /
                 ("quorvane-cli-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
        // Keys and settings of this test only; the settings file beside the test program gives
        // the report password.
        for (const char* name : {"XDG_DATA_HOME", "XDG_CONFIG_HOME"}) {
            // The previous value, or its absence, is saved so TearDown can restore it or unset the
            // variable exactly.
            const char* value = std::getenv(name);
            saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
            setenv(name, folder.c_str(), 1);
        }
        InstallMessageUi(&messages);
    }
    void TearDown() override {
        // The recording UI is removed before the environment is restored and the folder deleted.
        InstallMessageUi(nullptr);
        for (const auto& [name, value] : saved) {
            if (value) {
                setenv(name, value->c_str(), 1);
            } else {
                unsetenv(name);
            }
        }
        fs::remove_all(folder);
    }

    std::string WriteFile(const std::string& name, const std::string& bytes) {
        std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << bytes;
        return path;
    }

    static std::string ReadFile(const std::string& path) {
        std::ifstream file(path, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // An empty output path writes to `out`; `utf16` chooses UTF-16LE behind a mark instead of
    // UTF-8, as the first test checks.
    int Xml(const std::string& file, const std::string& output, bool utf16) {
        out.str("");
        err.str("");
        return RunXmlCommand(TextOutputOptions{file, output, utf16}, out, err);
    }

    int Get(const std::string& file, const std::string& path) {
        out.str("");
        err.str("");
        return RunGetCommand(file, path, out, err);
    }

    int Decrypt(const std::string& file, const std::string& output, bool utf16) {
        out.str("");
        err.str("");
        return RunDecryptCommand(TextOutputOptions{file, output, utf16}, out, err);
    }

    // The encrypt command takes no standard-output stream, so only `err` is cleared.
    int Encrypt(const std::string& file, const std::string& output) {
        err.str("");
        return RunEncryptCommand(file, output, err);
    }

    // Remembers the texts of the messages the program shows.
    class RecordingUi : public MessageUi {
    public:
        // Every message is answered with OK at once, so no test blocks on a question.
        int ShowMessage(WindowHandle, const std::u16string&, const std::u16string& text,
                        unsigned) override {
            texts.push_back(text);
            return kAnswerOk;
        }
        std::vector<std::u16string> texts;
    };

    // Loads the string with that id in the current UI language, for comparison with a recorded
    // message.
    static std::u16string Message(unsigned id) {
        return LoadLocalisedString(ProgramResources(), id, GetUiLanguage());
    }

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
    RecordingUi messages;
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
};

// Converting the program's own UTF-16 output again must give the same bytes: a mark followed by
// the report in UTF-16LE.
TEST_F(CommandsTest, Utf16OutputOfItsOwnOutputIsTheSameBytes) {
    std::string input = WriteFile("in.xml", Utf16ToUtf8(kReport));
    std::string first = (folder / "first.xml").string();
    std::string second = (folder / "second.xml").string();
    ASSERT_EQ(Xml(input, first, true), kExitOk) << err.str();
    ASSERT_EQ(Xml(first, second, true), kExitOk) << err.str();

    std::string bytes = ReadFile(first);
    EXPECT_EQ(bytes, ReadFile(second));
    EXPECT_EQ(bytes, EncodeUtf16LE(u"\xFEFF" + kReport));
}

// UTF-8 with or without a mark, UTF-16LE with or without one and UTF-16BE with one must all print
// the same UTF-8 text on `out`.
TEST_F(CommandsTest, EveryInputEncodingGivesTheSameUtf8) {
    const struct {
        const char* name;
        std::string bytes;
    } inputs[] = {
        {"utf8", Utf16ToUtf8(kReport)},
        {"utf8-bom", "\xEF\xBB\xBF" + Utf16ToUtf8(kReport)},
        {"utf16le-bom", EncodeUtf16LE(u"\xFEFF" + kReport)},
        {"utf16le", EncodeUtf16LE(kReport)},
        {"utf16be-bom", Utf16BE(u"\xFEFF" + kReport)},
    };
    for (const auto& [name, bytes] : inputs) {
        ASSERT_EQ(Xml(WriteFile(name, bytes), "", false), kExitOk) << name << ": " << err.str();
        EXPECT_EQ(out.str(), Utf16ToUtf8(kReport)) << name;
    }
}

// Each bad input is tried with both xml and get: status kExitBadInput, nothing on `out`, and
// exactly one line on `err`, whose only newline is its last character.
TEST_F(CommandsTest, BadInputIsOneLineAndStatus2) {
    fs::create_directories(folder / "a-directory");
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } inputs[] = {
        {"missing", (folder / "missing.xml").string(), "No such file"},
        {"directory", (folder / "a-directory").string(), "it is a folder"},
        {"bad utf8", WriteFile("latin1.xml", "<_ a=\"caf\xE9\"/>"), "neither UTF-8 nor UTF-16"},
        {"odd utf16", WriteFile("odd.xml", std::string("\xFF\xFE<\0_", 5)),
         "neither UTF-8 nor UTF-16"},
        {"binary", WriteFile("binary.bin", std::string("\x89PNG\0\0\0\0", 8)),
         "neither UTF-8 nor UTF-16"},
        {"utf16be without mark", WriteFile("utf16be.xml", Utf16BE(kReport)), "not text"},
        {"utf8 holding a NUL", WriteFile("nul.xml", Utf16ToUtf8(kReport) + std::string("\0x", 2)),
         "not text"},
    };
    for (const auto& [what, path, reason] : inputs) {
        for (bool get : {false, true}) {
            int status = get ? Get(path, "_/a") : Xml(path, "", false);
            EXPECT_EQ(status, kExitBadInput) << what;
            EXPECT_EQ(out.str(), "") << what;
            std::string message = err.str();
            EXPECT_NE(message.find(reason), std::string::npos) << what << ": " << message;
            EXPECT_EQ(message.find('\n'), message.size() - 1) << what << ": " << message;
        }
    }
}

// The input itself, a symbolic link to it and a hard link to it are all refused as outputs, and
// the input's content is unchanged afterwards.
TEST_F(CommandsTest, NeverWritesOverItsInput) {
    const std::string original = Utf16ToUtf8(u"<?xml version=\"1.0\"?><_><a/></_>");
    std::string input = WriteFile("in.xml", original);
    fs::create_symlink(input, folder / "link.xml");
    fs::create_hard_link(input, folder / "hard.xml");
    for (const char* name : {"in.xml", "link.xml", "hard.xml"}) {
        EXPECT_EQ(Xml(input, (folder / name).string(), true), kExitBadInput) << name;
        EXPECT_NE(err.str().find("will not write over"), std::string::npos) << err.str();
    }
    EXPECT_EQ(ReadFile(input), original);
}

// An output in a folder that does not exist, or an output that is itself a folder, fails with
// kExitBadInput.
TEST_F(CommandsTest, UnwritableOutputIsAnError) {
    std::string input = WriteFile("in.xml", Utf16ToUtf8(kReport));
    EXPECT_EQ(Xml(input, (folder / "no-such-folder" / "out.xml").string(), false), kExitBadInput);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_EQ(Xml(input, folder.string(), false), kExitBadInput);
}

// An output is a regular file the user may write, replaced whole, or a name for a new one.
// Anything else is refused and left as it is; a link keeps pointing at the written file.
TEST_F(CommandsTest, OutputReplacesOnlyAWritableRegularFile) {
    std::string input = WriteFile("in.xml", Utf16ToUtf8(kReport));
    fs::create_directory(folder / "targets");
    ASSERT_EQ(mkfifo((folder / "targets" / "fifo").c_str(), 0600), 0);
    // A link to the device, so that a mistake replaces the link and never the device.
    fs::create_symlink("/dev/null", folder / "targets" / "device");
    fs::create_directory(folder / "targets" / "folder");
    WriteFile("targets/read-only", "kept");
    chmod((folder / "targets" / "read-only").c_str(), 0444);
    WriteFile("targets/real", "old");
    fs::create_symlink("real", folder / "targets" / "link");
    // Lists the target folder's names sorted, so each refused write can be checked to have created
    // or removed nothing there.
    auto entries = [&] {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder / "targets")) {
            names.push_back(entry.path().filename().string());
        }
        std::sort(names.begin(), names.end());
        return names;
    };
    const std::vector<std::string> everything = entries();

    const struct {
        const char* name;
        const char* said;  // on standard error, or the program's message when empty
    } refused[] = {
        {"fifo", "not a regular file"},
        {"device", "not a regular file"},
        {"folder", "not a regular file"},
        {"read-only", ""},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.name);
        messages.texts.clear();
        EXPECT_EQ(Xml(input, (folder / "targets" / c.name).string(), false), kExitBadInput);
        // A read-only file is refused through the program's own message, captured by RecordingUi,
        // rather than on standard error.
        if (*c.said) {
            EXPECT_NE(err.str().find(c.said), std::string::npos) << err.str();
        } else {
            ASSERT_EQ(messages.texts.size(), 1u);
            EXPECT_EQ(messages.texts[0], Message(string_id::kSaveAccessDenied));
        }
        EXPECT_EQ(entries(), everything);
    }
    EXPECT_TRUE(fs::is_fifo(folder / "targets" / "fifo"));
    EXPECT_EQ(ReadFile((folder / "targets" / "read-only").string()), "kept");

    // Writing through the link replaces the content of `real`, while the link itself stays a link.
    EXPECT_EQ(Xml(input, (folder / "targets" / "link").string(), false), kExitOk) << err.str();
    EXPECT_TRUE(fs::is_symlink(folder / "targets" / "link"));
    EXPECT_EQ(ReadFile((folder / "targets" / "real").string()), Utf16ToUtf8(kReport));
    EXPECT_EQ(entries(), everything);
}

TEST_F(CommandsTest, GetPrintsTheValueOrAnEmptyLine) {
    std::string input = WriteFile("in.xml", EncodeUtf16LE(u"\xFEFF" + kReport));
    // This file has no XML declaration; get must still succeed and print only an empty line for
    // `_/a/Value`.
    std::string noDocumentElement = WriteFile("bare.xml", "<_ ><a Value=\"1\"/></_>");
    const struct {
        std::string file;
        const char* path;
        const char* printed;
    } cases[] = {
        {input, "_/Report/QVR_Version/Value", "2\n"},
        {input, "_/Machine/DateTime", "1 2\n"},
        {input, "_/Machine/Path", "C:\\Caf\xC3\xA9\\\n"},
        {input, "_/Machine/Missing", "\n"},
        {input, "_/Nothing/Here", "\n"},
        {noDocumentElement, "_/a/Value", "\n"},
    };
    // A missing element or attribute is no error: status kExitOk with an empty line.
    for (const auto& [file, path, printed] : cases) {
        EXPECT_EQ(Get(file, path), kExitOk) << path;
        EXPECT_EQ(out.str(), printed) << path;
    }
}

TEST_F(CommandsTest, EncryptedReportDecryptsToTheSameTextWithoutMark) {
    const std::u16string withoutTime =
        u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<QVR_Version Value=\"2\"/>\r\n"
        u"\t</Report>\r\n</_>\r\n\r\n";
    const struct {
        const char* name;
        std::string bytes;
    } inputs[] = {
        {"utf16-bom.xml", EncodeUtf16LE(u"\xFEFF" + withoutTime)},
        {"utf8.xml", Utf16ToUtf8(withoutTime)},
    };
    for (const auto& [name, bytes] : inputs) {
        std::string qvr = (folder / (std::string(name) + ".qvr")).string();
        ASSERT_EQ(Encrypt(WriteFile(name, bytes), qvr), kExitOk) << name << err.str();
        // The encrypted file holds exactly two bytes per UTF-16 code unit of the text, so no mark
        // is stored, whichever encoding the input had.
        EXPECT_EQ(fs::file_size(qvr), 2 * withoutTime.size()) << name;
        ASSERT_EQ(Decrypt(qvr, "", true), kExitOk) << name << err.str();
        EXPECT_EQ(out.str(), EncodeUtf16LE(withoutTime)) << name;
        // get reads the encrypted report directly, without a separate decrypt step.
        EXPECT_EQ(Get(qvr, "_/Report/QVR_Version/Value"), kExitOk);
        EXPECT_EQ(out.str(), "2\n");
    }
    // Neither encryption nor decryption may show any message, for either input.
    EXPECT_TRUE(messages.texts.empty());
}

TEST_F(CommandsTest, DecryptShowsTheReadTimeInTheUiLanguage) {
    const std::string report =
        "<?xml version=\"1.0\"?><_ ><Report ><Report_Time Value=\"stored\"/>"
        "<QVR_Version Value=\"2\"/></Report><Machine DateTime=\"31229462 2038325248\"/></_>";
    std::string qvr = (folder / "r.qvr").string();
    ASSERT_EQ(Encrypt(WriteFile("in.xml", report), qvr), kExitOk) << err.str();

    std::uint16_t language = GetUiLanguage();
    OverrideUiLanguage(kUiGerman);
    int status = Get(qvr, "_/Report/Report_Time/Value");
    // The language is restored before the status is asserted, so a failing assertion cannot leave
    // German in place for later tests.
    OverrideUiLanguage(language);
    ASSERT_EQ(status, kExitOk) << err.str();
    // 2026-01-15 12:00 UTC is the 15th of January in every time zone.
    EXPECT_EQ(out.str().rfind("15. Januar 2026 ", 0), 0u) << out.str();
}

TEST_F(CommandsTest, EncryptRefusesOtherVersionsAndItsInput) {
    std::string version3 = WriteFile(
        "v3.xml", "<?xml version=\"1.0\"?><_ ><Report ><QVR_Version Value=\"3\"/></Report></_>");
    std::string qvr = (folder / "v3.qvr").string();
    // A report of another QVR version is refused with the incorrect-format message, and no output
    // file is created.
    EXPECT_EQ(Encrypt(version3, qvr), kExitBadInput);
    ASSERT_EQ(messages.texts.size(), 1u);
    EXPECT_EQ(messages.texts[0], Message(string_id::kOpenIncorrectFormat));
    EXPECT_FALSE(fs::exists(qvr)) << "nothing written";

    std::string input = WriteFile("in.xml", Utf16ToUtf8(kReport));
    // Encrypt refuses the same path for input and output, with the wording the xml command uses.
    EXPECT_EQ(Encrypt(input, input), kExitBadInput);
    EXPECT_NE(err.str().find("will not write over"), std::string::npos);
    EXPECT_EQ(Encrypt(input, (folder / "missing" / "out.qvr").string()), kExitBadInput);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    // After every refusal, no path containing .qvr may remain in the folder.
    std::vector<std::string> left;
    for (const auto& entry : fs::directory_iterator(folder))
        left.push_back(entry.path().string());
    EXPECT_EQ(std::count_if(
                  left.begin(), left.end(),
                  [](const std::string& path) { return path.find(".qvr") != std::string::npos; }),
              0)
        << "no partial output left behind";
}

TEST_F(CommandsTest, DamagedReportFilesShowTheProgramsMessage) {
    const struct {
        const char* name;
        std::string bytes;
        unsigned message;
    } files[] = {
        {"empty.qvr", "", string_id::kOpenCorrupted},
        {"three.qvr", "abc", string_id::kOpenCorrupted},
        {"foreign.qvr", std::string("\xBC\xFA\0\0", 4), string_id::kOpenIncorrectFormat},
        {"plain.qvr", Utf16ToUtf8(kReport), string_id::kOpenCorrupted},
    };
    for (const auto& [name, bytes, message] : files) {
        messages.texts.clear();
        std::string path = WriteFile(name, bytes);
        // Each damaged file goes to both decrypt and xml, so two messages are expected, and
        // nothing may appear on standard error.
        EXPECT_EQ(Decrypt(path, "", false), kExitBadInput) << name;
        EXPECT_EQ(Xml(path, "", false), kExitBadInput) << name;
        EXPECT_EQ(out.str(), "") << name;
        EXPECT_EQ(err.str(), "") << name << ": the message box said it already";
        ASSERT_EQ(messages.texts.size(), 2u) << name;
        // Only the first message, the one from decrypt, is compared with the expected id.
        EXPECT_EQ(messages.texts[0], Message(message)) << name;
    }
    // A missing file is reported on standard error instead of in a message.
    EXPECT_EQ(Decrypt((folder / "missing.qvr").string(), "", false), kExitBadInput);
    EXPECT_NE(err.str().find("No such file"), std::string::npos) << err.str();
}

}  // namespace
