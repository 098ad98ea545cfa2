/*
 * Checks that ProgramModule opens modules only by plain file name from the program's own folder.
 * Each failure must write exactly one line to standard error naming its cause, while a success
 * writes nothing. Standard error is captured around both the constructor and Entry, since either
 * one may write.
 */
#include "platform/posix/ProgramModule.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The test program lives in bin/ beside the program's modules.
TEST(ProgramModule, OpensOnlyModulesOfTheProgramsFolder) {
    struct Case {
        const char* what;
        const char* file;
        const char* entry;
        bool found;
        std::string message;  // part of the one line written when nothing is found
    };
    const Case cases[] = {
        {"a module of the program", "quorvane-curl.so", "QuorvaneCurlModule1", true, ""},
        {"an entry of another build", "quorvane-curl.so", "QuorvaneCurlModule0", false,
         "quorvane-curl.so: QuorvaneCurlModule0 is missing"},
        {"a missing module", "quorvane-none.so", "QuorvaneCurlModule1", false,
         "quorvane-none.so: cannot open"},
        {"a path out of the folder", "../bin/quorvane-curl.so", "QuorvaneCurlModule1", false,
         "not a file name in the program's folder"},
        {"a library on the search path", "libc.so.6", "malloc", false, "libc.so.6"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        testing::internal::CaptureStderr();
        ProgramModule module(c.file);
        void* entry = module.Entry(c.entry);
        std::string written = testing::internal::GetCapturedStderr();
        EXPECT_EQ(entry != nullptr, c.found);
        if (c.found) {
            EXPECT_EQ(written, "");
        } else {
            EXPECT_NE(written.find(c.message), std::string::npos) << written;
            // The only newline is the last character, so the message is exactly one line.
            EXPECT_EQ(written.find('\n'), written.size() - 1) << written;
        }
    }
}

}  // namespace
