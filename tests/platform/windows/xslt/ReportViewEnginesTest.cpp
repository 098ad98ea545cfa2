#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "tests/viewer/ReportViewCases.h"

namespace {

const std::filesystem::path kFixtures = QUORVANE_REPORT_FIXTURES;
const std::filesystem::path kLinuxOutputs = QUORVANE_REPORT_VIEW_OUTPUTS;

// Where two texts first differ, with a little of each from there; empty when they are equal.
std::string FirstDifference(const std::string& made, const std::string& expected) {
    if (made == expected) {
        return {};
    }
    std::size_t at = 0;
    while (at < made.size() && at < expected.size() && made[at] == expected[at]) {
        ++at;
    }
    const std::size_t from = at < 40 ? 0 : at - 40;
    return "at byte " + std::to_string(at) + ":\n  made:     " + made.substr(from, 120) +
           "\n  expected: " + expected.substr(from, 120);
}

// The stylesheets as the program compiles them make, on this system's engine, the very bytes
// the Linux build's engine made of every fixture report, in every language and part.
TEST(ReportViewEnginesTest, EveryFixtureReportGivesTheLinuxBuildsHtml) {
    ASSERT_TRUE(std::filesystem::is_directory(kLinuxOutputs))
        << kLinuxOutputs.string() << " is missing: build the Linux build first";
    for (const report_view_cases::Case& c : report_view_cases::CasesFor(kFixtures)) {
        SCOPED_TRACE(c.FileName());
        std::error_code error;
        std::optional<std::string> expected =
            file_access::ReadFileBounded((kLinuxOutputs / c.FileName()).string(), 1 << 24, error);
        const bool linuxFailed = std::filesystem::exists(kLinuxOutputs / c.FailedFileName());
        if (!expected && !linuxFailed) {
            ADD_FAILURE() << "no output of the Linux build for this case";
            continue;
        }

        std::optional<std::u16string> html = report_view_cases::Transform(kFixtures, c);
        if (linuxFailed) {
            EXPECT_FALSE(html.has_value());
            continue;
        }
        if (!html) {
            ADD_FAILURE() << "the transformation failed";
            continue;
        }
        EXPECT_EQ(FirstDifference(Utf16ToUtf8(*html), *expected), "");
    }
}

}  // namespace
