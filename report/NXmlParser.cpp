/*
 * Holds one document tree in root, which CreateDocument and Parse each replace, so nodes returned
 * before either call are gone. Parsing drops a leading byte order mark and writing adds one, so
 * written text reads back through Parse.
 */
#include "report/NXmlParser.h"

#include <new>

#include "base/TextEncoding.h"
#include "report/ReportTextReader.h"
#include "report/ReportTextWriter.h"

Node* NXmlParser::CreateDocument() {
    root.reset();
    // On a failed allocation null is returned, with root already empty.
    auto document = std::unique_ptr<Node>(new (std::nothrow) Node());
    auto declaration = std::unique_ptr<Node>(new (std::nothrow) Node(u"xml"));
    if (!document || !declaration) {
        return nullptr;
    }
    declaration->SetDeclaration(true);
    declaration->SetAttribute(u"version", u"1.0");
    document->AddChild(std::move(declaration));
    root = std::move(document);
    return root.get();
}

Node* NXmlParser::Parse(std::u16string_view text) {
    root.reset();
    root = std::unique_ptr<Node>(new (std::nothrow) Node());
    if (!root) {
        return nullptr;
    }
    // A packed report, which nothing writes any more, reads as an empty document.
    if (text.substr(0, 2) == u"&&") {
        return root.get();
    }
    if (!text.empty() && text.front() == kByteOrderMark) {
        text.remove_prefix(1);
    }
    try {
        ReadReportText(text, *root);
    } catch (const std::bad_alloc&) {
        // Keep what was read before memory ran out.
    }
    return root.get();
}

Node* NXmlParser::GetDocumentElement() const {
    // Only a root with exactly two children, the declaration and then the element, yields the
    // element at index 1.
    if (!root || root->GetChildCount() != 2) {
        return nullptr;
    }
    return root->GetChild(1);
}

std::u16string NXmlParser::WriteDocument() const {
    if (!root) {
        return std::u16string();
    }
    try {
        std::u16string text(1, kByteOrderMark);
        AppendDocumentText(text, *root);
        return text;
    } catch (const std::bad_alloc&) {
        return std::u16string();
    }
}
