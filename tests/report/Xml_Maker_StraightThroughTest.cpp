/*
 * Tests the Xml_Maker_StraightThrough writer by replaying scripted sequences of attribute,
 * element, step-down and step-up calls and comparing what they build with a compact description
 * string. Play feeds each call to the writer and checks the boolean each call returns. Describe
 * then flattens the base element or the whole document for comparison. A parameterised suite runs
 * every ProtocolCase twice: once against the in-memory tree, and once in both output modes, which
 * must give identical text. A seeded random generator adds long mixed sequences. Further tests pin
 * the default base, a multi-step base path, the exact written text and the pointer overloads.
 */
#include "report/Xml_Maker_StraightThrough.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace {

// A compact picture of a tree: [name=value,...] the attributes and {...} the children of an
// open element, "?" before a declaration; items at one level are separated by commas.
std::u16string Describe(const Node& node) {
    // Built recursively: a declaration marker, the name, the attributes in whatever order
    // GetAttributes iterates (the cases below expect name order), then children in index order.
    std::u16string out = node.IsDeclaration() ? u"?" : u"";
    out += node.GetName();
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
    // Braces appear only for open nodes. A self-closing element shows as its bare name, while an
    // open one with no children shows "{}", as the untouched base "_{}" does.
    if (node.IsOpen()) {
        out += u'{';
        for (unsigned i = 0; i < node.GetChildCount(); ++i) {
            if (i > 0) {
                out += u',';
            }
            out += Describe(*node.GetChild(i));
        }
        out += u'}';
    }
    return out;
}

// The document below the root: the declaration, then the element chain of the base path.
std::u16string DescribeDocument(const NXmlParser& maker) {
    // A missing root gives a marker string, so the comparison fails with a readable value instead
    // of dereferencing null. The root's name is empty in every expected string, so it prints as a
    // bare "{...}".
    return maker.GetRoot() ? Describe(*maker.GetRoot()) : u"(no document)";
}

// One call on the writer and the result it must give.
struct Call {
    // result is checked for Element, Down and Up only. AddAttribute's return is never compared, so
    // an Attribute call ignores it.
    enum Kind { Attribute, Element, Down, Up } kind;
    std::u16string name;
    std::u16string value;
    bool result = true;
};

Call Attr(std::u16string name, std::u16string value) {
    return {Call::Attribute, std::move(name), std::move(value)};
}
// An element call always expects true, even for an empty name, which the cases treat as a no-op
// that still succeeds.
Call Elem(std::u16string name) {
    return {Call::Element, std::move(name), {}};
}
// Only Down takes an expected result, because only StepDown returns false in the cases.
Call Down(bool result = true) {
    return {Call::Down, {}, {}, result};
}
Call Up() {
    return {Call::Up, {}, {}};
}

// EXPECT rather than ASSERT, so a wrong result does not stop the replay. The scoped trace puts the
// call's index into any failure message.
void Play(Xml_Maker_StraightThrough& maker, const std::vector<Call>& calls) {
    for (std::size_t i = 0; i < calls.size(); ++i) {
        const Call& call = calls[i];
        SCOPED_TRACE(testing::Message() << "call " << i);
        switch (call.kind) {
            case Call::Attribute:
                maker.AddAttribute(call.name, call.value);
                break;
            case Call::Element:
                EXPECT_EQ(maker.AddElement(call.name), call.result);
                break;
            case Call::Down:
                EXPECT_EQ(maker.StepDown(), call.result);
                break;
            case Call::Up:
                EXPECT_EQ(maker.StepUp(), call.result);
                break;
        }
    }
}

// name becomes the generated test name, so it must stay a unique identifier without spaces.
struct ProtocolCase {
    const char* name;
    std::vector<Call> calls;
    std::u16string expected;  // the base element "_"
};

// Lets gtest print a failing parameter by its name rather than as a raw byte dump.
void PrintTo(const ProtocolCase& protocolCase, std::ostream* os) {
    *os << protocolCase.name;
}

class WriterProtocolTest : public testing::TestWithParam<ProtocolCase> {};

TEST_P(WriterProtocolTest, BuildsTree) {
    Xml_Maker_StraightThrough maker;
    Play(maker, GetParam().calls);
    Node* base = maker.GetDocumentElement();
    ASSERT_NE(base, nullptr);
    EXPECT_EQ(Describe(*base), GetParam().expected);
}

// Rules the cases require: attributes queue until the next non-empty element name, and a repeated
// name keeps the later value. An empty attribute name is stored as "value". StepDown succeeds only
// right after an element is added. StepDown and StepUp drop queued attributes, and StepUp never
// leaves the base. For ReportHeader: Value=False queues and lands on ForSupport, Value=(N/A) lands
// on TrackingID, and Up returns to "_", so DateTime lands on Machine.
const ProtocolCase kProtocolCases[] = {
    {"NothingWritten", {}, u"_{}"},
    {"SiblingsWithoutStepDown", {Elem(u"a"), Elem(u"b"), Elem(u"c")}, u"_{a,b,c}"},
    {"AttributesGoToTheNextElementOnly",
     {Attr(u"x", u"1"), Attr(u"y", u"2"), Elem(u"a"), Elem(u"b")},
     u"_{a[x=1,y=2],b}"},
    {"ValuesStoredUnchanged", {Attr(u"x", u" a&b\r\n "), Elem(u"a")}, u"_{a[x= a&b\r\n ]}"},
    {"ReportHeader",
     {Elem(u"Report"), Down(), Attr(u"Value", u"False"), Elem(u"ForSupport"),
      Attr(u"Value", u"(N/A)"), Elem(u"TrackingID"), Up(), Attr(u"DateTime", u"Jun 12"),
      Elem(u"Machine")},
     u"_{Report{ForSupport[Value=False],TrackingID[Value=(N/A)]},Machine[DateTime=Jun 12]}"},
    {"TwoLevelsDownAndUp",
     {Elem(u"a"), Down(), Elem(u"b"), Down(), Elem(u"c"), Elem(u"d"), Up(), Elem(u"e"), Up(),
      Elem(u"f")},
     u"_{a{b{c,d},e},f}"},
    {"StepDownRightAfterConstructionFails", {Down(false), Elem(u"a")}, u"_{a}"},
    {"StepDownTwiceFails", {Elem(u"a"), Down(), Down(false), Elem(u"b")}, u"_{a{b}}"},
    {"StepDownAfterStepUpFails",
     {Elem(u"a"), Down(), Elem(u"b"), Up(), Down(false), Elem(u"c")},
     u"_{a{b},c}"},
    // With nothing added in between, the element stays self-closing.
    {"StepDownThenStepUpAddsNoChildren", {Elem(u"a"), Down(), Up(), Elem(u"b")}, u"_{a,b}"},
    {"StepDownDiscardsQueuedAttributes",
     {Elem(u"a"), Attr(u"x", u"1"), Down(), Elem(u"b")},
     u"_{a{b}}"},
    {"StepUpDiscardsQueuedAttributes",
     {Elem(u"a"), Down(), Elem(u"b"), Attr(u"x", u"1"), Up(), Elem(u"c")},
     u"_{a{b},c}"},
    {"StepUpNeverPopsTheBase",
     {Elem(u"a"), Down(), Elem(u"b"), Up(), Up(), Up(), Elem(u"c")},
     u"_{a{b},c}"},
    {"StepUpRightAfterConstruction", {Up(), Elem(u"a"), Elem(u"b")}, u"_{a,b}"},
    {"EmptyElementNameChangesNothing",
     {Attr(u"x", u"1"), Elem(u""), Elem(u"a"), Down(), Elem(u""), Elem(u"b")},
     u"_{a[x=1]{b}}"},
    {"StepDownAllowedAfterEmptyElementName",
     {Elem(u"a"), Elem(u""), Down(), Elem(u"b")},
     u"_{a{b}}"},
    {"EmptyAttributeNameMeansValue", {Attr(u"", u"v"), Elem(u"a")}, u"_{a[value=v]}"},
    {"RepeatedAttributeKeepsTheLaterValue",
     {Attr(u"x", u"1"), Attr(u"x", u"2"), Attr(u"", u"3"), Attr(u"value", u"4"), Elem(u"a")},
     u"_{a[value=4,x=2]}"},
    // Repeats apart from each other, out of name order, and "" after "value".
    {"RepeatedAttributesApart",
     {Attr(u"x", u"1"), Attr(u"value", u"2"), Attr(u"a", u"0"), Attr(u"", u"3"), Attr(u"x", u"5"),
      Elem(u"b")},
     u"_{b[a=0,value=3,x=5]}"},
    {"EmptyValueKeptInMemory", {Attr(u"x", u""), Elem(u"a")}, u"_{a[x=]}"},
};

// The generator returns each case's own name, so failures read as
// Calls/WriterProtocolTest.BuildsTree/ReportHeader.
INSTANTIATE_TEST_SUITE_P(Calls, WriterProtocolTest, testing::ValuesIn(kProtocolCases),
                         [](const testing::TestParamInfo<ProtocolCase>& protocolCase) {
                             return std::string(protocolCase.param.name);
                         });

// The text output streams what the tree gives when written: the same calls must give the same
// bytes both ways, for every protocol case and for long mixed sequences.
void ExpectSameTextBothWays(const std::u16string& base, const std::vector<Call>& calls) {
    // The default mode builds the tree, and Output::Text streams instead. Writing twice checks
    // that WriteDocument does not consume the document. The non-empty assertion keeps the equality
    // from passing on two empty results. After TakeDocument, both writers must refuse elements and
    // write nothing.
    Xml_Maker_StraightThrough tree(base);
    Xml_Maker_StraightThrough text(base, Xml_Maker_StraightThrough::Output::Text);
    Play(tree, calls);
    Play(text, calls);
    std::u16string expected = tree.WriteDocument();
    ASSERT_FALSE(expected.empty());
    EXPECT_EQ(text.WriteDocument(), expected);
    EXPECT_EQ(text.WriteDocument(), expected) << "writing twice changes nothing";
    EXPECT_EQ(text.TakeDocument(), expected);
    EXPECT_EQ(tree.TakeDocument(), expected);
    // Taken, the document is gone: nothing more can be added.
    EXPECT_FALSE(text.AddElement(u"late"));
    EXPECT_EQ(text.WriteDocument(), u"");
    EXPECT_FALSE(tree.AddElement(u"late"));
    EXPECT_EQ(tree.WriteDocument(), u"");
}

TEST_P(WriterProtocolTest, TextOutputMatchesTheWrittenTree) {
    // "A/B" checks that a multi-step base path writes the same in both modes.
    for (const std::u16string base : {u"_", u"A/B"}) {
        // Only the size is traced, since a u16string cannot be streamed into an ostream.
        SCOPED_TRACE(testing::Message() << "base of " << base.size() << " units");
        ExpectSameTextBothWays(base, GetParam().calls);
    }
}

TEST(XmlMakerTest, TextOutputMatchesTheWrittenTreeForMixedCalls) {
    // Names that sort apart and repeat, the default name, values that need escaping or are
    // empty (left out of the text), and element names including the empty one.
    const std::u16string names[] = {u"", u"value", u"Name", u"a", u"Zeta", u"Data", u"x"};
    const std::u16string values[] = {
        u"", u"1", u"C:\\Program Files\\", u"<&>\"'", u"\u00e9\u4e2d", u"tab\there\r\n", u"\x01"};
    const std::u16string elements[] = {u"", u"Class", u"Application", u"Value", u"E"};
    // The fixed seed makes every round reproducible, so a failing round can be rerun as is.
    std::mt19937 random(20261213);
    auto pick = [&](const auto& table) { return table[random() % std::size(table)]; };
    for (int round = 0; round < 200; ++round) {
        std::vector<Call> calls;
        // Between 0 and 59 calls. Of the six branches, two add attributes, two add elements, one
        // steps down and one steps up.
        int length = static_cast<int>(random() % 60);
        for (int i = 0; i < length; ++i) {
            switch (random() % 6) {
                case 0:
                case 1:
                    calls.push_back(Attr(pick(names), pick(values)));
                    break;
                case 2:
                case 3:
                    calls.push_back(Elem(pick(elements)));
                    break;
                case 4: {
                    // The result depends on what came before; the tree and the text must agree.
                    Xml_Maker_StraightThrough probe;
                    Play(probe, calls);
                    calls.push_back(Down(probe.StepDown()));
                    break;
                }
                default:
                    calls.push_back(Up());
                    break;
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round);
        // Odd rounds use "_" and even rounds use "A/B".
        ExpectSameTextBothWays(round % 2 ? u"_" : u"A/B", calls);
    }
}

TEST(XmlMakerTest, DefaultBaseIsTheDocumentElement) {
    Xml_Maker_StraightThrough maker;
    // Below the nameless root come the version declaration and the base element, which is open
    // even when empty.
    EXPECT_EQ(DescribeDocument(maker), u"{?xml[version=1.0],_{}}");
    // A leading U+FEFF, CRLF line ends, a space after the base name, and explicit open and close
    // tags for the base even with no children. A blank line ends the text.
    EXPECT_EQ(maker.WriteDocument(), u"\uFEFF<?xml version=\"1.0\"?>\r\n<_ ></_>\r\n\r\n");
}

TEST(XmlMakerTest, MultiStepBasePath) {
    Xml_Maker_StraightThrough maker(u"A/B");
    // The two Up calls stay at B, the innermost base step. Down after y descends into y, so z
    // becomes its child.
    Play(maker, {Elem(u"x"), Up(), Up(), Elem(u"y"), Down(), Elem(u"z")});
    EXPECT_EQ(DescribeDocument(maker), u"{?xml[version=1.0],A{B{x,y{z}}}}");
}

TEST(XmlMakerTest, WrittenElementsAreSelfClosingUnlessGivenChildren) {
    Xml_Maker_StraightThrough maker;
    // Report gets children through Down and is written with open and close tags. Its children are
    // self-closing, one tab deeper per level. The empty Value is left out of the text, so Empty is
    // written as "<Empty />", although the tree keeps the attribute.
    Play(maker, {Elem(u"Report"), Down(), Attr(u"Value", u"False"), Elem(u"ForSupport"),
                 Attr(u"Value", u""), Elem(u"Empty"), Up()});
    EXPECT_EQ(maker.WriteDocument(),
              u"\uFEFF<?xml version=\"1.0\"?>\r\n"
              u"<_ >\r\n"
              u"\t<Report >\r\n"
              u"\t\t<ForSupport Value=\"False\"/>\r\n"
              u"\t\t<Empty />\r\n"
              u"\t</Report>\r\n"
              u"</_>\r\n"
              u"\r\n");
}

// The pointer forms behave as the string forms; a null pointer reads as an empty string.
TEST(XmlMakerTest, PointerForms) {
    // A null name is stored as "value" and a null value as empty. AddElement(nullptr) acts like an
    // empty name: it returns true, and the queue waits for Other, which StepDown can then open.
    const char16_t* const none = nullptr;
    Xml_Maker_StraightThrough maker;
    maker.AddAttribute(u"Value", u"False");
    EXPECT_TRUE(maker.AddElement(u"ForSupport"));
    maker.AddAttribute(none, u"v");
    maker.AddAttribute(u"empty", none);
    EXPECT_TRUE(maker.AddElement(none));  // changes nothing: the attributes stay queued
    EXPECT_TRUE(maker.AddElement(u"Other"));
    EXPECT_TRUE(maker.StepDown());
    EXPECT_TRUE(maker.AddElement(u"Child"));
    EXPECT_EQ(DescribeDocument(maker),
              u"{?xml[version=1.0],_{ForSupport[Value=False],Other[empty=,value=v]{Child}}}");

    // Attributes queued through both forms reach the same element.
    Xml_Maker_StraightThrough mixed;
    mixed.AddAttribute(u"a", u"1");
    mixed.AddAttribute(std::u16string(u"b"), std::u16string(u"2"));
    // Both null gives "value" with an empty value, sorted after a and b.
    mixed.AddAttribute(none, none);
    EXPECT_TRUE(mixed.AddElement(u"E"));
    EXPECT_EQ(DescribeDocument(mixed), u"{?xml[version=1.0],_{E[a=1,b=2,value=]}}");
}

}  // namespace
