// Inputs that are not files a command can read whole: a pipe, a device, a file larger than the
// program's limit. Each command that reads a file refuses them before reading, in one line that
// names the file once, with exit status 2; none waits on the pipe.
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/ScopedVariables.h"
#include "tests/support/TemporaryFolder.h"

namespace {

struct ProgramRun {
    int status = -1;
    std::string err;
};

// Runs the built quorvane-cli with `arguments` (already quoted) and takes its standard error.
// A run that would wait on its input for ever is ended after a while and fails the test.
ProgramRun RunProgram(const std::string& arguments) {
    ProgramRun run;
    const std::string command = std::string("timeout 60 '") + QUORVANE_CLI + "' " + arguments +
                                " </dev/null 2>&1 >/dev/null";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "cannot start " << command;
        return run;
    }
    char buffer[4096];
    while (std::size_t count = std::fread(buffer, 1, sizeof buffer, pipe)) {
        run.err.append(buffer, count);
    }
    int status = pclose(pipe);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

std::size_t CountOf(const std::string& text, const std::string& part) {
    std::size_t count = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

TEST(HostileInputs, AreRefusedInOneLineWithStatus2) {
    TemporaryFolder folder("quorvane-hostile-inputs");
    ScopedVariables variables;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_DOCUMENTS_DIR"}) {
        variables.Set(name, folder.Path().string());
    }
    variables.Unset("QUORVANE_MACHINE");
    const std::filesystem::path base = folder.Path();
    const std::string pipe = (base / "pipe.xml").string();
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string device = (base / "device.qvr").string();
    std::filesystem::create_symlink("/dev/zero", device);
    // Sparse: larger than every input limit without taking the room.
    const std::string large = (base / "large.xml").string();
    std::ofstream(large).close();
    std::filesystem::resize_file(large, (std::uintmax_t(1) << 30) + 1);

    const struct {
        std::string path;
        const char* reason;
    } inputs[] = {
        {pipe, "it is not a regular file"},
        {"/dev/zero", "it is not a regular file"},
        {device, "it is not a regular file"},
        {large, "it is larger than"},
    };
    const std::string out = "'" + (base / "out").string();
    const char* commands[] = {
        "xml '%s'",
        "get '%s' _/Report",
        "decrypt '%s'",
        "encrypt '%s' --output 'OUT.qvr'",
        "html '%s' --output 'OUT-folder'",
        "send '%s'",
        "scan --quiet --machine '%s' --output 'OUT.qvr'",
    };
    for (const char* command : commands) {
        for (const auto& input : inputs) {
            std::string arguments = command;
            arguments.replace(arguments.find("%s"), 2, input.path);
            if (std::size_t at = arguments.find("'OUT"); at != std::string::npos) {
                arguments.replace(at, 4, out);
            }
            SCOPED_TRACE(arguments);
            ProgramRun run = RunProgram(arguments);
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(CountOf(run.err, "\n"), 1u) << run.err;
            EXPECT_EQ(CountOf(run.err, input.path), 1u) << run.err;
            EXPECT_NE(run.err.find(input.reason), std::string::npos) << run.err;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(base / "out.qvr"));
    EXPECT_FALSE(std::filesystem::exists(base / "out-folder"));
}

}  // namespace
