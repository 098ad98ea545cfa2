#include "platform/curl/Netrc.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <optional>
#include <string>

#include "tests/platform/mail/MailTestHome.h"

namespace {

TEST(NetrcTest, IsTheFileInTheHomeFolder) {
    MailTestHome home;
    EXPECT_EQ(NetrcPath(), (home.Home() / ".netrc").string());
    unsetenv("HOME");
    EXPECT_EQ(NetrcPath(), "");
}

TEST(NetrcTest, OnlyAPrivateFileIsUsed) {
    MailTestHome home;
    const std::string path = (home.Home() / ".netrc").string();
    EXPECT_EQ(NetrcProblem(path), std::nullopt) << "a missing file is no problem";

    const struct {
        mode_t mode;
        bool refused;
    } cases[] = {
        {0600, false}, {0400, false}, {0700, false}, {0610, false}, {0601, false}, {0640, true},
        {0620, true},  {0604, true},  {0602, true},  {0644, true},  {0666, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::oct << c.mode);
        home.WriteNetrc("machine h login u password p\n", c.mode);
        std::optional<std::string> problem = NetrcProblem(path);
        ASSERT_EQ(problem.has_value(), c.refused);
        if (problem) {
            EXPECT_NE(problem->find("chmod 600 " + path), std::string::npos) << *problem;
        }
    }
}

TEST(NetrcTest, LoginIsTheHostsFirstEntryElseTheDefault) {
    const struct {
        const char* name;
        std::string text;
        std::optional<std::string> login;
    } cases[] = {
        {"one entry", "machine mail.example.com login ann password secret\n", "ann"},
        {"one line per word", "machine\nmail.example.com\nlogin\nann\npassword\nsecret\n", "ann"},
        {"host case", "machine MAIL.Example.COM login ann password x", "ann"},
        {"first of two",
         "machine mail.example.com login ann password x\n"
         "machine mail.example.com login bob password y\n",
         "ann"},
        {"other hosts first",
         "machine other.example.com login bob password y\n"
         "machine mail.example.com login ann password x\n",
         "ann"},
        {"default after", "machine other.example.com login bob\ndefault login dee password z\n",
         "dee"},
        {"host entry beats an earlier default",
         "default login dee password z\nmachine mail.example.com login ann password x\n", "ann"},
        {"no login in the entry", "machine mail.example.com password x\n", ""},
        {"a password that looks like a keyword",
         "machine mail.example.com password login "
         "login ann\n",
         "ann"},
        {"quoted words", "machine mail.example.com login \"a \\\"n\\\" n\" password \"x y\"\n",
         "a \"n\" n"},
        {"macro skipped",
         "macdef init\nmachine mail.example.com login eve\n\n"
         "machine mail.example.com login ann\n",
         "ann"},
        {"no entry", "machine other.example.com login bob password y\n", std::nullopt},
        {"empty", "", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NetrcLogin(c.text, "mail.example.com"), c.login);
    }
}

}  // namespace
