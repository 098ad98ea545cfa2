/*
 * Checks CheckForUpdatesAwayFromWindow against a local HTTP server. The exchange with the update
 * server runs through the given runner, and the answer's dialog is shown only after the runner is
 * back, on the test's own thread. Recorder serves as both the answer UI and the runner, so its
 * single event list shows the order of away, back and the dialog. It also tags any dialog that was
 * shown on another thread.
 */
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "app/desktop/WorkAwayFromWindow.h"
#include "tests/support/FixedProgramVersion.h"
#include "tests/support/LoopbackHttpServer.h"

namespace {

// What happened, in order: the runner's "away" and "back", and each dialog with whether it was
// shown on the window's thread.
class Recorder final : public UpdateAnswerUi {
public:
    void ShowDownLoadDlg() override { Shown("download"); }
    void ShowLatestDlg() override { Shown("latest"); }
    void ShowUpdateFailedDlg() override { Shown("failed"); }

    desktop::AwayFromWindow Runner() {
        return [this](const std::function<void()>& work) {
            events.push_back("away");
            // Joined at once, so the runner returns only after the work ends, and each check runs
            // synchronously.
            std::thread(work).join();
            events.push_back("back");
        };
    }

    std::vector<std::string> events;

private:
    void Shown(const std::string& dialog) {
        events.push_back(dialog + (std::this_thread::get_id() == window ? "" : " off the window"));
    }

    // Captured when the Recorder is built on the test thread, which stands for the window's
    // thread.
    std::thread::id window = std::this_thread::get_id();
};

TEST(CheckForUpdatesAwayFromWindow, TheAnswerIsShownOnTheWindowsThreadAfterTheExchange) {
    // Both spellings of the tag are accepted. An answer that is neither Update nor latest ends in
    // the failed dialog.
    const struct {
        std::string body;
        const char* shown;
    } cases[] = {
        {"<RESULT>Update</RESULT>", "download"},
        {"<result>latest</result>", "latest"},
        {"<RESULT>Later</RESULT>", "failed"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body);
        // A fresh server for each case, so Requests counts only this case's exchange.
        LoopbackHttpServer server({LoopbackHttpServer::Reply(200, c.body)});
        Recorder recorder;
        desktop::CheckForUpdatesAwayFromWindow(FixedVersion(ProgramVersion{2, 1, 0, 34}), recorder,
                                               UpdateServer{"127.0.0.1", server.Port()},
                                               recorder.Runner());
        EXPECT_EQ(recorder.events, (std::vector<std::string>{"away", "back", c.shown}));
        EXPECT_EQ(server.Requests().size(), 1u);
    }
}

TEST(CheckForUpdatesAwayFromWindow, WithoutAVersionNothingIsAskedOrShown) {
    LoopbackHttpServer server({LoopbackHttpServer::Reply(200, "<RESULT>Update</RESULT>")});
    Recorder recorder;
    // With no program version the work still goes through the runner, but no request is sent and
    // no dialog is shown.
    desktop::CheckForUpdatesAwayFromWindow(FixedVersion(std::nullopt), recorder,
                                           UpdateServer{"127.0.0.1", server.Port()},
                                           recorder.Runner());
    EXPECT_EQ(recorder.events, (std::vector<std::string>{"away", "back"}));
    EXPECT_TRUE(server.Requests().empty());
}

}  // namespace
