/*
 * Checks that the header builders turn any text into exactly one header field that a mail reader
 * can parse back. Lines splits a result at CR LF, and Unfolded joins the pieces back together.
 * ExpectOneHeaderField requires every line after the first to start with a blank, so no text can
 * open a new field or the body. Other cases cover when a subject stays plain and when it is
 * encoded, the length limits, quoting of display names, the date under several TZ settings, and
 * body line ends. The date test changes TZ for the whole process and puts it back before it
 * returns.
 */
#include "platform/mail/MailHeaders.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

// Splits only at CR LF, so a lone CR or LF stays inside a line for the caller to catch. A trailing
// CR LF yields a last empty line: "a\r\n" gives {"a", ""}. When no CR LF is left, end is npos and
// substr clamps the count to the rest of the string.
std::vector<std::string> Lines(const std::string& header) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (;;) {
        std::size_t end = header.find("\r\n", start);
        lines.push_back(header.substr(start, end - start));
        if (end == std::string::npos) {
            return lines;
        }
        // Skips both characters of the CR LF pair.
        start = end + 2;
    }
}

// A header the message can carry: line breaks only as folds (CR LF and a blank), no lone CR or
// LF and no NUL, and every line within `longest` characters.
void ExpectOneHeaderField(const std::string& header, std::size_t longest) {
    std::vector<std::string> lines = Lines(header);
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string& line = lines[i];
        // The length 3 makes the NUL part of the set; a plain literal would end at it.
        EXPECT_EQ(line.find_first_of(std::string("\r\n\0", 3)), std::string::npos) << header;
        EXPECT_LE(line.size(), longest) << line;
        // The first line carries the field name, so only later lines must begin with a blank; a
        // line without one would be read as a new field.
        if (i > 0) {
            EXPECT_TRUE(line.starts_with(' '))
                << "a line that does not continue the field: " << line;
        }
    }
}

// Each text tries to close the field and start a Bcc field, or the body after an empty line.
// Whichever argument it is passed in, the result must remain one field.
TEST(MailHeadersTest, TypedTextNeverStartsAHeaderOfItsOwn) {
    const std::string hostile[] = {
        "x\r\nBcc: evil@example.com", "x\nBcc: evil@example.com",
        "x\rBcc: evil@example.com",   std::string("x\0Bcc: evil@example.com", 23),
        "\r\n\r\nbody text",          "K\xc3\xb6ln\r\nBcc: evil@example.com",
    };
    for (const std::string& text : hostile) {
        SCOPED_TRACE(text);
        ExpectOneHeaderField(UnstructuredHeader("Subject", text), 998);
        ExpectOneHeaderField(MailboxHeader("From", text, "ann@example.com"), 998);
        ExpectOneHeaderField(MailboxHeader("From", "Ann", text), 998);
    }
    // Each CR, LF and NUL becomes one blank, so the CR LF pair gives two and the length stays 10.
    EXPECT_EQ(WithoutLineBreaks(std::string("a\r\nb\rc\nd\0e", 10)), "a  b c d e");
}

// Only the cases marked plain come out as raw text. A leading, trailing or doubled blank, a tab,
// non-ASCII bytes, a leading "=?" or a text too long for one line all force UTF-8 base64 encoded
// words. The empty subject yields "Subject: " with nothing after it.
TEST(MailHeadersTest, SubjectIsPlainOnlyWhenAReaderGetsItBackUnchanged) {
    const struct {
        const char* name;
        std::string text;
        bool plain;
    } cases[] = {
        {"ticket and title", "4711 Veltrona Quorvane Report", true},
        {"empty", "", true},
        {"no ticket: leading blank", " Veltrona Quorvane Report", false},
        {"trailing blank", "Report ", false},
        {"two blanks", "4711  Report", false},
        {"looks like an encoded word", "=?UTF-8?B?eA==?=", false},
        {"German",
         "Gr\xc3\xbc\xc3\x9f"
         "e",
         false},
        {"tab", "a\tb", false},
        {"longer than a line", std::string(80, 'x'), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string header = UnstructuredHeader("Subject", c.text);
        if (c.plain) {
            EXPECT_EQ(header, "Subject: " + c.text);
        } else {
            // For encoded subjects only the start and the end are checked; how the text is split
            // into words is tested below.
            EXPECT_TRUE(header.starts_with("Subject: =?UTF-8?B?")) << header;
            EXPECT_TRUE(header.ends_with("?=")) << header;
        }
    }
}

// Subject lines must fit in 76 characters, and each encoded word in 75. The Japanese and four-byte
// texts also show that a word never splits a multi-byte character, since each word must decode on
// its own.
TEST(MailHeadersTest, EncodedWordsStayWithinTheirLineLimit) {
    const std::string texts[] = {
        std::string(300, 'a'),
        // Japanese: three bytes a character, so words must end between characters.
        "\xe3\x82\xb5\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88\xe7\x94\xa8\xe3\x81\xae\xe3\x83"
        "\xac\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88\xe3\x81\xa7\xe3\x81\x99\xe3\x80\x82\xe3"
        "\x82\xb5\xe3\x83\x9d\xe3\x83\xbc\xe3\x83\x88\xe7\x94\xa8\xe3\x81\xae\xe3\x83\xac",
        // Four-byte characters.
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80"
        "\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80\xf0\x9f\x98\x80",
    };
    for (const std::string& text : texts) {
        SCOPED_TRACE(text);
        ExpectOneHeaderField(UnstructuredHeader("Subject", text), 76);
        ExpectOneHeaderField(MailboxHeader("From", text, "ann@example.com"), 998);
        // Every subject line, the first after the field name and each fold after its blank, must
        // hold an encoded word. The distance from its "=?" to the end of the line is that word's
        // length.
        for (const std::string& line : Lines(UnstructuredHeader("Subject", text))) {
            std::size_t word = line.find("=?");
            ASSERT_NE(word, std::string::npos) << line;
            EXPECT_LE(line.size() - word, 75u) << "an encoded word longer than 75: " << line;
        }
    }
}

// Words of `word` and `blanks` blanks after each, up to `size` characters.
std::string Words(std::size_t size, const std::string& word, std::size_t blanks = 1) {
    std::string text;
    while (text.size() < size) {
        text += word + std::string(blanks, ' ');
    }
    // Cutting to size can leave half a word or a trailing blank: Words(7, "Ann") builds "Ann Ann "
    // and returns "Ann Ann".
    return text.substr(0, size);
}

// Drops each CR LF but keeps the blank that opens the next line. A fold made by inserting CR LF
// before an existing blank therefore unfolds to the original text.
std::string Unfolded(const std::string& header) {
    std::string unfolded;
    for (const std::string& line : Lines(header)) {
        unfolded += line;
    }
    return unfolded;
}

// Names far past 998 characters must be folded at their blanks and stay quoted. A tab, or a run
// without blanks too long for one line (2000 or 1000 characters, but not 900), makes the builder
// encode the name instead.
TEST(MailHeadersTest, LongMailboxesAreFoldedWithinTheLineLimit) {
    const struct {
        const char* name;
        std::string displayName;
        bool quoted;  // else encoded
    } cases[] = {
        {"2000 characters of words", Words(2000, "Example"), true},
        {"runs of blanks stay as they are", Words(2000, "Ann", 2), true},
        {"a tab is no printable character", Words(2000, "Ann\t"), false},
        {"a word of 900 characters between others",
         "Ann " + std::string(900, 'x') + " " + Words(1095, "Example"), true},
        {"2000 characters without a blank", std::string(2000, 'x'), false},
        {"a word of 1000 characters", "Ann " + std::string(1000, 'x') + " Example", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string header = MailboxHeader("From", c.displayName, "ann@example.com");
        ExpectOneHeaderField(header, 998);
        if (c.quoted) {
            // Unfolding must give exactly the one-line header, which proves folds are placed
            // before existing blanks and no blank is added or lost.
            EXPECT_EQ(Unfolded(header), "From: \"" + c.displayName + "\" <ann@example.com>");
        } else {
            EXPECT_TRUE(header.starts_with("From: =?UTF-8?B?")) << header.substr(0, 100);
            // An encoded name still ends with the address in angle brackets after the last encoded
            // word.
            EXPECT_TRUE(header.ends_with("?= <ann@example.com>")) << header;
        }
    }
    // Lines of up to 78 characters stay as they are.
    EXPECT_EQ(MailboxHeader("From", std::string(51, 'x'), "ann@example.com"),
              "From: \"" + std::string(51, 'x') + "\" <ann@example.com>");
    // The 51-character name gives 7 + 51 + 1 + 18 = 77 characters, so it stays on one line. With
    // 60 characters the line would be 86, so the header folds before the bracketed address.
    EXPECT_EQ(MailboxHeader("From", Words(60, "Ann"), "ann@example.com"),
              "From: \"" + Words(60, "Ann") + "\"\r\n <ann@example.com>");
}

// A quote and a backslash in the name are each escaped with a backslash. An empty name leaves only
// the bracketed address. An empty address turns the name into an empty group ending in ":;", with
// a fixed name when both are empty. A non-ASCII name is base64 encoded.
TEST(MailHeadersTest, MailboxesQuoteOrEncodeTheDisplayName) {
    const struct {
        const char* name;
        const char* address;
        const char* header;
    } cases[] = {
        {"Ann Example", "ann@example.com", "From: \"Ann Example\" <ann@example.com>"},
        {"Example, Ann", "ann@example.com", "From: \"Example, Ann\" <ann@example.com>"},
        {"Ann \"Q\" \\", "ann@example.com", "From: \"Ann \\\"Q\\\" \\\\\" <ann@example.com>"},
        {"", "ann@example.com", "From: <ann@example.com>"},
        {"Ann", "", "From: \"Ann\":;"},
        {"", "", "From: \"undisclosed sender\":;"},
        {"J\xc3\xb6rg", "j@example.com", "From: =?UTF-8?B?SsO2cmc=?= <j@example.com>"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(MailboxHeader("From", c.name, c.address), c.header);
    }
}

TEST(MailHeadersTest, DateIsInTheLocalZoneWithItsOffset) {
    // The value is copied because setenv may invalidate the pointer getenv returned.
    const char* savedZone = std::getenv("TZ");
    std::optional<std::string> saved =
        savedZone ? std::optional<std::string>(savedZone) : std::nullopt;
    // POSIX TZ offsets count west as positive, so "CET-1" means one hour east of UTC. From 12:00
    // UTC this gives 13:00 +0100, "EST5" gives 07:00 -0500, and "IST-5:30" gives 17:30 +0530.
    const struct {
        const char* zone;
        std::time_t when;
        const char* header;
    } cases[] = {
        {"UTC0", 0, "Date: Thu, 01 Jan 1970 00:00:00 +0000"},
        {"CET-1", 1'768'478'400, "Date: Thu, 15 Jan 2026 13:00:00 +0100"},
        {"EST5", 1'768'478'400, "Date: Thu, 15 Jan 2026 07:00:00 -0500"},
        {"IST-5:30", 1'768'478'400, "Date: Thu, 15 Jan 2026 17:30:00 +0530"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.zone);
        // tzset makes the C library read the new TZ before DateHeader converts the time.
        setenv("TZ", c.zone, 1);
        tzset();
        EXPECT_EQ(DateHeader(c.when), c.header);
    }
    // Puts back the saved zone, or unsets TZ if there was none; tzset then applies it so later
    // tests see the original zone.
    saved ? setenv("TZ", saved->c_str(), 1) : unsetenv("TZ");
    tzset();
}

// Each lone LF or lone CR becomes CR LF, an existing CR LF is kept, and nothing is added at the
// end. So "a\n\n\r\n\r" turns LF, LF, CR LF and CR into four CR LF pairs.
TEST(MailHeadersTest, BodyLinesEndInCrLf) {
    const struct {
        std::string text;
        std::string expected;
    } cases[] = {
        {"", ""},
        {"a\nb\n", "a\r\nb\r\n"},
        {"a\r\nb", "a\r\nb"},
        {"a\rb", "a\r\nb"},
        {"a\n\n\r\n\r", "a\r\n\r\n\r\n\r\n"},
        {"no end", "no end"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(WithCrLfLineEnds(c.text), c.expected) << c.text;
    }
}

}  // namespace
