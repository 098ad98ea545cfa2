#include "platform/linux/ProgramOutput.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/posix/FileDescriptor.h"

extern char** environ;

namespace {

// More than any helper asked for writes; a program that goes on is not the one meant.
constexpr std::size_t kMaxOutputBytes = 1u << 20;

// The file actions of a spawn, set up once; `ready` is false when any of them could not be.
class SpawnActions {
public:
    SpawnActions() : initialised(posix_spawn_file_actions_init(&actions) == 0) {}
    SpawnActions(const SpawnActions&) = delete;
    SpawnActions& operator=(const SpawnActions&) = delete;
    ~SpawnActions() {
        if (initialised) {
            posix_spawn_file_actions_destroy(&actions);
        }
    }

    void Open(int descriptor, const char* path, int flags) {
        ready = ready && initialised &&
                posix_spawn_file_actions_addopen(&actions, descriptor, path, flags, 0) == 0;
    }
    void Duplicate(int from, int to) {
        ready = ready && initialised && posix_spawn_file_actions_adddup2(&actions, from, to) == 0;
    }
    bool Ready() const { return initialised && ready; }
    const posix_spawn_file_actions_t* Get() const { return &actions; }

private:
    posix_spawn_file_actions_t actions;
    bool initialised;
    bool ready = true;
};

// How often a running child is looked at while its output is quiet or already ended.
constexpr std::chrono::milliseconds kCheckInterval{20};
// How long output may still arrive once the child has exited; what is still open after that
// belongs to a process it left behind, which the answer does not wait for.
constexpr std::chrono::milliseconds kDrainGrace{50};

bool ExitedWell(int status) {
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Waits for the child to end; true when it exited with status 0.
bool Succeeded(pid_t child) {
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
        if (errno != EINTR) {
            return false;
        }
    }
    return ExitedWell(status);
}

// Reaps the child if it has ended; its success is then in `succeeded`.
bool Ended(pid_t child, bool& succeeded) {
    int status = 0;
    pid_t reaped = 0;
    do {
        reaped = waitpid(child, &status, WNOHANG);
    } while (reaped < 0 && errno == EINTR);
    if (reaped == 0) {
        return false;
    }
    succeeded = reaped == child && ExitedWell(status);
    return true;
}

// Stops a child that is not to be waited for any longer, and reaps it.
void Abandon(pid_t child) {
    kill(child, SIGKILL);
    Succeeded(child);
}

}  // namespace

std::optional<std::string> RunProgramOutput(const std::vector<std::string>& command,
                                            std::chrono::milliseconds timeout) {
    if (command.empty()) {
        return std::nullopt;
    }
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) {
        return std::nullopt;
    }
    FileDescriptor readEnd(ends[0]);
    FileDescriptor writeEnd(ends[1]);

    SpawnActions actions;
    actions.Open(STDIN_FILENO, "/dev/null", O_RDONLY);
    actions.Duplicate(writeEnd.Get(), STDOUT_FILENO);
    actions.Open(STDERR_FILENO, "/dev/null", O_WRONLY);
    if (!actions.Ready()) {
        return std::nullopt;
    }

    std::vector<char*> arguments;
    for (const std::string& argument : command) {
        arguments.push_back(const_cast<char*>(argument.c_str()));
    }
    arguments.push_back(nullptr);

    pid_t child = 0;
    if (posix_spawn(&child, command.front().c_str(), actions.Get(), nullptr, arguments.data(),
                    environ) != 0) {
        return std::nullopt;
    }
    // The child holds its own copy; ours must go, or the read end never sees the output end.
    writeEnd.Reset();

    // The child is looked at between reads, so that neither an output that ends early nor one
    // held open by a process it started keeps the call past the deadline.
    std::string output;
    bool outputEnded = false;
    bool exited = false;
    bool succeeded = false;
    auto fail = [&]() {
        if (!exited) {
            Abandon(child);
        }
        return std::nullopt;
    };
    auto deadline = std::chrono::steady_clock::now() + timeout;
    for (;;) {
        if (!exited) {
            exited = Ended(child, succeeded);
        }
        if (exited && outputEnded) {
            break;
        }
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (left.count() <= 0) {
            return fail();
        }
        auto wait = std::min(left, exited ? kDrainGrace : kCheckInterval);
        if (outputEnded) {
            poll(nullptr, 0, static_cast<int>(wait.count()));
            continue;
        }
        pollfd waiting{readEnd.Get(), POLLIN, 0};
        int ready = poll(&waiting, 1, static_cast<int>(wait.count()));
        if (ready < 0 && errno == EINTR) {
            continue;
        }
        if (ready < 0) {
            return fail();
        }
        if (ready == 0) {
            if (exited) {
                break;
            }
            continue;
        }
        char buffer[4096];
        ssize_t got = read(readEnd.Get(), buffer, sizeof buffer);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return fail();
        }
        if (got == 0) {
            outputEnded = true;
            continue;
        }
        if (output.size() + static_cast<std::size_t>(got) > kMaxOutputBytes) {
            return fail();
        }
        output.append(buffer, static_cast<std::size_t>(got));
    }
    if (!succeeded) {
        return std::nullopt;
    }
    return output;
}
