/*
 * Tests CheckForUpdates against a loopback HTTP server that records each request and serves
 * scripted answers, while RecordedAnswers logs which dialog was shown. The request must be a POST
 * of the request text as UTF-16LE followed by a NUL code unit. The answer's result word, compared
 * without regard to case, picks the download or latest dialog; a bad status, an over-long, cut,
 * endless or trickling answer, an unreachable server or any other word shows the failure dialog.
 * Without a program version nothing is sent or shown. ExtractResult is also tested on its own.
 */
#include "files/UpdateCheck.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "files/UpdateRequest.h"
#include "tests/support/FixedProgramVersion.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using Answer = LoopbackHttpServer::Answer;

// Which dialogs were shown, in order.
class RecordedAnswers final : public UpdateAnswerUi {
public:
    void ShowDownLoadDlg() override { shown.push_back("download"); }
    void ShowLatestDlg() override { shown.push_back("latest"); }
    void ShowUpdateFailedDlg() override { shown.push_back("failed"); }

    std::vector<std::string> shown;
};

// The version whose dotted form must appear in the request body.
const ProgramVersion kVersion{2, 1, 0, 34};

UpdateServer Loopback(std::uint16_t port) {
    return UpdateServer{"127.0.0.1", port};
}

// `size` bytes of answer with the result element at the end.
std::string PaddedAnswer(std::size_t size, const std::string& element) {
    // size must be at least element.size(); for example 64 with "<RESULT>Latest</RESULT>" (23
    // characters) gives 41 dots before the element.
    return std::string(size - element.size(), '.') + element;
}

TEST(UpdateCheckTest, RequestIsPostedAsUtf16WithItsContentType) {
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "<RESULT>Latest</RESULT>")});
    RecordedAnswers answers;
    CheckForUpdates(FixedVersion(kVersion), answers, Loopback(server.Port()));

    std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests.front();
    EXPECT_EQ(request.RequestLine(), "POST /checkfilexml.aspx HTTP/1.1");
    EXPECT_EQ(request.HeaderValues("Content-Type"),
              std::vector<std::string>{"text/html; charset=utf-16"});

    const std::u16string text = BuildUpdateRequest(kVersion);
    // The body is the text's code units plus one terminating NUL unit, two bytes each: (n + 1) * 2
    // bytes.
    ASSERT_EQ(request.body.size(), (text.size() + 1) * 2);
    EXPECT_EQ(request.body.substr(request.body.size() - 2), std::string(2, '\0'));
    EXPECT_EQ(request.body, EncodeUtf16LE(text) + std::string(2, '\0'));
    EXPECT_NE(request.body.find(EncodeUtf16LE(u"<versionnumber>2.1.0.34</versionnumber>")),
              std::string::npos);
    EXPECT_EQ(answers.shown, std::vector<std::string>{"latest"});
}

// The result word must match "Update" or "Latest" exactly apart from case. A status other than
// 200, any other word, or an answer longer than kUpdateAnswerLimit shows the failure dialog, while
// chunk borders, non-ASCII bytes and a redirect do not change the outcome.
TEST(UpdateCheckTest, AnswerChoosesTheDialog) {
    struct Case {
        const char* name;
        std::vector<Answer> answers;
        const char* shown;
    };
    const std::string update = "<RESULT>Update</RESULT>";
    const Case cases[] = {
        {"update", {LoopbackHttpServer::Reply(200, "<xml>" + update + "</xml>")}, "download"},
        {"latest, all in lower case",
         {LoopbackHttpServer::Reply(200, "<result>latest</result>")},
         "latest"},
        {"update, all in lower case",
         {LoopbackHttpServer::Reply(200, "<result>update</result>")},
         "download"},
        {"another word", {LoopbackHttpServer::Reply(200, "<RESULT>Later</RESULT>")}, "failed"},
        {"the word with blanks around it",
         {LoopbackHttpServer::Reply(200, "<RESULT> Update </RESULT>")},
         "failed"},
        {"no result element", {LoopbackHttpServer::Reply(200, "<xml>Update</xml>")}, "failed"},
        {"empty answer", {LoopbackHttpServer::Reply(200, "")}, "failed"},
        {"status 404 with an update result", {LoopbackHttpServer::Reply(404, update)}, "failed"},
        {"status 500", {LoopbackHttpServer::Reply(500, update)}, "failed"},
        {"answer of exactly one chunk",
         {LoopbackHttpServer::Reply(200, PaddedAnswer(kUpdateReadChunk, update))},
         "download"},
        {"answer of exactly the longest an answer may be",
         {LoopbackHttpServer::Reply(200, PaddedAnswer(kUpdateAnswerLimit, update))},
         "download"},
        {"answer one byte longer than that",
         {LoopbackHttpServer::Reply(200, PaddedAnswer(kUpdateAnswerLimit + 1, update))},
         "failed"},
        {"answer over several chunks, arriving in pieces",
         {LoopbackHttpServer::ReplyInPieces(200, PaddedAnswer(5000, update), 1500)},
         "download"},
        {"result across the border of two chunks",
         {LoopbackHttpServer::Reply(200, std::string(kUpdateReadChunk - 10, '.') + update)},
         "download"},
        {"single-byte text before the result",
         {LoopbackHttpServer::Reply(200, "\x80\xE9\xFF" + update)},
         "download"},
        {"redirected to the answer",
         {Answer{{"HTTP/1.1 302 Found\r\nLocation: /elsewhere\r\nContent-Length: 0\r\n"
                  "Connection: close\r\n\r\n"}},
          LoopbackHttpServer::Reply(200, update)},
         "download"},
        {"closed without an answer", {Answer{}}, "failed"},
        {"answer cut short",
         {Answer{{"HTTP/1.1 200 OK\r\nContent-Length: 500\r\nConnection: close\r\n\r\n" + update}}},
         "failed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server(c.answers);
        ASSERT_TRUE(server.Listening());
        RecordedAnswers answers;
        CheckForUpdates(FixedVersion(kVersion), answers, Loopback(server.Port()));
        EXPECT_EQ(answers.shown, std::vector<std::string>{c.shown});
        // The server must have been reached in every case, so a failure was caused by the answer,
        // not by a request that was never sent.
        EXPECT_FALSE(server.Requests().empty());
    }
}

// The client must give up once the answer is too long, not read 64 MiB (67,108,864 bytes) to find
// the result at the end.
TEST(UpdateCheckTest, EndlessAnswerFailsAndIsNotReadToItsEnd) {
    // Endless to a client that stops in time; a client that reads it all finds a result.
    constexpr std::size_t kSent = std::size_t{64} << 20;
    LoopbackHttpServer server({LoopbackHttpServer::Endless(200, "<RESULT>Latest</RESULT>", kSent)});
    ASSERT_TRUE(server.Listening());
    RecordedAnswers answers;
    CheckForUpdates(FixedVersion(kVersion), answers, Loopback(server.Port()));
    EXPECT_EQ(answers.shown, std::vector<std::string>{"failed"});

    server.Stop();
    std::vector<std::size_t> sent = server.AnswerBytesSent();
    ASSERT_EQ(sent.size(), 1u);
    // The server counts what it sent, so a count below the total shows that the client closed
    // early.
    EXPECT_LT(sent.front(), kSent) << "the client read the answer to its end";
}

// Thirty-two pieces of 2 bytes at 250 ms take 8 seconds in all, so a one-second deadline must end
// the check before the result arrives.
TEST(UpdateCheckTest, TricklingServerFailsAtTheDeadline) {
    // Two bytes every quarter of a second, fast enough for the stalled-connection time-out, and
    // a result at the end for a client that waits for it.
    LoopbackHttpServer server({LoopbackHttpServer::ReplyInPieces(
        200, PaddedAnswer(64, "<RESULT>Latest</RESULT>"), 2, std::chrono::milliseconds(250))});
    ASSERT_TRUE(server.Listening());
    RecordedAnswers answers;
    CheckForUpdates(FixedVersion(kVersion), answers, Loopback(server.Port()),
                    std::chrono::seconds(1));
    EXPECT_EQ(answers.shown, std::vector<std::string>{"failed"});
}

// A port with no listener must end in the failure dialog.
TEST(UpdateCheckTest, ServerDownShowsTheFailure) {
    RecordedAnswers answers;
    CheckForUpdates(FixedVersion(kVersion), answers, Loopback(LoopbackHttpServer::ClosedPort()));
    EXPECT_EQ(answers.shown, std::vector<std::string>{"failed"});
}

// Without a version, no request reaches the server and no dialog is shown.
TEST(UpdateCheckTest, WithoutAVersionNothingIsAskedOrShown) {
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "<RESULT>Update</RESULT>")});
    RecordedAnswers answers;
    CheckForUpdates(FixedVersion(std::nullopt), answers, Loopback(server.Port()));
    EXPECT_TRUE(answers.shown.empty());
    EXPECT_TRUE(server.Requests().empty());
}

// Tags match with only ASCII letters folded, the end tag is the first one after the first start
// tag, and the text between them is returned as written. If either tag is missing the value is set
// to empty, and the call still returns true.
TEST(UpdateCheckTest, ExtractResultTakesTheTextBetweenTheFirstTags) {
    struct Case {
        const char* name;
        std::u16string response;
        std::u16string value;
    };
    const Case cases[] = {
        {"upper-case tags", u"<RESULT>Update</RESULT>", u"Update"},
        {"lower-case tags keep the word as written", u"<result>latest</result>", u"latest"},
        {"mixed-case tags", u"<x><Result>Latest</rEsUlT></x>", u"Latest"},
        {"first start tag and first end tag", u"<RESULT>Update</RESULT><RESULT>Latest</RESULT>",
         u"Update"},
        {"text between may be anything", u"<RESULT>a <b> c</RESULT>", u"a <b> c"},
        {"empty element", u"<RESULT></RESULT>", u""},
        {"no start tag", u"Update</RESULT>", u""},
        {"no end tag", u"<RESULT>Update", u""},
        {"end tag before the start tag", u"</RESULT>Update<RESULT>", u""},
        {"tag with an attribute is not the tag", u"<RESULT a='1'>Update</RESULT>", u""},
        {"empty response", u"", u""},
        // Only ASCII letters fold: the long s is an S only to a full Unicode upper-casing.
        {"non-ASCII letters do not fold into the tag", u"<RESULT>x</RE\u017FULT>", u""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Starting from "stale" shows that the value is overwritten even when no result is found.
        std::u16string value = u"stale";
        EXPECT_TRUE(ExtractResult(&c.response, value));
        EXPECT_EQ(value, c.value);
    }
}

// Only a missing response makes the call return false.
TEST(UpdateCheckTest, ExtractResultRefusesNoResponse) {
    std::u16string value;
    EXPECT_FALSE(ExtractResult(nullptr, value));
}

}  // namespace
