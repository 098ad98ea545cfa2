// Inputs that are not files a command can read whole: a pipe, a device, a file larger than the
// program's limit. Each command that reads a file refuses them before reading, in one line that
// names the file once, with exit status 2; none waits on the pipe.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/app/posix/BuiltProgram.h"
#include "tests/support/ScopedVariables.h"
#include "tests/support/TemporaryFolder.h"

namespace {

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
    const std::filesystem::path& base = folder.Path();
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
            BuiltProgramRun run = RunBuiltProgram(arguments + " </dev/null 2>&1 >/dev/null");
            EXPECT_EQ(run.status, 2);
            EXPECT_EQ(CountOf(run.output, "\n"), 1u) << run.output;
            EXPECT_EQ(CountOf(run.output, input.path), 1u) << run.output;
            EXPECT_NE(run.output.find(input.reason), std::string::npos) << run.output;
        }
    }
    EXPECT_FALSE(std::filesystem::exists(base / "out.qvr"));
    EXPECT_FALSE(std::filesystem::exists(base / "out-folder"));
}

}  // namespace
