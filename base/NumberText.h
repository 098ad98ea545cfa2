#pragma once

#include <charconv>
#include <optional>
#include <string_view>
#include <system_error>
#include <type_traits>

// Numbers written as text in files, settings and the system's tables.

// The number the whole of `text` spells, in `base` (whole numbers only); nothing for an empty
// text, a sign an unsigned number cannot take, any other character, or a value out of range.
template <typename Number>
std::optional<Number> ParseNumber(std::string_view text, int base = 10) {
    Number value{};
    const char* end = text.data() + text.size();
    std::from_chars_result result;
    if constexpr (std::is_floating_point_v<Number>) {
        result = std::from_chars(text.data(), end, value);
    } else {
        result = std::from_chars(text.data(), end, value, base);
    }
    if (result.ec != std::errc() || result.ptr != end) {
        return std::nullopt;
    }
    return value;
}

// The same into `value`, which is set only when the whole of `text` is a number: true then.
template <typename Number>
bool ParseNumber(std::string_view text, Number& value, int base = 10) {
    std::optional<Number> parsed = ParseNumber<Number>(text, base);
    if (parsed) {
        value = *parsed;
    }
    return parsed.has_value();
}

// Takes the number that `text` begins with off its front (what follows stays in `text`);
// nothing, with `text` as it was, when it begins with none or the value is out of range.
template <typename Number>
std::optional<Number> TakeNumber(std::string_view& text, int base = 10) {
    Number value{};
    auto [stop, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
    if (error != std::errc()) {
        return std::nullopt;
    }
    text.remove_prefix(static_cast<std::size_t>(stop - text.data()));
    return value;
}
