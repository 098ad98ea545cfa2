#pragma once

#include <sys/types.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

// A message the test server accepted: its record (envelope, decoded headers, notes and
// attachment names, as smtp_recorder.py writes them), the raw message and the bytes of each
// attachment.
struct RecordedMail {
    nlohmann::json record;
    std::string raw;
    std::vector<std::string> attachments;
};

// The recording SMTP server, run on 127.0.0.1 for one test and stopped with it.
class SmtpTestServer {
public:
    // `requiredLogin` ("user:password") makes the server refuse mail until that login is made.
    explicit SmtpTestServer(const std::string& requiredLogin = {});
    ~SmtpTestServer();
    SmtpTestServer(const SmtpTestServer&) = delete;
    SmtpTestServer& operator=(const SmtpTestServer&) = delete;

    // Whether the server is listening; Error() says why not.
    bool Started() const { return port != 0; }
    const std::string& Error() const { return error; }
    int Port() const { return port; }
    std::string Url() const;

    // The messages accepted so far, in order.
    std::vector<RecordedMail> Messages() const;

private:
    std::string folder;
    pid_t child = -1;
    int keepAlive = -1;
    int port = 0;
    std::string error;
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
int UnusedLocalPort();
