/*
 * Tests NXmlParser as a document holder, a parser and a writer, and checks that deep or hostile
 * input finishes without recursion. Describe and DescribeChildren turn a small parsed tree into
 * one compact string, so each table case of parser behavior is a single string comparison. Writer
 * tests build trees through Node's API, compare the exact text, then parse that text again and
 * require identical output, which keeps the writer inside the parser's grammar. Each test makes
 * its own parser, and every Parse or CreateDocument call replaces the document the parser held.
 */
#include "report/NXmlParser.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "tests/report/AttributeOf.h"
#include "tests/support/TestSystem.h"

namespace {

// Runs `work` on a thread with a stack of `stackSize` bytes, so that a recursive walk over a
// deep tree overflows whatever stack limit the test process itself was given.
void RunOnSmallStack(std::size_t stackSize, const std::function<void()>& work) {
    // ASSERT_TRUE here only leaves this helper; a false result from RunOnStack still marks the
    // calling test failed.
    ASSERT_TRUE(test_system::RunOnStack(stackSize, work));
}

// One reservation covers all copies; a count of zero gives an empty string, and "<a>" repeated
// 200000 times gives 600000 code units.
std::u16string Repeat(std::u16string_view piece, std::size_t count) {
    std::u16string out;
    out.reserve(piece.size() * count);
    for (std::size_t i = 0; i < count; ++i) {
        out.append(piece);
    }
    return out;
}

// Hands ownership to the parent and returns the pointer AddChild gives back, so calls nest, as in
// AddNamed(*AddNamed(root, u"_"), u"Report").
Node* AddNamed(Node& parent, std::u16string name) {
    return parent.AddChild(std::make_unique<Node>(std::move(name)));
}

// A compact picture of a small tree: "?" marks a declaration, [name=value,...] the attributes
// and {...} the children of an open element; top-level items are separated by commas.
std::u16string Describe(const Node& node);

// Recurses through Describe once per level, so it is used only on small trees; deep tests use
// ChainDepth instead. Braces are added by Describe, not here.
std::u16string DescribeChildren(const Node& node) {
    std::u16string out;
    for (unsigned i = 0; i < node.GetChildCount(); ++i) {
        if (i > 0) {
            out += u',';
        }
        out += Describe(*node.GetChild(i));
    }
    return out;
}

std::u16string Describe(const Node& node) {
    std::u16string out = node.IsDeclaration() ? u"?" : u"";
    out += node.GetName();
    // Attributes come out in the container's own order, which the parser table shows is sorted by
    // name: "<a y=… x=…/>" describes as "a[x=1,y=2]".
    if (!node.GetAttributes().Empty()) {
        out += u'[';
        bool first = true;
        for (const auto& [name, value] : node.GetAttributes()) {
            if (!first) {
                out += u',';
            }
            first = false;
            out += name + u"=" + value;
        }
        out += u']';
    }
    // Only open elements get braces, so "<a></a>" gives "a{}" while "<a/>" gives just "a".
    if (node.IsOpen()) {
        out += u'{' + DescribeChildren(node) + u'}';
    }
    return out;
}

// The root has an empty name, so only its children are described; a null root becomes a visible
// string instead of a dereference.
std::u16string ParseAndDescribe(std::u16string_view text) {
    NXmlParser parser;
    Node* root = parser.Parse(text);
    return root ? DescribeChildren(*root) : u"(null root)";
}

// Document holder

TEST(NXmlParserTest, CreateDocumentHoldsOnlyTheDeclaration) {
    NXmlParser parser;
    // Before any Parse or CreateDocument call there is no root, and writing yields empty text.
    EXPECT_EQ(parser.GetRoot(), nullptr);
    EXPECT_EQ(parser.WriteDocument(), u"");
    EXPECT_EQ(parser.GetDocumentElement(), nullptr);

    Node* root = parser.CreateDocument();
    ASSERT_NE(root, nullptr);
    EXPECT_EQ(root, parser.GetRoot());
    EXPECT_TRUE(root->GetName().empty());
    ASSERT_EQ(root->GetChildCount(), 1u);
    const Node* declaration = root->GetChild(0);
    EXPECT_EQ(Describe(*declaration), u"?xml[version=1.0]");
    EXPECT_FALSE(declaration->IsOpen());
    EXPECT_EQ(declaration->GetParent(), root);
    // With one top-level item the document element is still null.
    EXPECT_EQ(parser.GetDocumentElement(), nullptr);
    // The declaration line is followed by a single line end; no blank line follows, because only
    // element items get one.
    EXPECT_EQ(parser.WriteDocument(), u"\uFEFF<?xml version=\"1.0\"?>\r\n");
}

TEST(NXmlParserTest, ParseAndCreateDocumentReplaceTheDocument) {
    NXmlParser parser;
    parser.Parse(u"<a/>");
    EXPECT_EQ(DescribeChildren(*parser.Parse(u"<b/>")), u"b");
    // CreateDocument discards the parsed "b" just as Parse discarded "a".
    EXPECT_EQ(DescribeChildren(*parser.CreateDocument()), u"?xml[version=1.0]");
    EXPECT_EQ(DescribeChildren(*parser.Parse(u"<c/>")), u"c");
}

// The document element is the second top-level item, and only when the root holds exactly two;
// "<a/><b/>" yields b with no declaration involved.
TEST(NXmlParserTest, GetDocumentElementNeedsExactlyTwoItems) {
    struct Case {
        const char* label;
        std::u16string text;
        const char16_t* expected;  // name of the element, or null
    };
    const Case cases[] = {
        {"no items", u"", nullptr},
        {"one item", u"<a/>", nullptr},
        {"declaration and element", u"<?xml version=\"1.0\"?><a/>", u"a"},
        {"any two items", u"<a/><b/>", u"b"},
        {"three items", u"<?xml version=\"1.0\"?><a/><b/>", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NXmlParser parser;
        parser.Parse(c.text);
        Node* element = parser.GetDocumentElement();
        if (c.expected) {
            ASSERT_NE(element, nullptr);
            EXPECT_EQ(element->GetName(), c.expected);
        } else {
            EXPECT_EQ(element, nullptr);
        }
    }
}

// Parser

TEST(NXmlParserTest, ParseTable) {
    struct Case {
        const char* label;
        std::u16string text;
        std::u16string expected;
    };
    // Parsing stops at the first item it cannot read and keeps what was already built. "<a/>x<b/>"
    // gives "a", and a failed tag drops itself and all that follows within its parent, as
    // "<a><b/><c x='1'/><d/></a>" giving "a{b}" shows.
    const Case cases[] = {
        {"empty text", u"", u""},
        {"blanks only", u" \t\r\n", u""},
        {"self-closing", u"<a/>", u"a"},
        {"self-closing with a blank", u"<a />", u"a"},
        {"'>' after '/' is optional", u"<a/", u"a"},
        {"start and end tag", u"<a></a>", u"a{}"},
        {"missing end tag", u"<a>", u"a{}"},
        {"end tag name not compared", u"<a><b/></c>", u"a{b}"},
        {"nested", u"<a><b><c/></b><d/></a>", u"a{b{c},d}"},
        {"missing end tags", u"<a><b><c/>", u"a{b{c}}"},
        {"blanks everywhere", u" \r\n<a >\r\n\t<b x = \"1\" />\r\n</a >\r\n", u"a{b[x=1]}"},
        {"several top-level elements", u"<a/><b/><c/>", u"a,b,c"},
        {"text inside an element ends it", u"<a>x</a><b/>", u"a{}"},
        {"text between elements ends the document", u"<a/>x<b/>", u"a"},
        {"comment before an element", u"<!-- note --><a/>", u"a"},
        {"unclosed comment is not a comment", u"<!-- note <a/>", u""},
        {"comment opener does not close itself", u"<!--><a/>", u""},
        {"dashes inside a comment", u"<!-- a -- b ---><a/>", u"a"},
        {"comments between and inside tags", u"<a><!-- c --><b <!-- d --> x=\"1\"/><!-- e --></a>",
         u"a{b[x=1]}"},
        {"byte-order mark", u"\uFEFF<a/>", u"a"},
        {"only one byte-order mark is removed", u"\uFEFF\uFEFF<a/>", u""},
        {"packed report", u"&&<a/>", u""},
        {"declaration", u"<?xml version=\"1.0\"?>\r\n<_/>", u"?xml[version=1.0],_"},
        {"declaration without attributes", u"<?xml?><_/>", u"?xml,_"},
        {"character before a declaration's '>' is not checked", u"<?xml version=\"1.0\"!><_/>",
         u"?xml[version=1.0],_"},
        {"declaration without its '?'", u"<?xml version=\"1.0\"><_/>", u""},
        {"end tag at the top", u"</a><b/>", u""},
        {"empty element name", u"< x=\"1\"/>", u"[x=1]"},
        {"name characters", u"<a-b.c:d_E9/>", u"a-b.c:d_E9"},
        {"other characters end the name", u"<a!/>", u""},
        {"attributes sorted, blanks around '='", u"<a y = \"2\" x=\"1\"/>", u"a[x=1,y=2]"},
        {"no blank between attributes", u"<a y=\"2\"x=\"1\"/>", u"a[x=1,y=2]"},
        {"repeated attribute keeps the later value", u"<a x=\"1\" x=\"2\"/>", u"a[x=2]"},
        {"repeats apart from each other", u"<a x=\"1\" y=\"2\" x=\"3\" w=\"0\"/>",
         u"a[w=0,x=3,y=2]"},
        {"empty value", u"<a x=\"\"/>", u"a[x=]"},
        {"single quotes do not delimit", u"<a x='1'/>", u""},
        {"single quote inside a value", u"<a x=\"it's\"/>", u"a[x=it's]"},
        {"attribute without '=' ends the attributes", u"<a x/>", u"a"},
        {"attribute without a value fails the tag", u"<a x y=\"1\"/>", u""},
        {"unquoted value fails the tag", u"<a x=1/>", u""},
        {"unterminated value fails the tag", u"<a x=\"1/>", u""},
        {"failed child ends its parent's children", u"<a><b/><c x='1'/><d/></a>", u"a{b}"},
        {"references in values", u"<a x=\"a&amp;b&lt;c &#x41;&#65;&nbsp;\"/>",
         u"a[x=a&b<c AA&nbsp;]"},
        {"backslash keeps a quote in the value", u"<a x=\"say \\\"hi\\\"\"/>",
         u"a[x=say \\\"hi\\\"]"},
        {"backslash before other characters", u"<a x=\"C:\\dir\"/>", u"a[x=C:\\dir]"},
        {"trailing backslash as a reference", u"<a p=\"C:&#x5C;\" q=\"1\"/>", u"a[p=C:\\,q=1]"},
        // Files written before the reference was used: the value runs on to the next quote.
        {"trailing backslash before the quote", u"<a p=\"C:\\\" q=\"/>", u"a[p=C:\\\" q=]"},
        {"trailing backslash before the last quote", u"<a p=\"C:\\\"/>", u""},
        {"blank before an end tag's name", u"<r><a></ a><b/></r>", u"r{a{}}"},
        {"blank before an end tag's '>'", u"<r><a></a ><b/></r>", u"r{a{},b}"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(ParseAndDescribe(c.text), c.expected);
    }
}

// Writer

TEST(WriteDocumentTest, CompleteSmallDocument) {
    NXmlParser parser;
    Node* root = parser.CreateDocument();
    ASSERT_NE(root, nullptr);
    Node* report = AddNamed(*AddNamed(*root, u"_"), u"Report");
    AddNamed(*report, u"ForSupport")->SetAttribute(u"Value", u"False");
    // An element without written attributes gets a blank before '>' ("<_ >"); one with attributes
    // does not. Indentation is one tab per depth, and each top-level item is followed by an extra
    // line end.
    EXPECT_EQ(parser.WriteDocument(),
              u"\uFEFF<?xml version=\"1.0\"?>\r\n"
              u"<_ >\r\n"
              u"\t<Report >\r\n"
              u"\t\t<ForSupport Value=\"False\"/>\r\n"
              u"\t</Report>\r\n"
              u"</_>\r\n"
              u"\r\n");
}

// Each tree is written byte for byte as given; the text then parses back to a tree that is
// written identically.
TEST(WriteDocumentTest, TableAndRoundTrip) {
    struct Case {
        const char* label;
        // A captureless lambda converts to this plain function pointer.
        void (*build)(Node& root);
        std::u16string expected;  // after the byte-order mark
    };
    const Case cases[] = {
        {"open element without children on one line",
         [](Node& root) { AddNamed(*AddNamed(root, u"a"), u"b")->SetOpen(true); },
         u"<a >\r\n\t<b >\t</b>\r\n</a>\r\n\r\n"},
        {"top-level open element without children",
         [](Node& root) { AddNamed(root, u"a")->SetOpen(true); }, u"<a ></a>\r\n\r\n"},
        {"self-closing element keeps the blank",
         [](Node& root) { AddNamed(*AddNamed(root, u"a"), u"Item"); },
         u"<a >\r\n\t<Item />\r\n</a>\r\n\r\n"},
        {"indentation by depth",
         [](Node& root) { AddNamed(*AddNamed(*AddNamed(root, u"a"), u"b"), u"c"); },
         u"<a >\r\n\t<b >\r\n\t\t<c />\r\n\t</b>\r\n</a>\r\n\r\n"},
        {"attributes in name order, empty ones left out",
         [](Node& root) {
             Node* item = AddNamed(root, u"Item");
             item->SetAttribute(u"z", u"1");
             item->SetAttribute(u"e", u"");
             item->SetAttribute(u"B", u"2");
             item->SetAttribute(u"a", u"3");
         },
         u"<Item B=\"2\" a=\"3\" z=\"1\"/>\r\n\r\n"},
        {"only empty attributes",
         [](Node& root) { AddNamed(root, u"Item")->SetAttribute(u"x", u""); }, u"<Item />\r\n\r\n"},
        {"attributes of an open element",
         [](Node& root) {
             Node* a = AddNamed(root, u"a");
             a->SetAttribute(u"x", u"1");
             AddNamed(*a, u"b");
         },
         u"<a x=\"1\">\r\n\t<b />\r\n</a>\r\n\r\n"},
        {"escaped values",
         [](Node& root) { AddNamed(root, u"a")->SetAttribute(u"v", u"<\u00E9>\r\n"); },
         u"<a v=\"&lt;&#xE9;&gt;  \"/>\r\n\r\n"},
        {"declaration without attributes",
         [](Node& root) { AddNamed(root, u"xml")->SetDeclaration(true); }, u"<?xml ?>\r\n"},
        {"declaration with two attributes",
         [](Node& root) {
             Node* declaration = AddNamed(root, u"xml");
             declaration->SetDeclaration(true);
             declaration->SetAttribute(u"version", u"1.0");
             declaration->SetAttribute(u"encoding", u"UTF-16");
         },
         u"<?xml encoding=\"UTF-16\" version=\"1.0\"?>\r\n"},
        {"each top-level item followed by a line end",
         [](Node& root) {
             AddNamed(root, u"x");
             AddNamed(root, u"y");
         },
         u"<x />\r\n\r\n<y />\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NXmlParser writer;
        Node* root = writer.CreateDocument();
        ASSERT_NE(root, nullptr);
        // Removes the declaration CreateDocument added, so each case starts from an empty root and
        // its expected text begins right after the byte-order mark.
        root->ClearChildren();
        c.build(*root);
        const std::u16string text = writer.WriteDocument();
        EXPECT_EQ(text, u"\uFEFF" + c.expected);

        NXmlParser reader;
        reader.Parse(text);
        // The second write must match the first even where a value changed on the way; in "escaped
        // values" CR LF was already written as two blanks.
        EXPECT_EQ(reader.WriteDocument(), text);
    }
}

// A value through the writer and back: the text written for it and the value read back.
TEST(WriteDocumentTest, ValuesRoundTrip) {
    struct Case {
        const char* label;
        std::u16string value;
        std::u16string written;
        std::u16string readBack;
    };
    // The written column is what the writer escapes to, and readBack is what the parser then
    // yields. A backslash just before the closing quote is written as a reference, because the
    // parser treats backslash-quote as part of the value; only that final backslash is escaped, as
    // "folder path" shows.
    const Case cases[] = {
        {"plain", u"Jun 12, 2009", u"Jun 12, 2009", u"Jun 12, 2009"},
        {"table characters", u"a&b<c>\"d'", u"a&amp;b&lt;c&gt;&quot;d&apos;", u"a&b<c>\"d'"},
        {"CR LF", u"one\r\ntwo", u"one  two", u"one  two"},
        {"leading and trailing blanks kept", u"  x  ", u"  x  ", u"  x  "},
        {"accented letter", u"caf\u00E9", u"caf&#xE9;", u"caf\u00E9"},
        {"CJK", u"\u4E2D\u6587", u"&#x4E2D;&#x6587;", u"\u4E2D\u6587"},
        {"surrogate pair", u"a\U0001F600", u"a&#x1F600;", u"a\U0001F600"},
        {"lone surrogate", u"a" + std::u16string(1, char16_t{0xD83D}), u"a ", u"a "},
        {"U+FFFF", u"a" + std::u16string(1, char16_t{0xFFFF}), u"a ", u"a "},
        {"trailing backslash", u"C:\\", u"C:&#x5C;", u"C:\\"},
        {"folder path", u"C:\\Program Files\\", u"C:\\Program Files&#x5C;", u"C:\\Program Files\\"},
        {"backslash before a quote", u"\\\"", u"\\&quot;", u"\\\""},
        {"text that looks like a reference", u"&nbsp;&#65;", u"&amp;nbsp;&amp;#65;",
         u"&nbsp;&#65;"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        NXmlParser writer;
        Node* root = writer.CreateDocument();
        ASSERT_NE(root, nullptr);
        Node* element = AddNamed(*root, u"_");
        element->SetAttribute(u"v", c.value);
        // "w" sorts after "v", so a value of v that ran past its closing quote would swallow w and
        // break the second expectation.
        element->SetAttribute(u"w", u"next");
        const std::u16string text = writer.WriteDocument();
        EXPECT_EQ(text, u"\uFEFF<?xml version=\"1.0\"?>\r\n<_ v=\"" + c.written +
                            u"\" w=\"next\"/>\r\n\r\n");

        NXmlParser reader;
        reader.Parse(text);
        // The declaration plus "_" makes exactly two items, so GetDocumentElement finds the
        // element.
        Node* read = reader.GetDocumentElement();
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(AttributeOf(*read, u"v"), c.readBack);
        EXPECT_EQ(AttributeOf(*read, u"w"), u"next");
        EXPECT_EQ(reader.WriteDocument(), text);
    }
}

// Deep and hostile input: nothing recurses, and nothing is scanned once per level.

constexpr unsigned kDeepLevels = 200000;

// Depth of the chain of open "a" elements that starts at `first`; 0 when it is not one.
unsigned ChainDepth(const Node* first) {
    // Walks child 0 downward without recursion; each node must be an open "a" with at most one
    // child. For "<a><a>" the tree is a{a{}}, the walk ends when the inner node has no child 0,
    // and the depth is 2.
    unsigned depth = 0;
    for (const Node* node = first; node; ++depth) {
        if (node->GetName() != u"a" || !node->IsOpen() || node->GetChildCount() > 1) {
            return 0;
        }
        node = node->GetChild(0);
    }
    return depth;
}

TEST(DeepDocumentTest, UnclosedNestingParsesAndIsDestroyed) {
    RunOnSmallStack(std::size_t{1} << 20, [] {
        auto parser = std::make_unique<NXmlParser>();
        // Every one of the 200000 open tags lacks an end tag, so the parser has to close them all
        // implicitly.
        Node* root = parser->Parse(Repeat(u"<a>", kDeepLevels));
        ASSERT_NE(root, nullptr);
        ASSERT_EQ(root->GetChildCount(), 1u);
        EXPECT_EQ(ChainDepth(root->GetChild(0)), kDeepLevels);
        // The parser lives on the heap so that resetting it destroys the whole chain inside the
        // small-stack thread, which tests destruction as well as parsing.
        parser.reset();
    });
}

TEST(DeepDocumentTest, ClosedNestingFollowedByAnElement) {
    RunOnSmallStack(std::size_t{1} << 20, [] {
        NXmlParser parser;
        // The end tags close every level, so "b" becomes the second top-level item and therefore
        // the document element.
        Node* root =
            parser.Parse(Repeat(u"<a>", kDeepLevels) + Repeat(u"</a>", kDeepLevels) + u"<b/>");
        ASSERT_EQ(root->GetChildCount(), 2u);
        EXPECT_EQ(ChainDepth(root->GetChild(0)), kDeepLevels);
        ASSERT_NE(parser.GetDocumentElement(), nullptr);
        EXPECT_EQ(parser.GetDocumentElement()->GetName(), u"b");
    });
}

// Indentation makes the text grow with the square of the depth, so the writer is held to a
// modest depth, on a stack smaller than even the least frame per level would need.
TEST(DeepDocumentTest, WritesWithoutRecursion) {
    constexpr unsigned kLevels = 3072;
    std::u16string expected = u"\uFEFF";
    // Each depth d writes d tabs on its start line and d on its end line, plus twelve other units.
    // For 3072 levels that is about 9.47 million units, within the 3072 × 3088 reserved.
    expected.reserve(std::size_t{kLevels} * (kLevels + 16));
    for (unsigned depth = 0; depth < kLevels; ++depth) {
        expected.append(depth, u'\t');
        // The deepest element has no children, so its start tag shares a line with its end tag,
        // which the second loop appends after its own tabs, as in "\t<b >\t</b>".
        expected += depth + 1 < kLevels ? u"<a >\r\n" : u"<a >";
    }
    // Counts depth from kLevels − 1 down to 0, closing the innermost element first.
    for (unsigned depth = kLevels; depth-- > 0;) {
        expected.append(depth, u'\t');
        expected += u"</a>\r\n";
    }
    expected += u"\r\n";

    // 48 KiB is the stack size for this thread.
    RunOnSmallStack(std::size_t{48} << 10, [&] {
        NXmlParser parser;
        parser.Parse(Repeat(u"<a>", kLevels));
        const std::u16string text = parser.WriteDocument();
        // Comparing with EXPECT_TRUE keeps a failure from printing two multi-megabyte strings;
        // only their sizes are reported.
        EXPECT_TRUE(text == expected)
            << "written " << text.size() << " code units, expected " << expected.size();
        NXmlParser reader;
        reader.Parse(text);
        EXPECT_EQ(ChainDepth(reader.GetRoot()->GetChild(0)), kLevels);
    });
}

// Deep nesting followed by input that every level would try again from the same place.
struct HostileTail {
    // The name labels the generated test, and make builds the junk that follows the deep nesting.
    const char* name;
    std::u16string (*make)();
};

// Lets gtest print a parameter as its name rather than as raw bytes.
void PrintTo(const HostileTail& tail, std::ostream* os) {
    *os << tail.name;
}

// Sets the junk length in code units; each tail divides it by the length of its repeated piece,
// for example 65 for " x=\"" plus 60 'v' plus a quote.
constexpr std::size_t kJunk = 4000000;

const HostileTail kHostileTails[] = {
    {"Blanks", [] { return Repeat(u" \t\r\n", kJunk / 4); }},
    {"BlanksThenText", [] { return Repeat(u" \t\r\n", kJunk / 4) + u"x"; }},
    {"LongNameToTheEnd", [] { return u"<" + std::u16string(kJunk, u'b'); }},
    {"LongNameThenBadCharacter", [] { return u"<" + std::u16string(kJunk, u'b') + u"!"; }},
    {"UnterminatedValue", [] { return u"<b x=\"" + std::u16string(kJunk, u'v'); }},
    {"EscapedQuotesInUnterminatedValue", [] { return u"<b x=\"" + Repeat(u"\\\"", kJunk / 2); }},
    {"ManyAttributesUnclosed",
     [] { return u"<b" + Repeat(u" x=\"" + std::u16string(60, u'v') + u"\"", kJunk / 65); }},
    {"UnclosedComment", [] { return u"<!--" + std::u16string(kJunk, u'c'); }},
    {"ManyCommentsThenText", [] { return Repeat(u"<!---->", kJunk / 7) + u"x"; }},
    {"LongUnterminatedEndTag", [] { return u"</" + std::u16string(kJunk, u'b') + u"!"; }},
};

class HostileInputTest : public testing::TestWithParam<HostileTail> {};

TEST_P(HostileInputTest, DeepNestingThenJunkFinishes) {
    NXmlParser parser;
    // None of the tails can form a complete item, so the junk must add nothing and leave the
    // 200000-level chain intact.
    Node* root = parser.Parse(Repeat(u"<a>", kDeepLevels) + GetParam().make());
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(root->GetChildCount(), 1u);
    EXPECT_EQ(ChainDepth(root->GetChild(0)), kDeepLevels);
}

// Test names come from the name field, so each name must stay a valid identifier.
INSTANTIATE_TEST_SUITE_P(Tails, HostileInputTest, testing::ValuesIn(kHostileTails),
                         [](const testing::TestParamInfo<HostileTail>& tail) {
                             return std::string(tail.param.name);
                         });

// One tag with a great many distinct attributes, each sorting before all earlier ones.
TEST(HostileAttributesTest, ManyAttributesInDescendingOrderFinish) {
    // The attribute count here is one million.
    constexpr unsigned kCount = 1000000;
    std::u16string text = u"<a";
    text.reserve(kCount * 12 + 4);
    // Counts i from 999999 down to 0, so every new name sorts before all the names already added.
    for (unsigned i = kCount; i-- > 0;) {
        std::u16string name = u" x";
        // Fixed-width decimal, so that name order is number order.
        for (unsigned digit = 1000000; digit > 0; digit /= 10) {
            name += static_cast<char16_t>(u'0' + (i / digit) % 10);
        }
        // Each attribute is a blank, an 'x', seven digits and `=""`, 12 units in all; for i = 42
        // the name is "x0000042". The extra 4 reserved units are for "<a" and "/>".
        text += name + u"=\"\"";
    }
    text += u"/>";
    NXmlParser parser;
    Node* root = parser.Parse(text);
    ASSERT_EQ(root->GetChildCount(), 1u);
    // All names are distinct, so every attribute must survive.
    EXPECT_EQ(root->GetChild(0)->GetAttributes().Size(), kCount);
}

}  // namespace
