#pragma once

#include <string>
#include <string_view>

#include "report/Node.h"

// The value of a node's attribute, or the empty string when it has none, as the tests compare it.
inline std::u16string AttributeOf(const Node& node, std::u16string_view name) {
    const std::u16string* value = node.GetAttributes().Find(name);
    return value ? *value : std::u16string();
}
