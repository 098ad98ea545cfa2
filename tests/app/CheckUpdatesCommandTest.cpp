
/*
 * Runs the built program's check-updates command against a local HTTP server and checks what it
 * prints and the status it exits with. Each case serves one canned reply, and the server must see
 * exactly one request per run.
 */
#include <gtest/gtest.h>

#include <string>

#include "files/MakerAddresses.h"
#include "tests/app/posix/BuiltProgram.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

TEST(CheckUpdatesCommandTest, PrintsTheAnswerAndExitsWithItsStatus) {
    struct Case {
        const char* name;
        int httpStatus;
        const char* body;
        int exitStatus;
        std::string firstLine;
        std::string mentions;
    };
    // The 404 case carries an update body yet must fail, so the HTTP status is judged before the
    // body.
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
        BuiltProgramRun run =
            RunBuiltProgram("check-updates --server '" + server.Url() + "' 2>/dev/null");
        EXPECT_EQ(run.status, c.exitStatus);
        EXPECT_EQ(run.output.substr(0, run.output.find('\n')), c.firstLine) << run.output;
        EXPECT_NE(run.output.find(c.mentions), std::string::npos) << run.output;
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

// An https address is refused as bad input with status 2 and nothing on standard output; standard
// error is discarded.
TEST(CheckUpdatesCommandTest, ServerThatIsNotAnHttpAddressIsBadInput) {
    BuiltProgramRun run =
        RunBuiltProgram("check-updates --server 'https://127.0.0.1:1/' 2>/dev/null");
    EXPECT_EQ(run.status, 2);
    EXPECT_EQ(run.output, "");
}

}  // namespace
