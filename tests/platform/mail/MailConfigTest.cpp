/*
 * Tests parsing and locating the user's mail settings. ParseMailConfig turns INI-style text into a
 * MailConfig whose MailSetting reads keys of the [Mail] section and whose profiles list the
 * [Profile name] sections in file order. MailConfigPath picks the file from XDG_CONFIG_HOME or
 * HOME, and ReadMailConfig parses that file. The tests that change those variables or write the
 * file hold a MailTestHome while they run.
 */
#include "platform/mail/MailConfig.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>

#include "tests/platform/mail/MailTestHome.h"

namespace {

TEST(MailConfigTest, MailSectionSettingsAreFoundWithoutRegardToCase) {
    const struct {
        const char* name;
        const char* text;
        std::optional<std::string> mapi;
    } cases[] = {
        {"plain", "[Mail]\nMAPI=1\n", "1"},
        {"blanks and CR LF", "  [ mail ]  \r\n  mapi  =  1  \r\n", "1"},
        {"zero", "[MAIL]\nMapi = 0\n", "0"},
        {"empty value", "[Mail]\nMAPI =\n", ""},
        {"first of two", "[Mail]\nMAPI = 1\nMAPI = 0\n", "1"},
        {"in another section", "[Other]\nMAPI = 1\n", std::nullopt},
        {"in a profile", "[Profile Mail]\nMAPI = 1\n", std::nullopt},
        {"before any section", "MAPI = 1\n[Mail]\n", std::nullopt},
        {"commented out", "[Mail]\n; MAPI = 1\n# MAPI = 1\n", std::nullopt},
        {"no file content", "", std::nullopt},
        {"last line without newline", "[Mail]\nMAPI = 1", "1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Section and key names match in any case and with blanks around them, and the first value
        // wins. Commented lines, other sections and keys before any section are not seen. An empty
        // value is an empty string, not nullopt.
        EXPECT_EQ(ParseMailConfig(c.text).MailSetting("MAPI"), c.mapi);
    }
}

TEST(MailConfigTest, ProfilesKeepFileOrderAndTheirFirstSection) {
    // The second [Profile Work] is dropped, the nameless profile is skipped and the blanks around
    // a name are trimmed, which leaves three profiles.
    MailConfig config = ParseMailConfig(
        "[Mail]\nMAPI = 1\n"
        "[Profile Work]\nurl = smtp://mail.example.com:587\nUSER = ann\nfrom = ann@example.com\n"
        "[profile Home]\nUrl=smtps://home.example.net\ncolour = blue\n"
        "[Profile Work]\nurl = smtp://other.example.com\n"
        "[Profile ]\nurl = smtp://nameless.example.com\n"
        "[Profile  Spaced Name  ]\nurl = smtp://s.example.com\n");
    ASSERT_EQ(config.profiles.size(), 3u);

    EXPECT_EQ(config.profiles[0].name, "Work");
    EXPECT_EQ(config.profiles[0].url, "smtp://mail.example.com:587");
    EXPECT_EQ(config.profiles[0].user, "ann");
    EXPECT_EQ(config.profiles[0].from, "ann@example.com");

    EXPECT_EQ(config.profiles[1].name, "Home");
    EXPECT_EQ(config.profiles[1].url, "smtps://home.example.net");
    // Keys a profile lacks read as empty strings, and unknown keys such as colour are ignored.
    EXPECT_EQ(config.profiles[1].user, "");
    EXPECT_EQ(config.profiles[1].from, "");

    EXPECT_EQ(config.profiles[2].name, "Spaced Name");

    ASSERT_NE(config.FindProfile("Home"), nullptr);
    EXPECT_EQ(config.FindProfile("home"), nullptr) << "profile names are matched exactly";
    // The skipped nameless section cannot be found by an empty name.
    EXPECT_EQ(config.FindProfile(""), nullptr);
}

TEST(MailConfigTest, FileIsInTheConfigurationFolder) {
    MailTestHome home;
    const struct {
        const char* name;
        std::optional<std::string> configHome;
        std::optional<std::string> homeFolder;
        std::string path;
    } cases[] = {
        {"XDG_CONFIG_HOME", "/c", "/h", "/c/quorvane/mail.ini"},
        {"empty XDG_CONFIG_HOME", "", "/h", "/h/.config/quorvane/mail.ini"},
        {"only HOME", std::nullopt, "/h", "/h/.config/quorvane/mail.ini"},
        {"neither", std::nullopt, std::nullopt, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case sets or clears both variables, so no case leaks into the next. An empty
        // XDG_CONFIG_HOME counts as unset, and with neither variable set the path is empty.
        c.configHome ? setenv("XDG_CONFIG_HOME", c.configHome->c_str(), 1)
                     : unsetenv("XDG_CONFIG_HOME");
        c.homeFolder ? setenv("HOME", c.homeFolder->c_str(), 1) : unsetenv("HOME");
        EXPECT_EQ(MailConfigPath(), c.path);
    }
}

TEST(MailConfigTest, ReadsTheUsersFileAndNothingWithoutOne) {
    MailTestHome home;
    // With no file written, reading gives an empty config rather than failing.
    EXPECT_TRUE(ReadMailConfig().profiles.empty());
    EXPECT_FALSE(ReadMailConfig().MailSetting("MAPI"));

    home.WriteMailConfig("[Mail]\nMAPI = 1\n[Profile Work]\nurl = smtp://x.example.com\n");
    MailConfig config = ReadMailConfig();
    EXPECT_EQ(config.MailSetting("MAPI"), "1");
    ASSERT_EQ(config.profiles.size(), 1u);
    EXPECT_EQ(config.profiles[0].url, "smtp://x.example.com");
}

}  // namespace
