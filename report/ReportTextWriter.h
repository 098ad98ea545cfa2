#pragma once

#include <string>
#include <string_view>

class Node;

// Appends the text of the document under `root`: each top-level item at depth 0 and a line end.
void AppendDocumentText(std::u16string& out, const Node& root);
// One of those items, with the line end that follows it.
void AppendItemText(std::u16string& out, const Node& item);

// The pieces an element's text is made of, for a writer that streams report text without
// building a tree: the document text above is written through the same pieces, so both give the
// same bytes.
//
// "<name " at `depth` (tabs).
void AppendTagStart(std::u16string& out, std::u16string_view name, unsigned depth);
// One attribute of the tag being started, unless its value is empty; `first` tells whether a
// space must separate it from the one before and is cleared once one is written.
void AppendTagAttribute(std::u16string& out, std::u16string_view name, std::u16string_view value,
                        bool& first);
// How the tag ends: ">" for an open element, else "/>" and a line end; a line end follows when
// the element has children.
void AppendTagEnd(std::u16string& out, bool open, bool hasChildren);
// The end tag of an open element at `depth`, and a line end.
void AppendEndTag(std::u16string& out, std::u16string_view name, unsigned depth);
