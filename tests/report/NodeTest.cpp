#include "report/Node.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/report/AttributeOf.h"
#include "tests/support/TestSystem.h"

namespace {

// Runs `work` on a thread with a 1 MiB stack, so that a recursive walk over a deep tree
// overflows whatever stack limit the test process itself was given.
void RunOnSmallStack(const std::function<void()>& work) {
    ASSERT_TRUE(test_system::RunOnStack(std::size_t{1} << 20, work));
}

Node* AddNamed(Node& parent, std::u16string name) {
    return parent.AddChild(std::make_unique<Node>(std::move(name)));
}

// Node API

TEST(NodeTest, NewNodeIsEmpty) {
    Node node;
    EXPECT_TRUE(node.GetName().empty());
    EXPECT_FALSE(node.IsOpen());
    EXPECT_FALSE(node.IsDeclaration());
    EXPECT_EQ(node.GetParent(), nullptr);
    EXPECT_TRUE(node.GetAttributes().Empty());
    EXPECT_EQ(node.GetChildCount(), 0u);
    EXPECT_EQ(node.GetChild(0), nullptr);
}

TEST(NodeTest, AddChildSetsParentAppendsInOrderAndOpens) {
    Node parent(u"p");
    Node* first = AddNamed(parent, u"a");
    Node* second = AddNamed(parent, u"b");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(parent.IsOpen());
    EXPECT_EQ(first->GetParent(), &parent);
    EXPECT_EQ(parent.GetChildCount(), 2u);
    EXPECT_EQ(parent.GetChild(0), first);
    EXPECT_EQ(parent.GetChild(1), second);
    EXPECT_EQ(parent.GetChild(2), nullptr);
    // A child's own flag is left alone.
    EXPECT_FALSE(first->IsOpen());
}

TEST(NodeTest, AddChildOfNullChangesNothing) {
    Node parent(u"p");
    EXPECT_EQ(parent.AddChild(std::unique_ptr<Node>()), nullptr);
    EXPECT_EQ(parent.AddChild(static_cast<Node*>(nullptr)), nullptr);
    EXPECT_EQ(parent.GetChildCount(), 0u);
    EXPECT_FALSE(parent.IsOpen());
}

TEST(NodeTest, ClearChildrenDestroysTheWholeSubtree) {
    Node parent(u"p");
    Node* child = AddNamed(parent, u"a");
    AddNamed(*AddNamed(*child, u"b"), u"c");
    AddNamed(parent, u"d");
    parent.ClearChildren();
    EXPECT_EQ(parent.GetChildCount(), 0u);
    EXPECT_EQ(parent.GetChild(0), nullptr);
    EXPECT_EQ(parent.FindChildByName(u"a"), nullptr);
    // The node stays usable.
    EXPECT_NE(AddNamed(parent, u"e"), nullptr);
    EXPECT_EQ(parent.GetChildCount(), 1u);
}

TEST(NodeTest, SetAttributeCreatesReplacesAndMapsEmptyNameToValue) {
    Node node(u"n");
    EXPECT_TRUE(node.SetAttribute(u"x", u"1"));
    EXPECT_TRUE(node.SetAttribute(u"x", u"2"));
    EXPECT_TRUE(node.SetAttribute(u"", u"v"));
    EXPECT_EQ(AttributeOf(node, u"x"), u"2");
    EXPECT_EQ(AttributeOf(node, u"value"), u"v");
    EXPECT_EQ(node.GetAttributes().Size(), 2u);
    // Stored as given: no trimming or escaping.
    EXPECT_TRUE(node.SetAttribute(u"raw", u" a&b\r\n "));
    EXPECT_EQ(AttributeOf(node, u"raw"), u" a&b\r\n ");
    // Names compare exactly.
    EXPECT_EQ(AttributeOf(node, u"X"), u"");
    EXPECT_EQ(AttributeOf(node, u"missing"), u"");
}

TEST(NodeTest, AttributesAreOrderedByUtf16CodeUnits) {
    Node node(u"n");
    // Added out of order; a supplementary character (a surrogate pair) sorts before U+E000 by
    // code unit, though after it by code point.
    for (const char16_t* name : {u"\uE000", u"b", u"\U00010000", u"a", u"B", u"\u00E9", u"Z"}) {
        node.SetAttribute(name, u"1");
    }
    std::vector<std::u16string> names;
    for (const auto& entry : node.GetAttributes()) {
        names.push_back(entry.first);
    }
    EXPECT_EQ(names, (std::vector<std::u16string>{u"B", u"Z", u"a", u"b", u"\u00E9", u"\U00010000",
                                                  u"\uE000"}));
}

TEST(NodeTest, GetAttributeOrValue) {
    struct Case {
        const char* label;
        std::vector<std::pair<std::u16string, std::u16string>> attributes;
        std::u16string name;
        std::u16string expected;
    };
    const Case cases[] = {
        {"named attribute", {{u"Value", u"2"}, {u"value", u"v"}}, u"Value", u"2"},
        {"missing name falls back to value", {{u"value", u"v"}}, u"DateTime", u"v"},
        {"neither", {{u"other", u"o"}}, u"DateTime", u""},
        {"empty name reads value", {{u"x", u"1"}, {u"value", u"v"}}, u"", u"v"},
        {"empty name without value", {{u"x", u"1"}}, u"", u""},
        {"present but empty does not fall back", {{u"x", u""}, {u"value", u"v"}}, u"x", u""},
        {"case-sensitive", {{u"value", u"v"}}, u"Value", u"v"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Node node(u"n");
        for (const auto& [name, value] : c.attributes) {
            node.SetAttribute(name, value);
        }
        EXPECT_EQ(node.GetAttributeOrValue(c.name), c.expected);
    }
}

TEST(NodeTest, FindChildByNameTakesTheFirstExactMatch) {
    Node parent(u"p");
    AddNamed(parent, u"A");
    Node* first = AddNamed(parent, u"a");
    AddNamed(parent, u"a");
    EXPECT_EQ(parent.FindChildByName(u"a"), first);
    EXPECT_EQ(parent.FindChildByName(u"b"), nullptr);
}

TEST(NodeTest, FindSiblingByAttribute) {
    Node parent(u"p");
    Node* first = AddNamed(parent, u"a");
    Node* second = AddNamed(parent, u"b");
    Node* third = AddNamed(parent, u"c");
    first->SetAttribute(u"lang", u"french");
    second->SetAttribute(u"lang", u"english");
    third->SetAttribute(u"lang", u"english");

    // Any sibling may search, itself included; the first match in order wins.
    EXPECT_EQ(third->FindSiblingByAttribute(u"lang", u"english"), second);
    EXPECT_EQ(second->FindSiblingByAttribute(u"lang", u"french"), first);
    EXPECT_EQ(first->FindSiblingByAttribute(u"lang", u"french"), first);
    EXPECT_EQ(first->FindSiblingByAttribute(u"lang", u"English"), nullptr);
    EXPECT_EQ(first->FindSiblingByAttribute(u"Lang", u"english"), nullptr);
    // Without a parent there are no siblings, not even the node itself.
    EXPECT_EQ(parent.FindSiblingByAttribute(u"lang", u"english"), nullptr);
}

// Path language, on a small report:
//   (root) -> xml (declaration), _
//   _       -> Report, Machine, Languages
//   Report  -> QVR_Version Value="2" -> Value; ForSupport Value="False"; Value
//   Machine DateTime="Jun 12" value="m" -> Disk
//   Languages -> Lang lang="french", Lang lang="english" -> Item value="en",
//                Odd (attribute "a=b" = "b=c"), Odd (attribute "a" = "b=c") -> Inner
class PathTest : public testing::Test {
protected:
    PathTest() {
        Node* declaration = AddNamed(root, u"xml");
        declaration->SetDeclaration(true);
        declaration->SetAttribute(u"version", u"1.0");
        document = AddNamed(root, u"_");
        report = AddNamed(*document, u"Report");
        version = AddNamed(*report, u"QVR_Version");
        version->SetAttribute(u"Value", u"2");
        AddNamed(*version, u"Value");
        AddNamed(*report, u"ForSupport")->SetAttribute(u"Value", u"False");
        valueChild = AddNamed(*report, u"Value");
        machine = AddNamed(*document, u"Machine");
        machine->SetAttribute(u"DateTime", u"Jun 12");
        machine->SetAttribute(u"value", u"m");
        disk = AddNamed(*machine, u"Disk");
        languages = AddNamed(*document, u"Languages");
        french = AddNamed(*languages, u"Lang");
        french->SetAttribute(u"lang", u"french");
        english = AddNamed(*languages, u"Lang");
        english->SetAttribute(u"lang", u"english");
        item = AddNamed(*english, u"Item");
        item->SetAttribute(u"value", u"en");
        oddLast = AddNamed(*languages, u"Odd");
        oddLast->SetAttribute(u"a=b", u"b=c");
        oddMiddle = AddNamed(*languages, u"Odd");
        oddMiddle->SetAttribute(u"a", u"b=c");
        AddNamed(*oddMiddle, u"Inner");
    }

    Node root;
    Node* document;
    Node* report;
    Node* version;
    Node* valueChild;
    Node* machine;
    Node* disk;
    Node* languages;
    Node* french;
    Node* english;
    Node* item;
    Node* oddLast;
    Node* oddMiddle;
};

TEST_F(PathTest, FindNode) {
    struct Case {
        const char* label;
        Node* start;
        std::u16string path;
        Node* expected;
    };
    const Case cases[] = {
        {"empty path is the start", report, u"", report},
        {"dot is the start", report, u".", report},
        {"trailing slash on the root", &root, u"_/", document},
        {"first step names the start itself", document, u"_/Report", report},
        {"first step names a child", document, u"Report/QVR_Version", version},
        {"dot step", document, u"./Machine", machine},
        {"three steps", document, u"_/Report/QVR_Version", version},
        {"trailing slash ends at the element", document, u"_/Report/", report},
        {"missing middle step", document, u"_/Nope/QVR_Version", nullptr},
        {"missing last step", document, u"_/Report/Nope", nullptr},
        {"names compare exactly", document, u"_/report", nullptr},
        {"last step naming an attribute", document, u"_/Machine/DateTime", machine},
        {"attribute wins over a child of that name", report, u"QVR_Version/Value", version},
        {"child found when the node has no such attribute", document, u"Report/Value", valueChild},
        // A non-empty "value" attribute answers for any last step, even a child's name.
        {"value attribute answers any last step", document, u"Machine/Disk", machine},
        {"question mark means english", french, u"lang=?", english},
        {"key=value last step", english, u"lang=french", french},
        {"key=value among the start's siblings only", languages, u"lang=english", nullptr},
        {"key=value without a parent", &root, u"lang=english", nullptr},
        {"key=value middle step", french, u"lang=?/Item", item},
        {"key=value middle step not found", french, u"lang=german/Item", nullptr},
        // The last step splits the key at the last '=', a middle step at the first.
        {"last step key ends at the last equals", oddMiddle, u"a=b=c", oddLast},
        {"middle step key ends at the first equals", oddLast, u"a=b=c/Inner",
         oddMiddle->GetChild(0)},
        {"attribute step at the end of a long path", &root, u"_/Languages/Lang/lang", french},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(c.start->FindNode(c.path), c.expected);
    }
}

TEST_F(PathTest, GetValueByPath) {
    struct Case {
        const char* label;
        std::u16string path;
        std::u16string expected;
    };
    const Case cases[] = {
        {"attribute of a nested element", u"_/Report/QVR_Version/Value", u"2"},
        {"attribute named by the last step", u"_/Machine/DateTime", u"Jun 12"},
        {"missing attribute falls back to value", u"_/Machine/Missing", u"m"},
        {"element without the attribute or value", u"_/Report/ForSupport/Missing", u""},
        // The last step finds the child element, which has no attribute of its own name.
        {"element named by the last step", u"_/Report/QVR_Version", u""},
        {"key=value middle step", u"_/Languages/Lang/lang=?/Item", u"en"},
        {"missing path", u"_/Nope/Value", u""},
        // No sibling matches, so the value is read from the element before the last step.
        {"falls back to the element before the last step", u"_/Machine/lang=none", u"m"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_EQ(Node::GetValueByPath(document, c.path), c.expected);
    }
}

TEST_F(PathTest, GetValueByPathWithoutStartIsEmpty) {
    EXPECT_EQ(Node::GetValueByPath(nullptr, u"_/Report/QVR_Version/Value"), u"");
}

TEST(CreatePathTest, LastStepAlwaysGetsANewElement) {
    Node root;
    Node* first = root.CreatePath(u"_/");
    Node* second = root.CreatePath(u"_/");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    EXPECT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(first->GetName(), u"_");
    EXPECT_EQ(first->GetParent(), &root);
    EXPECT_TRUE(first->IsOpen());
    EXPECT_EQ(first->GetChildCount(), 0u);
}

TEST(CreatePathTest, IntermediateStepsReuseTheFirstExistingElement) {
    Node root;
    Node* c = root.CreatePath(u"A/B/C/");
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetName(), u"C");
    EXPECT_EQ(root.FindNode(u"A/B/C/"), c);

    Node* d = root.CreatePath(u"A/B/D/");
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(root.GetChildCount(), 1u);
    Node* b = root.GetChild(0)->GetChild(0);
    ASSERT_EQ(b->GetChildCount(), 2u);
    EXPECT_EQ(b->GetChild(0), c);
    EXPECT_EQ(b->GetChild(1), d);
    EXPECT_TRUE(b->IsOpen());

    // With one slash no lookup is made, so "A/" gives a second A; later paths take the first.
    Node* secondA = root.CreatePath(u"A/");
    EXPECT_EQ(root.GetChildCount(), 2u);
    EXPECT_NE(secondA, root.GetChild(0));
    root.CreatePath(u"A/E/");
    EXPECT_EQ(root.GetChild(0)->GetChildCount(), 2u);
    EXPECT_EQ(secondA->GetChildCount(), 0u);
}

TEST(CreatePathTest, RefusedOrCutShortPaths) {
    struct Case {
        const char* label;
        std::u16string path;
        std::u16string expectedName;  // of the result; empty for null
        unsigned expectedDepth;       // elements created, along one chain
    };
    const Case cases[] = {
        {"no slash", u"A", u"", 0},
        {"empty path", u"", u"", 0},
        {"empty first step", u"/A/", u"", 0},
        {"lone slash", u"/", u"", 0},
        // The chain stops at an empty step; the result is the last element made.
        {"empty middle step", u"A//B/", u"A", 1},
        {"text after the last slash is not an element", u"A/B", u"A", 1},
        {"two steps", u"A/B/", u"B", 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Node root;
        Node* result = root.CreatePath(c.path);
        if (c.expectedName.empty()) {
            EXPECT_EQ(result, nullptr);
        } else {
            ASSERT_NE(result, nullptr);
            EXPECT_EQ(result->GetName(), c.expectedName);
        }
        unsigned depth = 0;
        for (Node* n = root.GetChild(0); n; n = n->GetChild(0)) {
            ++depth;
        }
        EXPECT_EQ(depth, c.expectedDepth);
        EXPECT_LE(root.GetChildCount(), 1u);
    }
}

// Deep trees: building, searching, clearing and destroying never recurse.

constexpr unsigned kDeepLevels = 200000;

// "a/b/a/b/..." with `levels` steps; alternating names, since a step equal to the current
// element's own name stays at that element.
std::u16string AlternatingPath(unsigned levels) {
    std::u16string path;
    path.reserve(levels * 2);
    for (unsigned i = 0; i < levels; ++i) {
        path += (i % 2 == 0) ? u"a/" : u"b/";
    }
    return path;
}

TEST(DeepTreeTest, CreatePathFindNodeAndDestroyAChain) {
    RunOnSmallStack([] {
        const std::u16string path = AlternatingPath(kDeepLevels);
        auto root = std::make_unique<Node>();
        Node* deepest = root->CreatePath(path);
        ASSERT_NE(deepest, nullptr);
        deepest->SetAttribute(u"v", u"deep");

        EXPECT_EQ(root->FindNode(path), deepest);
        EXPECT_EQ(Node::GetValueByPath(root.get(), path + u"v"), u"deep");
        unsigned depth = 0;
        for (Node* n = deepest; n != root.get(); n = n->GetParent()) {
            ++depth;
        }
        EXPECT_EQ(depth, kDeepLevels);

        // A second path reuses the chain and adds one element at the bottom.
        Node* below = root->CreatePath(path + u"c/");
        ASSERT_NE(below, nullptr);
        EXPECT_EQ(below->GetParent(), deepest);
        root.reset();
    });
}

TEST(DeepTreeTest, ClearChildrenOfADeepChain) {
    RunOnSmallStack([] {
        Node root;
        Node* bottom = &root;
        for (unsigned i = 0; i < kDeepLevels; ++i) {
            bottom = AddNamed(*bottom, u"a");
        }
        root.ClearChildren();
        EXPECT_EQ(root.GetChildCount(), 0u);
    });
}

}  // namespace
