#pragma once

#include <memory>
#include <string>
#include <string_view>

#include "report/Node.h"

// Holds one report document: creates it, parses report text into it and writes it out.
class NXmlParser {
public:
    NXmlParser() = default;
    virtual ~NXmlParser() = default;
    NXmlParser(const NXmlParser&) = delete;
    NXmlParser& operator=(const NXmlParser&) = delete;

    // A new document holding only the XML declaration; null when memory runs out.
    Node* CreateDocument();
    // Replaces the document with what can be read of `text`; never fails for bad input.
    Node* Parse(std::u16string_view text);
    // The root's second child when the root holds exactly a declaration and one element.
    Node* GetDocumentElement() const;
    // The document as report text (byte-order mark, tabs, CR LF); empty without a document.
    virtual std::u16string WriteDocument() const;

    Node* GetRoot() const { return root.get(); }

protected:
    std::unique_ptr<Node> root;
};
