/*
 * Checks the text splitting helpers against fixed tables. SplitWords cuts at runs of the given
 * separators and drops empty pieces. TakeWord returns the first word and narrows the view it is
 * given in place. TextLines yields each line without its line feed, and LineAt returns the line
 * that starts at an offset. Each case prints its input on failure so the broken row can be found.
 */
#include "base/TextSplit.h"

#include <gtest/gtest.h>

#include <string_view>
#include <vector>

namespace {

using Words = std::vector<std::string_view>;

TEST(SplitWordsTest, SplitsAtRunsOfTheSeparatorsGiven) {
    const struct {
        std::string_view text;
        std::string_view separators;
        Words words;
    } cases[] = {
        {"", kSpaceSeparator, {}},
        {"   ", kSpaceSeparator, {}},
        {"fpu vme  de", kSpaceSeparator, {"fpu", "vme", "de"}},
        {"  lead and trail  ", kSpaceSeparator, {"lead", "and", "trail"}},
        // With the space alone, a tab or a line end is part of the word.
        {"a\tb c\r", kSpaceSeparator, {"a\tb", "c\r"}},
        {"eth0\t00000000 \t0102A8C0\r", kLineBlanks, {"eth0", "00000000", "0102A8C0"}},
        {"\t\r ", kLineBlanks, {}},
        {"x\ny z", " \n", {"x", "y", "z"}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(SplitWords(c.text, c.separators), c.words) << '"' << c.text << '"';
    }
}

TEST(TakeWordTest, LeavesWhatFollowsTheWord) {
    std::string_view text = "  first second  ";
    EXPECT_EQ(TakeWord(text, kSpaceSeparator), "first");
    // Leading separators and the word itself are consumed, but the separator after the word stays
    // in the view.
    EXPECT_EQ(text, " second  ");
    EXPECT_EQ(TakeWord(text, kSpaceSeparator), "second");
    EXPECT_EQ(text, "  ");
    // With only separators left, the result is empty and the view is drained completely.
    EXPECT_EQ(TakeWord(text, kSpaceSeparator), "");
    EXPECT_TRUE(text.empty());
}

TEST(TextLinesTest, SplitsAtLineEnds) {
    const struct {
        std::string_view text;
        Words lines;
    } cases[] = {
        {"", {}},
        {"one", {"one"}},
        {"one\n", {"one"}},
        {"\n", {""}},
        {"one\n\ntwo", {"one", "", "two"}},
        {"one\r\ntwo\r\n", {"one\r", "two\r"}},
        {"\n\n", {"", ""}},
    };
    // A trailing "\n" ends the last line rather than starting an empty one, while "\r" stays part
    // of the line, as the "one\n" and "one\r\n" rows show.
    for (const auto& c : cases) {
        Words lines;
        for (std::string_view line : TextLines(c.text)) {
            lines.push_back(line);
        }
        EXPECT_EQ(lines, c.lines) << '"' << c.text << '"';
    }
}

TEST(LineAtTest, RunsToTheLineEndOrTheTextEnd) {
    constexpr std::string_view text = "8086  Intel\n\t1234  Device\nlast";
    EXPECT_EQ(LineAt(text, 0), "8086  Intel");
    // Offset 12 is just past the first line feed: "8086  Intel" is 11 characters and the feed is
    // the 12th, so the line starts with the tab.
    EXPECT_EQ(LineAt(text, 12), "\t1234  Device");
    EXPECT_EQ(LineAt(text, 26), "last");
    // At the end offset the result is empty rather than out of range.
    EXPECT_EQ(LineAt(text, text.size()), "");
}

}  // namespace
