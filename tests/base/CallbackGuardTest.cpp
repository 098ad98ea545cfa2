/*
 * Checks that GuardCallback returns the callable's result when it runs through, and turns any
 * thrown exception into the given abort value while setting the failure flag, for value-returning
 * and void callables alike.
 */
#include "base/CallbackGuard.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <new>
#include <stdexcept>
#include <string>

namespace {

// Returned only when the callable throws, so the succeeding case never sees it.
constexpr std::size_t kAbort = 0;

TEST(CallbackGuardTest, WorkThatSucceedsGivesItsResultAndNoFailure) {
    bool failed = false;
    std::string sink;
    std::size_t taken = GuardCallback(failed, kAbort, [&] {
        sink.append("body");
        return sink.size();
    });
    EXPECT_EQ(taken, 4u);
    EXPECT_EQ(sink, "body");
    EXPECT_FALSE(failed);
}

TEST(CallbackGuardTest, AThrowBecomesTheAbortValueAndAFailure) {
    const struct {
        const char* what;
        void (*thrower)();
    } cases[] = {
        {"out of memory", [] { throw std::bad_alloc(); }},
        {"a standard exception", [] { throw std::length_error("too long"); }},
        {"anything else", [] { throw 42; }},
    };
    for (const auto& c : cases) {
        bool failed = false;
        // The explicit return type makes the callable's result std::size_t, the same type as the
        // abort value 512.
        std::size_t taken = GuardCallback(failed, std::size_t{512}, [&]() -> std::size_t {
            c.thrower();
            return 7;
        });
        EXPECT_EQ(taken, 512u) << c.what;
        EXPECT_TRUE(failed) << c.what;

        bool voidFailed = false;
        // The void form takes no abort value and only sets the flag.
        GuardCallback(voidFailed, [&] { c.thrower(); });
        EXPECT_TRUE(voidFailed) << c.what;
    }
}

// A failure stays recorded: a later callback that succeeds does not clear it.
TEST(CallbackGuardTest, AFailureIsKeptAcrossLaterCalls) {
    bool failed = false;
    GuardCallback(failed, [] { throw std::bad_alloc(); });
    GuardCallback(failed, [] {});
    EXPECT_TRUE(failed);
}

}  // namespace
