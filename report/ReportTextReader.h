#pragma once

#include <string_view>

class Node;

// Reads report text into `root`, element by element, until an element cannot be read; what
// follows is ignored. Works without recursion, so nesting depth is limited only by memory,
// and in time linear in the text.
void ReadReportText(std::u16string_view text, Node& root);
