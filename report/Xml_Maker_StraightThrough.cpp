/*
 * Builds a report document from a sequence of AddAttribute, AddElement, StepDown and StepUp calls,
 * either as a Node tree written out at the end (Output::Tree) or as text appended as the calls
 * arrive (Output::Text). Both modes start from the declaration and the element chain of the base
 * path, and neither lets a call end the base element. An element added right after StepDown
 * becomes a child of the previous one; otherwise it finishes the previous sibling. In text mode a
 * start tag stays unfinished until a child or the closing text decides between ">" and "/>".
 */
#include "report/Xml_Maker_StraightThrough.h"

#include <algorithm>
#include <new>

#include "base/TextEncoding.h"
#include "report/ReportTextWriter.h"

namespace {

constexpr std::u16string_view kLineEnd = u"\r\n";
// Room for the report of a workstation with a few thousand packages, taken at the start: text
// grown by doubling copies itself each time, touching every page once more, while room that is
// never written is never touched.
constexpr std::size_t kTextReserve = 1024 * 1024;

std::u16string FromNullTerminated(const char16_t* text) {
    return text ? std::u16string(text) : std::u16string();
}

std::u16string_view ViewOf(const char16_t* text) {
    return text ? std::u16string_view(text) : std::u16string_view();
}

}  // namespace

Xml_Maker_StraightThrough::Xml_Maker_StraightThrough(const std::u16string& path, Output mode)
    : output(mode), basePath(path) {
    if (Node* document = CreateDocument()) {
        // The trailing slash makes CreatePath build every step of the base path and makes FindNode
        // return the last of them.
        std::u16string chain = basePath + u"/";
        document->CreatePath(chain);
        if (Node* base = document->FindNode(chain)) {
            stack.push_back(base);
        }
    }
    if (output == Output::Text) {
        try {
            StartText();
        } catch (const std::bad_alloc&) {
            textFailed = true;
        }
    }
}

void Xml_Maker_StraightThrough::AddAttribute(std::u16string_view name, std::u16string_view value) {
    if (output == Output::Text) {
        QueueAttribute(name, value);
        return;
    }
    // Tree-mode attributes wait in `pending` for the next element AddElement creates; StepDown and
    // StepUp drop them.
    pending.emplace_back(name, value);
}

void Xml_Maker_StraightThrough::AddAttribute(const char16_t* name, const char16_t* value) {
    if (output == Output::Text) {
        QueueAttribute(ViewOf(name), ViewOf(value));
        return;
    }
    pending.emplace_back(FromNullTerminated(name), FromNullTerminated(value));
}

bool Xml_Maker_StraightThrough::AddElement(const char16_t* name) {
    if (output == Output::Text) {
        return AddTextElement(ViewOf(name));
    }
    return AddElement(FromNullTerminated(name));
}

bool Xml_Maker_StraightThrough::AddElement(const std::u16string& name) {
    if (output == Output::Text) {
        return AddTextElement(name);
    }
    if (name.empty()) {
        // An empty name adds nothing and keeps the queued attributes for the next element.
        return true;
    }
    if (!CurrentElement()) {
        return false;
    }
    // Allocate first, so that a failure leaves the writer exactly as it was.
    auto element = std::unique_ptr<Node>(new (std::nothrow) Node());
    if (!element) {
        return false;
    }
    // AddElement(a), StepDown, AddElement(b) puts b under a; AddElement(c) then pops b and adds c
    // under a; StepUp pops c, and the next AddElement pops a and adds a sibling of a.
    if (steppedDown) {
        CurrentElement()->SetOpen(true);
    } else if (stack.size() > 1) {
        stack.pop_back();  // the previous sibling is finished
    }
    steppedDown = false;
    steppedUp = false;
    element->SetName(name);
    element->SetAttributes(std::move(pending));
    pending.clear();
    stack.push_back(CurrentElement()->AddChild(std::move(element)));
    return true;
}

bool Xml_Maker_StraightThrough::StepDown() {
    // StepDown is refused straight after another StepDown or a StepUp until AddElement runs;
    // StepUp has no such check.
    if (steppedDown || steppedUp) {
        return false;
    }
    steppedDown = true;
    steppedUp = false;
    pending.clear();
    pendingText.clear();
    pendingAttributes.clear();
    return true;
}

bool Xml_Maker_StraightThrough::StepUp() {
    if (output == Output::Text) {
        // Nothing is popped right after StepDown, so StepDown followed by StepUp cancels out; the
        // base level is never popped.
        if (!steppedDown && !textFailed && openElements.size() > baseLevel + 1) {
            try {
                PopOpenElement();
            } catch (const std::bad_alloc&) {
                textFailed = true;
            }
        }
    } else if (!steppedDown && stack.size() > 1) {
        stack.pop_back();
    }
    steppedDown = false;
    steppedUp = true;
    pending.clear();
    pendingText.clear();
    pendingAttributes.clear();
    return true;
}

std::u16string Xml_Maker_StraightThrough::WriteDocument() const {
    if (output == Output::Tree) {
        return NXmlParser::WriteDocument();
    }
    if (textFailed || openElements.empty()) {
        return std::u16string();
    }
    try {
        // The closing text goes onto a copy, so further elements can still be added and the call
        // repeated.
        std::u16string document = text;
        document += ClosingText();
        return document;
    } catch (const std::bad_alloc&) {
        return std::u16string();
    }
}

std::u16string Xml_Maker_StraightThrough::TakeDocument() {
    std::u16string document;
    if (output == Output::Tree) {
        document = NXmlParser::WriteDocument();
    } else if (!textFailed && !openElements.empty()) {
        try {
            // The closing text is appended in place and the buffer moved out; the writer is then
            // reset, so later text-mode calls add nothing.
            text += ClosingText();
            document = std::move(text);
        } catch (const std::bad_alloc&) {
        }
    }
    root.reset();
    stack.clear();
    text = std::u16string();
    openElements.clear();
    openNames.clear();
    return document;
}

// Output::Text: what comes before the first element added, the base element's start tag left
// open until it is known whether children follow.
void Xml_Maker_StraightThrough::StartText() {
    Node* base = CurrentElement();
    Node* document = GetRoot();
    if (!base || !document || document->GetChildCount() == 0) {
        textFailed = true;
        return;
    }
    text.reserve(kTextReserve);
    text.assign(1, kByteOrderMark);
    // The items before the element chain: the declaration.
    for (unsigned i = 0; i + 1 < document->GetChildCount(); ++i) {
        AppendItemText(text, *document->GetChild(i));
    }
    std::vector<const Node*> chain;
    // Walking parents up from the base and reversing puts the chain outermost first, so `level`
    // doubles as the tab depth.
    for (const Node* node = base; node && node != document; node = node->GetParent()) {
        chain.push_back(node);
    }
    std::reverse(chain.begin(), chain.end());
    for (std::size_t level = 0; level < chain.size(); ++level) {
        const Node& node = *chain[level];
        auto depth = static_cast<unsigned>(level);
        AppendTagStart(text, node.GetName(), depth);
        bool first = true;
        for (const auto& [name, value] : node.GetAttributes()) {
            AppendTagAttribute(text, name, value, first);
        }
        // Ancestors of the base are finished with ">" at once; the base tag is left unfinished for
        // GiveChild or FinishElement.
        bool isBase = level + 1 == chain.size();
        if (!isBase) {
            AppendTagEnd(text, true, true);
        }
        openElements.push_back({openNames.size(), depth, node.IsOpen(), !isBase});
        openNames.append(node.GetName());
    }
    baseLevel = openElements.size() - 1;
}

void Xml_Maker_StraightThrough::QueueAttribute(std::u16string_view name,
                                               std::u16string_view value) {
    // Queuing ("id", "7") then ("os", "x") gives pendingText "id7osx" and entries {0, 2, 1} and
    // {3, 2, 1}, with no string per attribute.
    pendingAttributes.push_back({pendingText.size(), name.size(), value.size()});
    pendingText.append(name);
    pendingText.append(value);
}

bool Xml_Maker_StraightThrough::AddTextElement(std::u16string_view name) {
    if (name.empty()) {
        return true;
    }
    if (textFailed || openElements.empty()) {
        return false;
    }
    try {
        if (!steppedDown && openElements.size() > baseLevel + 1) {
            PopOpenElement();  // the previous sibling is finished
        }
        steppedDown = false;
        steppedUp = false;
        OpenElement& parent = openElements.back();
        // The parent's ">" must precede this child's tag; GiveChild writes it only for the first
        // child.
        GiveChild(parent);
        unsigned depth = parent.depth + 1;
        AppendTagStart(text, name, depth);
        WriteQueuedAttributes();
        // The new tag stays unfinished: a child later completes it with ">", otherwise
        // FinishElement ends it with "/>".
        openElements.push_back({openNames.size(), depth, false, false});
        openNames.append(name);
    } catch (const std::bad_alloc&) {
        textFailed = true;
    }
    // The queue is emptied even on failure, so its attributes never reach a later element.
    pendingText.clear();
    pendingAttributes.clear();
    return !textFailed;
}

// The queued attributes as the tree keeps them: an empty name stands for "value", ordered by
// name, of a name given twice the later value.
void Xml_Maker_StraightThrough::WriteQueuedAttributes() {
    auto nameOf = [this](std::size_t index) {
        const PendingAttribute& attribute = pendingAttributes[index];
        if (attribute.nameLength == 0) {
            return Node::kDefaultAttribute;
        }
        return std::u16string_view(pendingText).substr(attribute.start, attribute.nameLength);
    };
    auto valueOf = [this](std::size_t index) {
        const PendingAttribute& attribute = pendingAttributes[index];
        return std::u16string_view(pendingText)
            .substr(attribute.start + attribute.nameLength, attribute.valueLength);
    };
    // `attributeOrder` is reused across elements, so it allocates only when it grows.
    attributeOrder.clear();
    for (std::size_t i = 0; i < pendingAttributes.size(); ++i) {
        attributeOrder.push_back(i);
    }
    // Most elements have a handful of attributes: an insertion sort, stable as the tree's order
    // is, sorts them without the buffer the library's sort allocates for each element.
    auto byName = [&](std::size_t a, std::size_t b) { return nameOf(a) < nameOf(b); };
    constexpr std::size_t kFewAttributes = 16;
    if (attributeOrder.size() > kFewAttributes) {
        std::stable_sort(attributeOrder.begin(), attributeOrder.end(), byName);
    } else {
        for (std::size_t i = 1; i < attributeOrder.size(); ++i) {
            std::size_t index = attributeOrder[i];
            std::size_t at = i;
            for (; at > 0 && byName(index, attributeOrder[at - 1]); --at) {
                attributeOrder[at] = attributeOrder[at - 1];
            }
            attributeOrder[at] = index;
        }
    }
    bool first = true;
    for (std::size_t i = 0; i < attributeOrder.size(); ++i) {
        std::size_t index = attributeOrder[i];
        // For ("b", "1"), ("a", "2"), ("b", "3") the stable order is a, b=1, b=3; b=1 is skipped,
        // giving a="2" b="3".
        if (i + 1 < attributeOrder.size() && nameOf(attributeOrder[i + 1]) == nameOf(index)) {
            continue;  // a later value of the same name follows
        }
        AppendTagAttribute(text, nameOf(index), valueOf(index), first);
    }
}

void Xml_Maker_StraightThrough::GiveChild(OpenElement& parent) {
    // It also marks the parent open, so that it later gets an end tag.
    if (!parent.tagFinished) {
        AppendTagEnd(text, true, true);
        parent.open = true;
        parent.tagFinished = true;
    }
}

void Xml_Maker_StraightThrough::FinishElement(std::u16string& out,
                                              const OpenElement& element) const {
    // `element` must be an entry of `openElements`: its index comes from pointer difference, and
    // its name ends where the next entry's begins, or at the end of `openNames` for the last.
    std::size_t index = static_cast<std::size_t>(&element - openElements.data());
    std::size_t nameEnd =
        index + 1 < openElements.size() ? openElements[index + 1].nameStart : openNames.size();
    std::u16string_view name =
        std::u16string_view(openNames).substr(element.nameStart, nameEnd - element.nameStart);
    // An unfinished tag means no child came: a closed element ends as "/>", an open one (the base
    // starts open) gets ">" and then its end tag.
    if (!element.tagFinished) {
        AppendTagEnd(out, element.open, false);
    }
    if (element.open) {
        AppendEndTag(out, name, element.depth);
    }
}

void Xml_Maker_StraightThrough::PopOpenElement() {
    FinishElement(text, openElements.back());
    // The name is cut only after FinishElement has read it, since the last entry's name runs to
    // the end of `openNames`.
    openNames.resize(openElements.back().nameStart);
    openElements.pop_back();
}

// The end of every element still open, from the innermost out, and the line end after the
// document element.
std::u16string Xml_Maker_StraightThrough::ClosingText() const {
    std::u16string closing;
    // Innermost first, so each end tag follows those of the elements inside it; the open list
    // itself stays unchanged.
    for (std::size_t i = openElements.size(); i-- > 0;) {
        FinishElement(closing, openElements[i]);
    }
    closing.append(kLineEnd);
    return closing;
}
