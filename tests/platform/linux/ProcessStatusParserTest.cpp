/*
 * Tests ParseProcessStatus on /proc/<pid>/status text, reading the name and the resident and peak
 * resident sizes in kB, each optional.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "platform/linux/parsers/ProcessStatusParser.h"

namespace {

TEST(ProcessStatusParserTest, ReadsNameAndMemory) {
    struct Case {
        const char* what;
        std::string_view text;
        std::optional<std::string> name;
        std::optional<std::uint64_t> residentKb;
        std::optional<std::uint64_t> peakResidentKb;
    };
    // The resident size comes from VmRSS and the peak from VmHWM, not VmPeak. A missing or
    // unreadable line leaves its field empty while the rest is still read, and empty text gives no
    // name.
    const Case cases[] = {
        {"user process",
         "Name:\tbash\nUmask:\t0022\nState:\tS (sleeping)\nVmPeak:\t  9000 kB\n"
         "VmHWM:\t    5400 kB\nVmRSS:\t    5300 kB\nRssAnon:\t  1000 kB\nThreads:\t1\n",
         "bash", 5300, 5400},
        {"kernel thread has no memory lines", "Name:\tkworker/0:1-events\nThreads:\t1\n",
         "kworker/0:1-events", std::nullopt, std::nullopt},
        // A name may begin with a blank and hold a colon; only the tab after "Name:" goes.
        {"odd name", "Name:\t a:b \nVmRSS:\t 12 kB", " a:b ", 12, std::nullopt},
        {"damaged size", "Name:\tx\nVmRSS:\t kB\n", "x", std::nullopt, std::nullopt},
        {"empty", "", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        // ParseProcessStatus returns a status even for empty text, so failure shows only as empty
        // fields.
        ProcessStatus status = ParseProcessStatus(c.text);
        EXPECT_EQ(status.name, c.name) << c.what;
        EXPECT_EQ(status.residentKb, c.residentKb) << c.what;
        EXPECT_EQ(status.peakResidentKb, c.peakResidentKb) << c.what;
    }
}

}  // namespace
