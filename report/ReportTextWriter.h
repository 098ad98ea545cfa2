#pragma once

#include <string>

class Node;

// Appends the text of the document under `root`: each top-level item at depth 0 and a line end.
void AppendDocumentText(std::u16string& out, const Node& root);
