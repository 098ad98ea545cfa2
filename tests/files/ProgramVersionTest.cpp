/*
 * Checks that versions are written as four dot-separated unsigned decimals, and that the version
 * the build reports is the one it was configured with.
 */
#include "files/ProgramVersion.h"

#include <gtest/gtest.h>

#include "base/TextEncoding.h"

namespace {

TEST(ProgramVersionTest, PartsAreWrittenAsUnsignedDecimals) {
    struct Case {
        ProgramVersion version;
        std::u16string number;
    };
    const Case cases[] = {
        {{2, 1, 0, 34}, u"2.1.0.34"},
        {{0, 0, 0, 0}, u"0.0.0.0"},
        // 16-bit parts above 32767 must not turn negative.
        {{65535, 32768, 10, 9999}, u"65535.32768.10.9999"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(FormatVersionNumber(c.version), c.number) << Utf16ToUtf8(c.number);
    }
}

TEST(ProgramVersionTest, TheBuildKnowsTheVersionItWasConfiguredWith) {
    // ASSERT ends the test before an empty optional could be dereferenced below.
    std::optional<ProgramVersion> version = BuildVersionSource().ReadProductVersion();
    ASSERT_TRUE(version.has_value());
    EXPECT_EQ(Utf16ToUtf8(FormatVersionNumber(*version)), QUORVANE_CONFIGURED_VERSION);
}

}  // namespace
