#pragma once

#include <string>
#include <utility>
#include <vector>

#include "report/NXmlParser.h"

// Writes a report front to back. For each element its attributes come first (AddAttribute),
// then the element (AddElement); StepDown makes the next elements children of the last one
// added, StepUp returns to the level of its parent. Consecutive AddElement calls make siblings.
class Xml_Maker_StraightThrough : public NXmlParser {
public:
    // Starts a document and the element chain of `path` ("_" gives one element "_").
    explicit Xml_Maker_StraightThrough(const std::u16string& path = u"_");

    // Queues an attribute for the next element. The pointer form takes a null-terminated
    // string (null reads as empty), as string literals and the vocabulary constants are.
    void AddAttribute(const std::u16string& name, const std::u16string& value);
    void AddAttribute(const char16_t* name, const char16_t* value);

    // Adds an element with the queued attributes; an empty name changes nothing.
    bool AddElement(const std::u16string& name);
    bool AddElement(const char16_t* name);

    bool StepDown();
    bool StepUp();

private:
    Node* CurrentElement() const { return stack.empty() ? nullptr : stack.back(); }

    std::u16string basePath;
    bool steppedDown = true;
    bool steppedUp = false;
    std::vector<Node*> stack;
    std::vector<std::pair<std::u16string, std::u16string>> pending;
};
