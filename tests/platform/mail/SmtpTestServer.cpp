/*
 * Runs the recording SMTP server as a python3 child process connected by two pipes. It takes the
 * port the child prints on its stdout, and Url builds the address from it. Messages reads back the
 * numbered JSON records, raw messages and attachments the child writes to a temporary folder. The
 * child's stdin pipe stays open until the destructor closes it, then sends SIGTERM, waits for the
 * child and removes the folder. Any failure during start leaves port at 0 and a reason in error.
 */
#include "tests/platform/mail/SmtpTestServer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <stdlib.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>

extern char** environ;

namespace {

namespace fs = std::filesystem;

std::string ReadBytes(const fs::path& path) {
    std::ifstream file(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << file.rdbuf();
    return bytes.str();
}

}  // namespace

SmtpTestServer::SmtpTestServer(const std::string& requiredLogin) {
    std::string pattern = (fs::temp_directory_path() / "quorvane-smtp-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        error = "cannot make the message folder";
        return;
    }
    folder = pattern;

    int output[2];
    int input[2];
    if (pipe(output) != 0) {
        error = "cannot make a pipe";
        return;
    }
    if (pipe(input) != 0) {
        close(output[0]);
        close(output[1]);
        error = "cannot make a pipe";
        return;
    }
    // Debian's interpreter, which has the server's module, whatever else is on the PATH.
    std::vector<std::string> arguments = {"/usr/bin/python3", QUORVANE_SMTP_RECORDER, "--folder",
                                          folder};
    // The login is passed only when one is given; otherwise the server takes mail without a login.
    if (!requiredLogin.empty()) {
        arguments.push_back("--auth");
        arguments.push_back(requiredLogin);
    }
    // argv points into the strings in arguments, which must outlive the posix_spawn call.
    std::vector<char*> argv;
    for (std::string& argument : arguments) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The child writes to the output pipe through its stdout and reads the input pipe through its
    // stdin.
    posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
    posix_spawn_file_actions_adddup2(&actions, input[0], STDIN_FILENO);
    // These actions run after the dup2s, so the child keeps only its stdin and stdout copies. A
    // stray write end of the input pipe in the child would keep its stdin from ever reaching end
    // of file.
    for (int fd : {output[0], output[1], input[0], input[1]}) {
        posix_spawn_file_actions_addclose(&actions, fd);
    }
    int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Without closing its own write end, the parent would never see end of file below if the child
    // died before printing.
    close(output[1]);
    close(input[0]);
    // The server stops when this end closes, also when the test program dies.
    keepAlive = input[1];
    if (spawned != 0) {
        close(output[0]);
        child = -1;
        error = "cannot start /usr/bin/python3";
        return;
    }

    // The server says its port once it listens.
    std::string line;
    char c = 0;
    // Reads one byte at a time up to the first newline or end of file, so nothing after the port
    // line is consumed.
    while (read(output[0], &c, 1) == 1 && c != '\n') {
        line += c;
    }
    close(output[0]);
    // rfind at position 0 is a prefix test; "PORT 2525" gives 2525. atoi returns 0 for text that
    // is not a number, which leads to the error below.
    if (line.rfind("PORT ", 0) == 0) {
        port = std::atoi(line.c_str() + 5);
    }
    if (port == 0) {
        error = "the SMTP test server did not start (is python3-aiosmtpd installed?)";
    }
}

SmtpTestServer::~SmtpTestServer() {
    if (keepAlive >= 0) {
        close(keepAlive);
    }
    // child is positive only after a successful spawn; it is set back to -1 when the spawn fails.
    if (child > 0) {
        kill(child, SIGTERM);
        int status = 0;
        waitpid(child, &status, 0);
    }
    if (!folder.empty()) {
        std::error_code ignored;
        fs::remove_all(folder, ignored);
    }
}

std::string SmtpTestServer::Url() const {
    return "smtp://127.0.0.1:" + std::to_string(port);
}

std::vector<RecordedMail> SmtpTestServer::Messages() const {
    std::vector<RecordedMail> messages;
    // Records are 001.json, 002.json and so on, read in order. The loop stops at the first missing
    // number.
    for (int number = 1;; ++number) {
        char stem[16];
        // "%03d" pads to three digits; from 1000 on, the names have four.
        std::snprintf(stem, sizeof stem, "%03d", number);
        fs::path record = fs::path(folder) / (std::string(stem) + ".json");
        if (!fs::exists(record)) {
            break;
        }
        RecordedMail mail;
        mail.record = nlohmann::json::parse(ReadBytes(record));
        mail.raw = ReadBytes(fs::path(folder) / (std::string(stem) + ".eml"));
        for (const nlohmann::json& attachment : mail.record["attachments"]) {
            mail.attachments.push_back(
                ReadBytes(fs::path(folder) / attachment["file"].get<std::string>()));
        }
        messages.push_back(std::move(mail));
    }
    return messages;
}

// Binding to port 0 lets the kernel choose a free port, and getsockname reads which one it chose.
// Closing the socket frees the port again. The result is 0 if bind or getsockname fails.
int UnusedLocalPort() {
    int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 0;
    if (bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
        getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
        port = ntohs(address.sin_port);
    }
    close(fd);
    return port;
}
