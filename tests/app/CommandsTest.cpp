#include "app/cli/Commands.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "report/TextEncoding.h"

namespace {

namespace fs = std::filesystem;

const std::u16string kReport =
    u"<?xml version=\"1.0\"?>\r\n<_ >\r\n\t<Report >\r\n\t\t<QVR_Version Value=\"2\"/>\r\n"
    u"\t</Report>\r\n\t<Machine DateTime=\"1 2\" Path=\"C:\\Caf&#xE9;&#x5C;\"/>\r\n</_>\r\n\r\n";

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
        folder = fs::temp_directory_path() /
                 ("quorvane-cli-test-" + std::to_string(::getpid()) + "-" +
                  ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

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

    fs::path folder;
    std::ostringstream out;
    std::ostringstream err;
};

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

TEST_F(CommandsTest, BadInputIsOneLineAndStatus2) {
    fs::create_directories(folder / "a-directory");
    const struct {
        const char* what;
        std::string path;
        const char* reason;
    } inputs[] = {
        {"missing", (folder / "missing.xml").string(), "No such file"},
        {"directory", (folder / "a-directory").string(), "Is a directory"},
        {"bad utf8", WriteFile("latin1.xml", "<_ a=\"caf\xE9\"/>"), "neither UTF-8 nor UTF-16"},
        {"odd utf16", WriteFile("odd.xml", "\xFF\xFE<\0_"), "neither UTF-8 nor UTF-16"},
        {"binary", WriteFile("binary.bin", std::string("\x89PNG\0\0\0\0", 8)),
         "neither UTF-8 nor UTF-16"},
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

TEST_F(CommandsTest, UnwritableOutputIsAnError) {
    std::string input = WriteFile("in.xml", Utf16ToUtf8(kReport));
    EXPECT_EQ(Xml(input, (folder / "no-such-folder" / "out.xml").string(), false), kExitBadInput);
    EXPECT_NE(err.str().find("cannot write"), std::string::npos) << err.str();
    EXPECT_EQ(Xml(input, folder.string(), false), kExitBadInput);
}

TEST_F(CommandsTest, GetPrintsTheValueOrAnEmptyLine) {
    std::string input = WriteFile("in.xml", EncodeUtf16LE(u"\xFEFF" + kReport));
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
    for (const auto& [file, path, printed] : cases) {
        EXPECT_EQ(Get(file, path), kExitOk) << path;
        EXPECT_EQ(out.str(), printed) << path;
    }
}

}  // namespace
