/*
 * Tests ReadDescriptorLines, which reads a file descriptor and hands each line to a callback with
 * its text cut to a length limit, the byte offset where it starts, whether it was cut, and whether
 * a line end closed it. ReadInPieces writes the text into a pipe from another thread in small
 * pieces, so lines fall across reads, and the tests check that the lines do not depend on how the
 * reads split them. The text after the last line end is handed over too, even when empty, marked
 * as not ended.
 */
#include "platform/linux/DescriptorLines.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace {

// One callback call as recorded; ended is false for the final piece that no line end closes.
struct Line {
    std::string text;
    std::uint64_t start = 0;
    bool tooLong = false;
    bool ended = false;

    bool operator==(const Line&) const = default;
};

// Lets gtest print a Line in failure messages, marking cut lines and the last one.
std::ostream& operator<<(std::ostream& out, const Line& line) {
    return out << '"' << line.text << "\" at " << line.start << (line.tooLong ? " cut" : "")
               << (line.ended ? "" : " last");
}

// The lines of `text` as the reader hands them over, the text written into a pipe in pieces
// of `piece` bytes, so that lines lie whole in a read, or begin in one read and end in another.
std::vector<Line> ReadInPieces(const std::string& text, std::size_t piece, std::size_t lineLimit,
                               std::uint64_t byteLimit = UINT64_MAX) {
    int ends[2];
    EXPECT_EQ(pipe(ends), 0);
    // The writer needs its own thread because the reader takes the pipe's data on this one, and a
    // text larger than the pipe's buffer could not be written in full before reading starts;
    // closing the write end gives the reader its end of file.
    std::thread writer([&] {
        for (std::size_t at = 0; at < text.size(); at += piece) {
            std::string_view part = std::string_view(text).substr(at, piece);
            EXPECT_EQ(write(ends[1], part.data(), part.size()), static_cast<ssize_t>(part.size()));
            // Gives the reader a chance to take each piece on its own.
            std::this_thread::yield();
        }
        close(ends[1]);
    });
    std::vector<Line> lines;
    // Every test here keeps the default byteLimit, and the call must report success.
    EXPECT_TRUE(ReadDescriptorLines(
        ends[0], lineLimit, byteLimit,
        [&](std::string_view line, std::uint64_t start, bool tooLong, bool ended) {
            lines.push_back({std::string(line), start, tooLong, ended});
        }));
    writer.join();
    close(ends[0]);
    return lines;
}

TEST(DescriptorLinesTest, LinesAreTheSameHoweverTheReadsCutThem) {
    const std::string text = "alpha\n\nbeta is longer than the limit\ngamma\nend";
    // Starts follow the line ends: alpha's end is at 5, so the empty line starts at 6 and beta at
    // 7; beta's 29 characters end at 36, so gamma starts at 37 and end at 43. Beta is cut to its
    // first 10 characters.
    const std::vector<Line> expected = {
        {"alpha", 0, false, true},  {"", 6, false, true},      {"beta is lo", 7, true, true},
        {"gamma", 37, false, true}, {"end", 43, false, false},
    };
    for (std::size_t piece : {1u, 2u, 3u, 7u, 10u, 11u, 64u}) {
        SCOPED_TRACE("pieces of " + std::to_string(piece));
        EXPECT_EQ(ReadInPieces(text, piece, 10), expected);
    }
}

TEST(DescriptorLinesTest, EdgesOfTheText) {
    // With a limit of 0 every nonempty line is cut to nothing and marked cut, while the empty line
    // at 3 fits and is not; a line exactly as long as the limit is not cut.
    const struct {
        const char* name;
        std::string text;
        std::size_t lineLimit;
        std::vector<Line> expected;
    } cases[] = {
        {"empty", "", 10, {{"", 0, false, false}}},
        {"ends with a line end", "a\n", 10, {{"a", 0, false, true}, {"", 2, false, false}}},
        {"line exactly at the limit",
         "abcd\nab",
         4,
         {{"abcd", 0, false, true}, {"ab", 5, false, false}}},
        {"no room at all",
         "ab\n\nc",
         0,
         {{"", 0, true, true}, {"", 3, false, true}, {"", 4, true, false}}},
    };
    for (const auto& c : cases) {
        for (std::size_t piece : {1u, 3u, 64u}) {
            SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
            EXPECT_EQ(ReadInPieces(c.text, piece, c.lineLimit), c.expected);
        }
    }
}

TEST(DescriptorLinesTest, LinesLongerThanOneReadKeepTheirStart) {
    // Pieces of 65536 bytes make the first line span two reads. The 70000 x and a line end put
    // short at 70001, its six bytes put the y line at 70007, and 65536 y and a line end put the
    // last, empty piece at 135544.
    std::string text = std::string(70000, 'x') + "\nshort\n" + std::string(65536, 'y') + "\n";
    std::vector<Line> lines = ReadInPieces(text, 65536, 100000);
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(lines[0].text, std::string(70000, 'x'));
    EXPECT_EQ(lines[1], (Line{"short", 70001, false, true}));
    EXPECT_EQ(lines[2].text.size(), 65536u);
    EXPECT_EQ(lines[2].start, 70007u);
    EXPECT_EQ(lines[3], (Line{"", 135544, false, false}));
}

}  // namespace
