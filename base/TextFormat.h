#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// `format` with each "%s" replaced by the next of `values` (nothing once they run out) and "%%"
// by "%"; every other character, a lone "%" at the end included, stays as it is. The string
// resources and dialog texts are formats of this kind.
std::u16string FillIn(std::u16string_view format,
                      std::initializer_list<std::u16string_view> values);
