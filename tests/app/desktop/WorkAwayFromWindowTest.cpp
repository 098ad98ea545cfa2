/*
 * Checks that MailSystemAwayFromWindow sends the logon, send and logoff calls through the runner
 * it is given, and passes their results back unchanged. ThreadRunner stands in for the window's
 * runner. It writes "away" and "back" into the shared event log around the work, runs the work on
 * a new thread that it joins at once, and notes whether any work ran on the thread that built it.
 * The fake mail system writes into the same log, so one expected list proves both the order of the
 * calls and that each library call sat inside an away/back pair.
 */
#include "app/desktop/WorkAwayFromWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>

#include "tests/files/SendFakes.h"

namespace {

// Runs the work on a thread of its own, as the window's runner does, and logs around it which
// thread the work ran on.
class ThreadRunner {
public:
    explicit ThreadRunner(EventLog& eventLog) : events(eventLog) {}

    desktop::AwayFromWindow Runner() {
        // The work is passed by reference and captured by reference in the thread. This holds
        // because join returns before the lambda does.
        return [this](const std::function<void()>& work) {
            events.push_back("away");
            std::thread worker([&] {
                work();
                // The OR keeps the flag set once any work has run on the window thread, so a
                // single slip anywhere in the test is caught.
                ranOnWindowThread = ranOnWindowThread || std::this_thread::get_id() == window;
            });
            worker.join();
            events.push_back("back");
        };
    }

    bool ranOnWindowThread = false;

private:
    EventLog& events;
    // Initialised when the runner is built on the test's thread, which plays the window thread.
    std::thread::id window = std::this_thread::get_id();
};

TEST(MailSystemAwayFromWindow, TheNetworkCallsRunAwayFromTheWindowWithTheirResults) {
    EventLog events;
    FakeMail setup;
    setup.profiles = {"Work"};
    // A send result other than success checks that the code comes back through the runner as it
    // is.
    setup.sendResult = mapi::kAttachmentNotFound;
    FakeMailSystem mail(setup, events);
    ThreadRunner runner(events);
    desktop::MailSystemAwayFromWindow away(mail, runner.Runner());

    EXPECT_EQ(away.MailSetting("MAPI", "0"), "1");
    EXPECT_EQ(away.ProfileNames(), std::vector<std::string>{"Work"});
    {
        std::unique_ptr<MailLibrary> library = away.LoadMailLibrary();
        ASSERT_TRUE(library);
        // Starts at 0, so the EXPECT_NE below shows that logon filled the handle in from the other
        // thread.
        mapi::SessionHandle session = 0;
        EXPECT_EQ(library->FindLogon()(kMainWindow, "Work", mapi::kLogonUi, session),
                  mapi::kSuccess);
        EXPECT_NE(session, 0u);
        EXPECT_EQ(library->FindSendMail()(session, nullptr, mapi::Message{}, 0),
                  mapi::kAttachmentNotFound);
        EXPECT_EQ(library->FindLogoff()(session, nullptr, 0), mapi::kSuccess);
        // The session handed to logoff must be the one that logon returned.
        EXPECT_EQ(mail.loggedOffSession, session);
    }
    // The library is released at the end of the inner block, so "release" comes last, after every
    // away/back pair.
    EXPECT_EQ(events, (EventLog{"load", "away", "logon 'Work' flags 1", "back", "away",
                                "send flags 0", "back", "away", "logoff", "back", "release"}));
    EXPECT_FALSE(runner.ranOnWindowThread);
}

// A missing entry must stay missing, so the send command says it failed instead of calling it.
TEST(MailSystemAwayFromWindow, WhatTheMailSystemLacksStaysLacking) {
    EventLog events;
    FakeMail setup;
    setup.hasLogon = false;
    setup.hasSendMail = false;
    setup.hasLogoff = false;
    FakeMailSystem mail(setup, events);
    ThreadRunner runner(events);
    desktop::MailSystemAwayFromWindow away(mail, runner.Runner());
    std::unique_ptr<MailLibrary> library = away.LoadMailLibrary();
    ASSERT_TRUE(library);
    EXPECT_FALSE(library->FindLogon());
    EXPECT_FALSE(library->FindSendMail());
    EXPECT_FALSE(library->FindLogoff());

    mail.setup.loads = false;
    EXPECT_FALSE(away.LoadMailLibrary());
}

}  // namespace
