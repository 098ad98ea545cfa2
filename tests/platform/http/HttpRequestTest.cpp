/*
 * Tests the HTTP request layer against a loopback server that records each request it receives and
 * replays scripted answers, sometimes in timed pieces. Every test follows one order: open a
 * session, connect, open a request, optionally add headers or set a deadline, send exactly once,
 * then query the status and read the body. The tests then check the server's recorded request
 * line, headers and body alongside the client's status, reads and error codes. OpenedRequest keeps
 * the three handles together, and the helpers below build request bodies and trickled answers.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "platform/http/Http.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

using Answer = LoopbackHttpServer::Answer;

// Every request here is opened with the same flags, so cases differ only in what is sent and what
// the server answers.
constexpr std::uint32_t kRequestFlags =
    http::kFlagReload | http::kFlagNoCacheWrite | http::kFlagKeepConnection;

// A request to `port` on 127.0.0.1 with its session and connection kept alive beside it.
struct OpenedRequest {
    // Members are destroyed in reverse order, so the request is closed before its connection and
    // the connection before its session.
    std::unique_ptr<http::Session> session;
    std::unique_ptr<http::Connection> connection;
    std::unique_ptr<http::Request> request;
};

// Each failed step records a non-fatal failure and returns early, leaving the later handles null;
// callers then stop on ASSERT_NE(opened.request, nullptr).
OpenedRequest Open(std::uint16_t port, std::string_view verb = "POST",
                   std::string_view objectName = "checkfilexml.aspx") {
    OpenedRequest opened;
    opened.session = http::OpenSession("TestAgent/1.0");
    EXPECT_NE(opened.session, nullptr);
    if (!opened.session) {
        return opened;
    }
    http::Opened<http::Connection> connection = opened.session->Connect("127.0.0.1", port);
    // The error code is checked, but the handle decides whether to go on: a non-null handle is
    // used even if the code disagrees.
    EXPECT_EQ(connection.error, http::kOk);
    opened.connection = std::move(connection.handle);
    if (!opened.connection) {
        ADD_FAILURE() << "no connection";
        return opened;
    }
    http::Opened<http::Request> request =
        opened.connection->OpenRequest(verb, objectName, kRequestFlags);
    EXPECT_EQ(request.error, http::kOk);
    opened.request = std::move(request.handle);
    if (!opened.request) {
        ADD_FAILURE() << "no request";
    }
    return opened;
}

// Every read of `size` bytes until one comes back short, and what they gave.
struct ReadResult {
    std::vector<std::size_t> sizes;
    std::string bytes;
    bool ok = true;
};

// The loop stops at the first read shorter than `size`, including an empty one. A body that is an
// exact multiple of `size` therefore ends with a zero-byte read; a 2048-byte body read 2048 at a
// time gives sizes {2048, 0}. On a failed read, `ok` is false and the sizes and bytes gathered so
// far are kept.
ReadResult ReadAll(http::Request& request, std::size_t size) {
    ReadResult result;
    std::vector<char> buffer(size);
    std::size_t read = 0;
    do {
        std::uint32_t error = http::kOk;
        if (!request.Read(buffer.data(), size, read, error)) {
            result.ok = false;
            return result;
        }
        result.sizes.push_back(read);
        result.bytes.append(buffer.data(), read);
    } while (read == size);
    return result;
}

// Bytes that differ from piece to piece, so that a piece out of place shows.
std::string NumberedBytes(std::size_t size) {
    std::string bytes;
    for (std::size_t i = 0; i < size; ++i) {
        // The letter changes every 7 bytes and wraps after 26 letters: bytes 0-6 are 'A', 7-13 are
        // 'B', and byte 182 is 'A' again.
        bytes += static_cast<char>('A' + (i / 7) % 26);
    }
    return bytes;
}

TEST(HttpRequestTest, SendsTheRequestLineHeadersAndBodyAsGiven) {
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "ok")});
    ASSERT_TRUE(server.Listening());
    OpenedRequest opened = Open(server.Port());
    ASSERT_NE(opened.request, nullptr);
    ASSERT_TRUE(
        opened.request->AddRequestHeaders("Content-Type: text/plain", http::kAddHeaderReplace));
    // NUL bytes inside and at the end of a body are part of it. The body is long enough (over a
    // megabyte) for a library to ask for a go-ahead before sending it, unless told not to.
    std::string body = NumberedBytes((1 << 20) + 998);
    // The body size becomes 1048576 + 998 + 2 = 1049576, which the Content-Length check below
    // expects verbatim.
    body[10] = '\0';
    body += std::string(2, '\0');
    std::uint32_t error = 1;
    ASSERT_TRUE(opened.request->SendRequest(body, error));
    EXPECT_EQ(error, http::kOk);

    std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 1u);
    const RecordedRequest& request = requests.front();
    EXPECT_EQ(request.RequestLine(), "POST /checkfilexml.aspx HTTP/1.1");
    EXPECT_EQ(request.HeaderValues("Host"),
              std::vector<std::string>{"127.0.0.1:" + std::to_string(server.Port())});
    EXPECT_EQ(request.HeaderValues("User-Agent"), std::vector<std::string>{"TestAgent/1.0"});
    // The library's own form type gives way to the one added.
    EXPECT_EQ(request.HeaderValues("Content-Type"), std::vector<std::string>{"text/plain"});
    EXPECT_EQ(request.HeaderValues("Content-Length"),
              std::vector<std::string>{std::to_string(body.size())});
    EXPECT_TRUE(request.HeaderValues("Expect").empty());
    // Comparing with == keeps a failure from printing both megabyte-long bodies.
    EXPECT_TRUE(request.body == body) << "the body arrived changed";
}

TEST(HttpRequestTest, ObjectNameBecomesThePathOfTheRequestLine) {
    struct Case {
        const char* objectName;
        const char* requestLine;
    };
    // A leading slash is not doubled, and a space is percent-encoded. For the line-end case, only
    // the protocol suffix and the absence of X-Injected are checked, because the encoded path is
    // not fixed.
    const Case cases[] = {
        {"checkfilexml.aspx", "POST /checkfilexml.aspx HTTP/1.1"},
        {"/checkfilexml.aspx", "POST /checkfilexml.aspx HTTP/1.1"},
        {"updates/check.aspx", "POST /updates/check.aspx HTTP/1.1"},
        {"a b", "POST /a%20b HTTP/1.1"},
        // A line end cannot end the request line early and start a header of its own.
        {"a\r\nX-Injected: 1", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.objectName);
        // A fresh server per case ensures Requests() holds only this case's single request.
        LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "")});
        OpenedRequest opened = Open(server.Port(), "POST", c.objectName);
        ASSERT_NE(opened.request, nullptr);
        std::uint32_t error = http::kOk;
        ASSERT_TRUE(opened.request->SendRequest("x", error));
        std::vector<RecordedRequest> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        if (c.requestLine) {
            EXPECT_EQ(requests.front().RequestLine(), c.requestLine);
        } else {
            EXPECT_TRUE(requests.front().RequestLine().ends_with(" HTTP/1.1"))
                << requests.front().RequestLine();
        }
        EXPECT_TRUE(requests.front().HeaderValues("X-Injected").empty());
    }
}

TEST(HttpRequestTest, AddedHeadersReplaceAddOrRemove) {
    struct Call {
        const char* header;
        std::uint32_t modifiers;
        bool accepted;
    };
    struct Case {
        const char* name;
        std::vector<Call> calls;
        std::vector<std::string> values;  // of header X-Test as sent
    };
    constexpr std::uint32_t kReplace = http::kAddHeaderReplace;
    constexpr std::uint32_t kAdd = http::kAddHeaderAdd;
    // An empty `values` means X-Test must be missing from the sent request; a refused call must
    // leave no trace in the headers.
    const Case cases[] = {
        {"replace adds a header that is missing", {{"X-Test: 1", kReplace, true}}, {"1"}},
        {"replace keeps only the last value",
         {{"X-Test: 1", kReplace, true}, {"X-Test: 2", kReplace, true}},
         {"2"}},
        {"names match whatever their case",
         {{"X-Test: 1", kReplace, true}, {"x-test: 2", kReplace, true}},
         {"2"}},
        {"an empty value removes the header",
         {{"X-Test: 1", kReplace, true}, {"X-Test:", kReplace, true}},
         {}},
        {"adding keeps both", {{"X-Test: 1", kAdd, true}, {"X-Test: 2", kAdd, true}}, {"1", "2"}},
        {"a trailing line end is dropped", {{"X-Test: 1\r\n", kReplace, true}}, {"1"}},
        {"a line break inside is refused", {{"X-Test: 1\r\nX-Other: 2", kReplace, false}}, {}},
        {"a line without a colon is refused", {{"X-Test 1", kReplace, false}}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "")});
        OpenedRequest opened = Open(server.Port());
        ASSERT_NE(opened.request, nullptr);
        for (const Call& call : c.calls) {
            // Each call's return value is checked on its own, so a refusal in the middle of a
            // sequence is reported for that exact header.
            EXPECT_EQ(opened.request->AddRequestHeaders(call.header, call.modifiers), call.accepted)
                << call.header;
        }
        std::uint32_t error = http::kOk;
        ASSERT_TRUE(opened.request->SendRequest("x", error));
        std::vector<RecordedRequest> requests = server.Requests();
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests.front().HeaderValues("X-Test"), c.values);
        EXPECT_TRUE(requests.front().HeaderValues("X-Other").empty());
    }
}

TEST(HttpRequestTest, StatusCodeIsTheAnswers) {
    for (int status : {200, 404, 500}) {
        SCOPED_TRACE(status);
        LoopbackHttpServer server({LoopbackHttpServer::Reply(status, "body")});
        OpenedRequest opened = Open(server.Port());
        ASSERT_NE(opened.request, nullptr);
        // 7 is a marker: a status query before sending must fail and leave it untouched.
        std::uint32_t code = 7;
        EXPECT_FALSE(opened.request->QueryStatusCode(code));
        EXPECT_EQ(code, 7u);
        std::uint32_t error = http::kOk;
        ASSERT_TRUE(opened.request->SendRequest("x", error));
        ASSERT_TRUE(opened.request->QueryStatusCode(code));
        EXPECT_EQ(code, static_cast<std::uint32_t>(status));
    }
}

TEST(HttpRequestTest, ReadsFillTheBufferUntilTheBodyEnds) {
    struct Case {
        const char* name;
        std::size_t bodySize;
        std::size_t pieceSize;  // as the server sends it, a pause between pieces
        std::vector<std::size_t> reads;
    };
    // With 2048-byte reads, 3000 gives 2048 + 952 and 5000 gives 2048 + 2048 + 904. The piece
    // sizes show that a read waits to fill its buffer rather than returning what has arrived;
    // 700-byte pieces still yield a full 2048 read.
    const Case cases[] = {
        {"empty body", 0, 1, {0}},
        {"shorter than one read", 100, 100, {100}},
        {"exactly one read, then an empty one", 2048, 2048, {2048, 0}},
        {"one read and a rest", 3000, 3000, {2048, 952}},
        {"arriving in pieces smaller than a read", 3000, 700, {2048, 952}},
        {"many pieces over several reads", 5000, 1000, {2048, 2048, 904}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string body = NumberedBytes(c.bodySize);
        LoopbackHttpServer server({LoopbackHttpServer::ReplyInPieces(200, body, c.pieceSize)});
        OpenedRequest opened = Open(server.Port());
        ASSERT_NE(opened.request, nullptr);
        std::uint32_t error = http::kOk;
        ASSERT_TRUE(opened.request->SendRequest("x", error));
        ReadResult result = ReadAll(*opened.request, 2048);
        EXPECT_TRUE(result.ok);
        EXPECT_EQ(result.sizes, c.reads);
        EXPECT_TRUE(result.bytes == body) << "the bytes read differ from those sent";
    }
}

TEST(HttpRequestTest, RedirectsAreFollowed) {
    // The 302 closes its connection, so the followed request needs a new one; the server answers
    // it with the second scripted reply.
    LoopbackHttpServer server({
        Answer{{"HTTP/1.1 302 Found\r\nLocation: /moved.aspx\r\nContent-Length: 4\r\n"
                "Connection: close\r\n\r\ngone"}},
        LoopbackHttpServer::Reply(200, "here"),
    });
    OpenedRequest opened = Open(server.Port());
    ASSERT_NE(opened.request, nullptr);
    std::uint32_t error = http::kOk;
    ASSERT_TRUE(opened.request->SendRequest("x", error));
    std::uint32_t status = 0;
    ASSERT_TRUE(opened.request->QueryStatusCode(status));
    EXPECT_EQ(status, 200u);
    EXPECT_EQ(ReadAll(*opened.request, 2048).bytes, "here");
    std::vector<RecordedRequest> requests = server.Requests();
    ASSERT_EQ(requests.size(), 2u);
    // The POST becomes a GET of the Location path, and the status and body are those of the final
    // answer.
    EXPECT_EQ(requests[1].RequestLine(), "GET /moved.aspx HTTP/1.1");
}

TEST(HttpRequestTest, SendingFailsWithTheReason) {
    struct Case {
        const char* name;
        bool serverUp;
        Answer answer;
        std::uint32_t error;
    };
    const Case cases[] = {
        {"nothing listens", false, {}, http::kErrorCannotConnect},
        {"closed without an answer", true, Answer{}, http::kErrorInvalidServerResponse},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<LoopbackHttpServer> server;
        // A port with nothing listening is used when the case has no server.
        std::uint16_t port = LoopbackHttpServer::ClosedPort();
        if (c.serverUp) {
            server = std::make_unique<LoopbackHttpServer>(std::vector<Answer>{c.answer});
            port = server->Port();
        }
        OpenedRequest opened = Open(port);
        ASSERT_NE(opened.request, nullptr);
        std::uint32_t error = http::kOk;
        EXPECT_FALSE(opened.request->SendRequest("x", error));
        EXPECT_EQ(error, c.error) << http::ErrorName(error);
    }
}

TEST(HttpRequestTest, AnAnswerThatIsNotHttpIsRefusedOrReadAsABodyWithoutAHead) {
    // libcurl refuses it; Windows takes it for the oldest HTTP, a body with no head, status 200
    // (Wine drops the first line, as if it were a status line). The body is then the answer's
    // bytes, or their end, and nothing else.
    const std::string answer = "hello there\r\nX-Test: 1\r\n\r\n";
    LoopbackHttpServer server({Answer{{answer}}});
    OpenedRequest opened = Open(server.Port());
    ASSERT_NE(opened.request, nullptr);
    std::uint32_t error = http::kOk;
    // Both outcomes are accepted; only the error code or the resulting body is pinned down.
    if (!opened.request->SendRequest("x", error)) {
        EXPECT_EQ(error, http::kErrorInvalidServerResponse) << http::ErrorName(error);
        return;
    }
    std::uint32_t status = 0;
    ASSERT_TRUE(opened.request->QueryStatusCode(status));
    EXPECT_EQ(status, 200u);
    ReadResult result = ReadAll(*opened.request, 2048);
    EXPECT_TRUE(result.ok);
    // A suffix check accepts the whole answer as well as the answer with its first line dropped.
    // The X-Test check requires that the header text lands in the body.
    EXPECT_TRUE(answer.ends_with(result.bytes)) << result.bytes;
    EXPECT_NE(result.bytes.find("X-Test: 1"), std::string::npos) << result.bytes;
}

TEST(HttpRequestTest, ReadingFailsWhenTheBodyIsCutShort) {
    // The head promises 100 bytes, but only 9 arrive before the server closes.
    LoopbackHttpServer server(
        {Answer{{"HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\nonly this"}}});
    OpenedRequest opened = Open(server.Port());
    ASSERT_NE(opened.request, nullptr);
    std::uint32_t error = http::kOk;
    ASSERT_TRUE(opened.request->SendRequest("x", error));
    char buffer[2048];
    // `read` starts at 1 so the check shows the failed read sets it to 0 instead of leaving it as
    // it was.
    std::size_t read = 1;
    EXPECT_FALSE(opened.request->Read(buffer, sizeof buffer, read, error));
    EXPECT_EQ(read, 0u);
    EXPECT_EQ(error, http::kErrorConnectionAborted) << http::ErrorName(error);
}

// `bytes` sent two at a time, `pause` between them.
Answer Trickled(std::string_view bytes, std::chrono::milliseconds pause) {
    Answer answer;
    answer.pause = pause;
    for (std::size_t at = 0; at < bytes.size(); at += 2) {
        answer.pieces.emplace_back(bytes.substr(at, 2));
    }
    return answer;
}

TEST(HttpRequestTest, DeadlineBoundsTheWholeExchange) {
    using std::chrono::milliseconds;
    const std::string head = "HTTP/1.1 200 OK\r\nContent-Length: 40\r\nConnection: close\r\n\r\n";
    const std::string body = NumberedBytes(40);
    struct Case {
        const char* name;
        Answer answer;
        milliseconds deadline;
        bool sent;
        bool read;
    };
    // Each trickle moves bytes often enough for the time-out of a stalled connection and takes
    // far longer than the deadline.
    const Case cases[] = {
        {"the head trickles past it", Trickled(head + body, milliseconds(250)), milliseconds(500),
         false, false},
        {"the body trickles past it",
         LoopbackHttpServer::ReplyInPieces(200, body, 2, milliseconds(250)), milliseconds(500),
         true, false},
        {"without one a trickled answer is read whole",
         LoopbackHttpServer::ReplyInPieces(200, body, 8, milliseconds(50)), http::kNoDeadline, true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoopbackHttpServer server({c.answer});
        OpenedRequest opened = Open(server.Port());
        ASSERT_NE(opened.request, nullptr);
        // The deadline is set before sending and covers the read as well: the second case gets
        // past the head but fails in Read.
        ASSERT_TRUE(opened.request->SetDeadline(c.deadline));
        std::uint32_t error = http::kOk;
        ASSERT_EQ(opened.request->SendRequest("x", error), c.sent) << http::ErrorName(error);
        if (!c.sent) {
            EXPECT_EQ(error, http::kErrorTimeout) << http::ErrorName(error);
            continue;
        }
        std::vector<char> buffer(2048);
        std::size_t read = 0;
        // One 2048-byte read must return all 40 body bytes in the third case, so the read waits
        // across pieces.
        EXPECT_EQ(opened.request->Read(buffer.data(), buffer.size(), read, error), c.read);
        if (c.read) {
            EXPECT_EQ(std::string(buffer.data(), read), body);
        } else {
            EXPECT_EQ(error, http::kErrorTimeout) << http::ErrorName(error);
        }
    }
}

// A head trickling in for far longer than the deadline, each byte in time for the time-out of
// a stalled connection: the sending is given up at the deadline, not when the head is whole,
// and the server can stop while the head is still being sent.
TEST(HttpRequestTest, DeadlineHoldsWhileAHeadTricklesOn) {
    using std::chrono::milliseconds;
    using Clock = std::chrono::steady_clock;
    // The head is 17 + 8 + 400 + 2 + 19 + 2 = 448 bytes, which is 224 two-byte pieces.
    const std::string answer =
        "HTTP/1.1 200 OK\r\nX-Slow: " + NumberedBytes(400) + "\r\nContent-Length: 0\r\n\r\n";
    // 2 bytes every 100 ms: more than 20 s for the whole head.
    LoopbackHttpServer server({Trickled(answer, milliseconds(100))});
    OpenedRequest opened = Open(server.Port());
    ASSERT_NE(opened.request, nullptr);
    ASSERT_TRUE(opened.request->SetDeadline(milliseconds(500)));
    std::uint32_t error = http::kOk;
    Clock::time_point start = Clock::now();
    EXPECT_FALSE(opened.request->SendRequest("x", error));
    // Far from a measure of speed: a sending that waited for the head would take over 20 s.
    EXPECT_LT(Clock::now() - start, std::chrono::seconds(10));
    EXPECT_EQ(error, http::kErrorTimeout) << http::ErrorName(error);
    std::uint32_t status = 0;
    // After a timed-out send, neither the status nor the body is available.
    EXPECT_FALSE(opened.request->QueryStatusCode(status));
    char buffer[64];
    std::size_t read = 0;
    EXPECT_FALSE(opened.request->Read(buffer, sizeof buffer, read, error));
    EXPECT_EQ(read, 0u);
    // Destroying the request, connection and session first closes the client side, so the server
    // stops sending mid-answer.
    opened = {};
    server.Stop();
    std::vector<std::size_t> sent = server.AnswerBytesSent();
    ASSERT_EQ(sent.size(), 1u);
    // Fewer bytes sent than the answer holds shows the exchange was dropped rather than drained.
    EXPECT_LT(sent[0], answer.size());
}

TEST(HttpRequestTest, ARequestIsSentOnceAndReadAfterwards) {
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "ok")});
    OpenedRequest opened = Open(server.Port());
    ASSERT_NE(opened.request, nullptr);
    char buffer[16];
    std::size_t read = 0;
    std::uint32_t error = http::kOk;
    // Reading before sending is refused with the handle-state error, not a network error.
    EXPECT_FALSE(opened.request->Read(buffer, sizeof buffer, read, error));
    EXPECT_EQ(error, http::kErrorIncorrectHandleState);
    // A negative deadline is refused even before sending.
    EXPECT_FALSE(opened.request->SetDeadline(std::chrono::milliseconds(-1)));
    ASSERT_TRUE(opened.request->SendRequest("x", error));
    // After one send, a second send, late headers and a late deadline are all refused. The server
    // still sees exactly one request.
    EXPECT_FALSE(opened.request->SendRequest("x", error));
    EXPECT_EQ(error, http::kErrorIncorrectHandleState);
    EXPECT_FALSE(opened.request->AddRequestHeaders("X-Late: 1", http::kAddHeaderReplace));
    EXPECT_FALSE(opened.request->SetDeadline(std::chrono::seconds(1)));
    EXPECT_EQ(server.Requests().size(), 1u);
}

TEST(HttpRequestTest, ConnectRefusesHostsThatAreNotHosts) {
    std::unique_ptr<http::Session> session = http::OpenSession("TestAgent/1.0");
    ASSERT_NE(session, nullptr);
    // Each of these hosts has a character or form not allowed in a bare host name: empty, a space,
    // a slash, userinfo or a fragment. Each is refused with no handle.
    for (const char* host : {"", "bad host", "a/b", "user@host", "host#x"}) {
        SCOPED_TRACE(host);
        http::Opened<http::Connection> connection = session->Connect(host, 80);
        EXPECT_EQ(connection.handle, nullptr);
        EXPECT_EQ(connection.error, http::kErrorInvalidUrl);
    }
    // The .example name is reserved and does not resolve, yet it gets a handle, so Connect checks
    // only the form of the host.
    for (const char* host : {"127.0.0.1", "::1", "update.example"}) {
        SCOPED_TRACE(host);
        EXPECT_NE(session->Connect(host, http::kDefaultPort).handle, nullptr);
    }
}

}  // namespace
