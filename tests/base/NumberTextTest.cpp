/*
 * Checks the number parsers: ParseNumber accepts a text only when all of it is one number in range
 * for the target type, and TakeNumber takes a leading number from a view and moves the view past
 * it.
 */
#include "base/NumberText.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string_view>

namespace {

TEST(ParseNumberTest, TakesOnlyAWholeTextThatIsANumber) {
    const struct {
        std::string_view text;
        int base;
        std::optional<std::uint32_t> value;
    } cases[] = {
        {"0", 10, 0u},
        {"4294967295", 10, 4294967295u},
        {"4294967296", 10, std::nullopt},
        {"", 10, std::nullopt},
        {"12 ", 10, std::nullopt},
        {" 12", 10, std::nullopt},
        {"+12", 10, std::nullopt},
        {"-1", 10, std::nullopt},
        {"12kB", 10, std::nullopt},
        {"0102A8C0", 16, 0x0102A8C0u},
        {"ffff", 16, 0xFFFFu},
        {"0x10", 16, std::nullopt},
        {"g", 16, std::nullopt},
    };
    for (const auto& c : cases) {
        // The refused cases show what ParseNumber rejects: spaces on either side, any sign on an
        // unsigned type, trailing units, a "0x" prefix, and 4294967296, one past the uint32
        // maximum.
        EXPECT_EQ(ParseNumber<std::uint32_t>(c.text, c.base), c.value) << '"' << c.text << '"';
    }
}

TEST(ParseNumberTest, SignedAndDecimalNumbers) {
    EXPECT_EQ(ParseNumber<std::int64_t>("-42"), -42);
    EXPECT_EQ(ParseNumber<std::int64_t>("-"), std::nullopt);
    // 256 is one past the uint8_t range and is refused, not wrapped to 0.
    EXPECT_EQ(ParseNumber<std::uint8_t>("256"), std::nullopt);
    EXPECT_EQ(ParseNumber<double>("2399.998"), 2399.998);
    EXPECT_EQ(ParseNumber<double>("2.5 GHz"), std::nullopt);
    EXPECT_EQ(ParseNumber<double>(""), std::nullopt);
}

TEST(TakeNumberTest, TakesTheLeadingNumberAndLeavesTheRest) {
    const struct {
        std::string_view text;
        std::optional<std::uint64_t> value;
        std::string_view rest;
    } cases[] = {
        {"16318536 kB", 16318536u, " kB"},
        {"1920x1080", 1920u, "x1080"},
        {"7", 7u, ""},
        {"kB", std::nullopt, "kB"},
        {"", std::nullopt, ""},
        {"99999999999999999999 kB", std::nullopt, "99999999999999999999 kB"},
    };
    for (const auto& c : cases) {
        std::string_view text = c.text;
        // On failure, including a number too large for uint64, the view is left as given; on
        // success it starts just after the last digit.
        EXPECT_EQ(TakeNumber<std::uint64_t>(text), c.value) << '"' << c.text << '"';
        EXPECT_EQ(text, c.rest) << '"' << c.text << '"';
    }
}

}  // namespace
