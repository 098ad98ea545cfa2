#pragma once

#include <string>
#include <string_view>

// `text` safe to stand in HTML element text or a double-quoted attribute value.
std::u16string EscapeHtmlText(std::u16string_view text);
