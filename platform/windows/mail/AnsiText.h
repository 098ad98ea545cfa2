#pragma once

#include <optional>
#include <string>
#include <string_view>

// The single-byte text of the system's ANSI code page, which the mail interface takes: UTF-8
// text converted as the system converts wide text, a character the code page lacks becoming
// "?". Nothing for bytes that are not UTF-8.
std::optional<std::string> ToAnsiCodePage(std::string_view utf8);
