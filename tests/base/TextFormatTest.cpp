#include "base/TextFormat.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TextEncoding.h"

namespace {

TEST(TextFormatTest, EachPercentSTakesTheNextValue) {
    const struct {
        std::u16string_view format;
        std::initializer_list<std::u16string_view> values;
        std::u16string_view filled;
    } cases[] = {
        {u"Date generated %s",
         {u"Jun 12, 2009 09:35 AM PDT"},
         u"Date generated Jun 12, 2009 09:35 AM PDT"},
        {u"%s (Full)", {u"1.2.3.4"}, u"1.2.3.4 (Full)"},
        {u"Name: %s\nEmail: %s\n", {u"Ann", u"a@b.example"}, u"Name: Ann\nEmail: a@b.example\n"},
        // A value is copied as it stands: a "%s" inside it is not filled in again.
        {u"%s and %s", {u"%s", u"b"}, u"%s and b"},
        // Values that run out leave nothing; values left over are dropped.
        {u"%s-%s-%s", {u"a"}, u"a--"},
        {u"%s", {u"a", u"b"}, u"a"},
        {u"%s KB", {u""}, u" KB"},
        // "%%" is one "%"; any other "%" stays, a lone one at the end too.
        {u"100%% of %s", {u"x"}, u"100% of x"},
        {u"%d %x 50%", {u"unused"}, u"%d %x 50%"},
        {u"", {u"a"}, u""},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(FillIn(c.format, c.values), c.filled) << Utf16ToUtf8(std::u16string(c.format));
    }
}

}  // namespace
