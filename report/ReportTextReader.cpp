#include "report/ReportTextReader.h"

#include <limits>
#include <memory>
#include <vector>

#include "report/Escaping.h"
#include "report/Node.h"

namespace {

constexpr std::size_t kNoPosition = std::numeric_limits<std::size_t>::max();

bool IsWhitespace(char16_t c) {
    return c == u'\t' || c == u'\n' || c == u'\r' || c == u' ';
}

bool IsNameCharacter(char16_t c) {
    return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') ||
           c == u'-' || c == u'.' || c == u':' || c == u'_';
}

enum class StartTag { Failed, Open, Closed };

// When an element cannot be read, every enclosing level tries the same position again (its
// next child, its end tag). Those attempts are remembered, so a deeply nested text that ends
// in a long bad tag or a long run of blanks costs one scan of it, not one per level.
class Reader {
public:
    explicit Reader(std::u16string_view readText) : text(readText) {}

    void ReadItems(Node& root) {
        std::vector<Node*> openElements;
        auto candidate = std::make_unique<Node>();
        for (;;) {
            std::size_t next = position;
            StartTag tag = ReadStartTag(next, *candidate);
            if (tag != StartTag::Failed) {
                position = next;
                Node* parent = openElements.empty() ? &root : openElements.back();
                Node* added = parent->AddChild(std::move(candidate));
                if (tag == StartTag::Open) {
                    openElements.push_back(added);
                }
                candidate = std::make_unique<Node>();
                continue;
            }
            if (openElements.empty()) {
                return;
            }
            // The children of the innermost open element end here; its end tag is optional.
            Node* element = openElements.back();
            openElements.pop_back();
            std::size_t afterEnd = position;
            if (ReadEndTag(afterEnd)) {
                position = afterEnd;
            }
            element->SetOpen(true);
        }
    }

private:
    bool At(std::size_t at, char16_t c) const { return at < text.size() && text[at] == c; }

    // Whitespace and comments; a skip that runs to the end of the text moves nothing.
    std::size_t Skip(std::size_t from) {
        if (from == skipFrom) {
            return skipTo;
        }
        std::size_t at = from;
        for (;;) {
            while (at < text.size() && IsWhitespace(text[at])) {
                ++at;
            }
            if (text.substr(at, 4) != u"<!--") {
                break;
            }
            std::size_t commentEnd = FindCommentEnd(at + 4);
            if (commentEnd == kNoPosition) {
                break;
            }
            at = commentEnd + 3;
        }
        skipFrom = from;
        skipTo = at >= text.size() ? from : at;
        return skipTo;
    }

    std::size_t FindCommentEnd(std::size_t from) {
        if (from >= noCommentEndFrom) {
            return kNoPosition;
        }
        std::size_t found = text.find(u"-->", from);
        if (found == std::u16string_view::npos) {
            noCommentEndFrom = from;
            return kNoPosition;
        }
        return found;
    }

    // The longest run of name characters; a run that reaches the end of the text is empty.
    std::u16string_view ReadName(std::size_t& at) const {
        std::size_t end = at;
        while (end < text.size() && IsNameCharacter(text[end])) {
            ++end;
        }
        if (end >= text.size()) {
            return {};
        }
        std::u16string_view name = text.substr(at, end - at);
        at = end;
        return name;
    }

    void ReadAttributes(std::size_t& at, Node& node) {
        std::vector<AttributeMap::Entry> read;
        ReadAttributeList(at, read);
        node.SetAttributes(std::move(read));
    }

    void ReadAttributeList(std::size_t& at, std::vector<AttributeMap::Entry>& read) {
        for (;;) {
            at = Skip(at);
            std::u16string_view name = ReadName(at);
            if (name.empty()) {
                return;
            }
            at = Skip(at);
            if (!At(at, u'=')) {
                return;
            }
            at = Skip(at + 1);
            if (!At(at, u'"')) {
                return;
            }
            // A backslash keeps the character after it from closing the value and stays in it.
            std::size_t close = at + 1;
            while (close < text.size() && text[close] != u'"') {
                close += text[close] == u'\\' ? 2 : 1;
            }
            if (close >= text.size()) {
                return;
            }
            std::u16string_view raw = text.substr(at + 1, close - at - 1);
            read.emplace_back(std::u16string(name), UnescapeText(raw));
            at = close + 1;
        }
    }

    // On success `at` moves past the tag; on failure it stays.
    StartTag ReadStartTag(std::size_t& at, Node& node) {
        if (at == failedStartAt) {
            return StartTag::Failed;
        }
        std::size_t next = at;
        StartTag tag = ReadStartTagAt(next, node);
        if (tag == StartTag::Failed) {
            node.ClearAttributes();
            failedStartAt = at;
        } else {
            at = next;
        }
        return tag;
    }

    StartTag ReadStartTagAt(std::size_t& at, Node& node) {
        node.ClearAttributes();
        at = Skip(at);
        if (!At(at, u'<')) {
            return StartTag::Failed;
        }
        ++at;
        bool declaration = At(at, u'?');
        if (declaration) {
            ++at;
        }
        if (At(at, u'/')) {
            return StartTag::Failed;
        }
        node.SetName(ReadName(at));
        node.SetDeclaration(declaration);
        at = Skip(at);
        ReadAttributes(at, node);
        at = Skip(at);
        if (declaration && at < text.size()) {
            ++at;  // the closing '?', taken as it comes
        }
        StartTag tag;
        if (At(at, u'>')) {
            ++at;
            tag = declaration ? StartTag::Closed : StartTag::Open;
        } else if (At(at, u'/')) {
            ++at;
            if (At(at, u'>')) {
                ++at;
            }
            tag = StartTag::Closed;
        } else {
            return StartTag::Failed;
        }
        node.SetOpen(false);
        return tag;
    }

    // The end tag's name is not compared with the start tag's.
    bool ReadEndTag(std::size_t& at) {
        if (at == failedEndAt) {
            return false;
        }
        std::size_t from = at;
        std::size_t next = Skip(at);
        if (!At(next, u'<') || !At(next + 1, u'/')) {
            failedEndAt = from;
            return false;
        }
        next += 2;
        ReadName(next);
        next = Skip(next);
        if (!At(next, u'>')) {
            failedEndAt = from;
            return false;
        }
        at = next + 1;
        return true;
    }

    std::u16string_view text;
    std::size_t position = 0;
    std::size_t skipFrom = kNoPosition;
    std::size_t skipTo = 0;
    std::size_t noCommentEndFrom = kNoPosition;
    std::size_t failedStartAt = kNoPosition;
    std::size_t failedEndAt = kNoPosition;
};

}  // namespace

void ReadReportText(std::u16string_view text, Node& root) {
    Reader(text).ReadItems(root);
}
