#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>

// ExpandEnvironmentStrings' rule over any source of variables: each %NAME% whose variable
// `lookup` knows becomes its value; a reference to an unknown variable stays as written and
// the text after it is read on; a % without a closing one stays as written.
std::u16string ExpandEnvironmentReferences(
    std::u16string_view text,
    const std::function<std::optional<std::u16string>(std::u16string_view name)>& lookup);
