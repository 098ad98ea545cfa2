#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "files/MakerAddresses.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string out;
};

// Runs the built quorvane-cli with `arguments` (already quoted) and takes its standard output.
ProgramRun RunProgram(const std::string& arguments) {
    ProgramRun run;
    const std::string command = std::string("'") + QUORVANE_CLI + "' " + arguments + " 2>/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.out.append(buffer, count);
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

TEST(CheckUpdatesCommandTest, PrintsTheAnswerAndExitsWithItsStatus) {
    struct Case {
        const char* name;
        int httpStatus;
        const char* body;
        int exitStatus;
        std::string firstLine;
        std::string mentions;
    };
    const Case cases[] = {
        {"update", 200, "<RESULT>Update</RESULT>", 0, "update", maker_address::kDownloadPage},
        {"latest", 200, "<RESULT>Latest</RESULT>", 0, "latest",
         "You are using the latest version of Veltrona Quorvane Standard."},
        {"failed", 404, "<RESULT>Update</RESULT>", 1, "failed", maker_address::kSupportPhone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({LoopbackHttpServer::Reply(c.httpStatus, c.body)});
        ASSERT_TRUE(server.Listening());
        ProgramRun run = RunProgram("check-updates --server '" + server.Url() + "'");
        EXPECT_EQ(run.status, c.exitStatus);
        EXPECT_EQ(run.out.substr(0, run.out.find('\n')), c.firstLine) << run.out;
        EXPECT_NE(run.out.find(c.mentions), std::string::npos) << run.out;
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

TEST(CheckUpdatesCommandTest, ServerThatIsNotAnHttpAddressIsBadInput) {
    ProgramRun run = RunProgram("check-updates --server 'https://127.0.0.1:1/'");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.out, "");
}

}  // namespace
