#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "report/NXmlParser.h"

// Writes a report front to back. For each element its attributes come first (AddAttribute),
// then the element (AddElement); StepDown makes the next elements children of the last one
// added, StepUp returns to the level of its parent. Consecutive AddElement calls make siblings.
//
// By default the writer builds the document as a tree of nodes, which can be looked at while it
// grows. With Output::Text it keeps no tree and writes the report text as the calls come, the
// same text WriteDocument gives for the tree: a scan of a machine with thousands of packages
// then holds its report once, as text, instead of as a tree and then its text.
class Xml_Maker_StraightThrough : public NXmlParser {
public:
    enum class Output { Tree, Text };

    // Starts a document and the element chain of `path` ("_" gives one element "_").
    explicit Xml_Maker_StraightThrough(const std::u16string& path = u"_",
                                       Output output = Output::Tree);

    // Queues an attribute for the next element. The pointer form takes a null-terminated
    // string (null reads as empty), as string literals and the vocabulary constants are.
    void AddAttribute(std::u16string_view name, std::u16string_view value);
    void AddAttribute(const char16_t* name, const char16_t* value);

    // Adds an element with the queued attributes; an empty name changes nothing.
    bool AddElement(const std::u16string& name);
    bool AddElement(const char16_t* name);

    bool StepDown();
    bool StepUp();

    // The document as report text, the elements still open closed; empty when memory ran out.
    std::u16string WriteDocument() const override;
    // The same text, moved out rather than copied; the writer then holds no document.
    std::u16string TakeDocument();

private:
    Node* CurrentElement() const { return stack.empty() ? nullptr : stack.back(); }

    // Output::Text: an element whose end is not written yet, its name in `openNames`.
    struct OpenElement {
        std::size_t nameStart;
        unsigned depth;
        bool open;         // written as an open element even without children
        bool tagFinished;  // its start tag is ended (it has children)
    };
    // Output::Text: a queued attribute, its name and then its value in `pendingText`.
    struct PendingAttribute {
        std::size_t start;
        std::size_t nameLength;
        std::size_t valueLength;
    };
    void StartText();
    void QueueAttribute(std::u16string_view name, std::u16string_view value);
    bool AddTextElement(std::u16string_view name);
    void WriteQueuedAttributes();
    void GiveChild(OpenElement& parent);
    void FinishElement(std::u16string& out, const OpenElement& element) const;
    void PopOpenElement();
    std::u16string ClosingText() const;

    Output output;
    std::u16string basePath;
    bool steppedDown = true;
    bool steppedUp = false;
    std::vector<Node*> stack;
    std::vector<std::pair<std::u16string, std::u16string>> pending;

    std::u16string text;
    bool textFailed = false;
    std::vector<OpenElement> openElements;  // from the document element down
    std::size_t baseLevel = 0;              // index of the base element in openElements
    std::u16string openNames;
    std::u16string pendingText;
    std::vector<PendingAttribute> pendingAttributes;
    std::vector<std::size_t> attributeOrder;
};
