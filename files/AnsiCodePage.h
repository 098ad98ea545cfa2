#pragma once

#include <string>
#include <string_view>

// Single-byte text in the ANSI code page of Western Windows (1252) as UTF-16, one character a
// byte. The five bytes that code page leaves unassigned stand for the control characters of
// the same number, as Windows converts them.
std::u16string AnsiCodePageToUtf16(std::string_view bytes);
