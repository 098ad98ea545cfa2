/*
 * Renders a report tree as text with tab indentation by depth and CR LF line ends. AppendItem
 * walks each item with an explicit stack, writing a start tag on the way down and, for open
 * elements, an end tag on the way up. The small Append* pieces it uses are exported, so streamed
 * text comes out the same as the tree's.
 */
#include "report/ReportTextWriter.h"

#include <vector>

#include "report/Escaping.h"
#include "report/Node.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";

void AppendIndent(std::u16string& out, unsigned depth) {
    out.append(depth, u'\t');
}

// Attributes in name order, empty values left out, one space between them.
void AppendAttributes(std::u16string& out, const Node& node) {
    bool first = true;
    // `first` is shared across the loop, so a space goes only between attributes actually written.
    for (const auto& [name, value] : node.GetAttributes()) {
        AppendTagAttribute(out, name, value, first);
    }
}

void AppendStartTag(std::u16string& out, const Node& node, unsigned depth) {
    if (node.IsDeclaration()) {
        AppendIndent(out, depth);
        out.append(u"<?");
        out.append(node.GetName());
        out.push_back(u' ');
        AppendAttributes(out, node);
        out.append(u"?>");
        // A childless declaration gets no line end here; AppendItemText adds the one after it.
        if (node.GetChildCount() > 0) {
            out.append(kLineEnd);
        }
        return;
    }
    AppendTagStart(out, node.GetName(), depth);
    AppendAttributes(out, node);
    AppendTagEnd(out, node.IsOpen(), node.GetChildCount() > 0);
}

void AppendClosing(std::u16string& out, const Node& node, unsigned depth) {
    // A closed element already ended its tag with "/>", so only open elements take an end tag.
    if (node.IsOpen()) {
        ::AppendEndTag(out, node.GetName(), depth);
    }
}

// One item and everything below it, walked with an explicit stack.
void AppendItem(std::u16string& out, const Node& item) {
    struct Frame {
        const Node* node;
        unsigned nextChild;
    };
    std::vector<Frame> stack;
    AppendStartTag(out, item, 0);
    stack.push_back({&item, 0});
    while (!stack.empty()) {
        // `top` refers into `stack` and must not be used after the push below, which can
        // reallocate.
        Frame& top = stack.back();
        // The item sits at depth 0 and each child one tab deeper than its parent.
        auto depth = static_cast<unsigned>(stack.size() - 1);
        if (top.nextChild < top.node->GetChildCount()) {
            const Node* child = top.node->GetChild(top.nextChild++);
            AppendStartTag(out, *child, depth + 1);
            stack.push_back({child, 0});
        } else {
            AppendClosing(out, *top.node, depth);
            stack.pop_back();
        }
    }
}

}  // namespace

void AppendDocumentText(std::u16string& out, const Node& root) {
    for (unsigned i = 0; i < root.GetChildCount(); ++i) {
        AppendItemText(out, *root.GetChild(i));
    }
}

void AppendItemText(std::u16string& out, const Node& item) {
    AppendItem(out, item);
    out.append(kLineEnd);
}

void AppendTagStart(std::u16string& out, std::u16string_view name, unsigned depth) {
    AppendIndent(out, depth);
    out.push_back(u'<');
    out.append(name);
    // The space is always written, so a tag without attributes reads "<name />" or "<name >".
    out.push_back(u' ');
}

void AppendTagAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value,
                        bool& first) {
    if (value.empty()) {
        return;
    }
    if (!first) {
        out.push_back(u' ');
    }
    first = false;
    out.append(name);
    out.append(u"=\"");
    AppendEscapedAttributeValue(out, value);
    out.push_back(u'"');
}

// A closed childless element gives `<a id="1"/>` and a line end; an open one with children gives
// `<a id="1">`, a line end, its children, then its end tag at its own depth.
void AppendTagEnd(std::u16string& out, bool open, bool hasChildren) {
    if (open) {
        out.push_back(u'>');
    } else {
        out.append(u"/>");
        out.append(kLineEnd);
    }
    if (hasChildren) {
        out.append(kLineEnd);
    }
}

void AppendEndTag(std::u16string& out, std::u16string_view name, unsigned depth) {
    AppendIndent(out, depth);
    out.append(u"</");
    out.append(name);
    out.push_back(u'>');
    out.append(kLineEnd);
}
