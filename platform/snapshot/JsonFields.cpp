/*
 * Checks and reads the fields of a parsed snapshot, turning every mismatch into an error message
 * that starts with the value's place. Readers pass down a JsonPath made from their own as they
 * descend, and its text is assembled only inside Fail by walking the links back to the top. The
 * boolean readers give false once Fail has set the error, so callers can stop at the first problem
 * with a plain return.
 */
#include "platform/snapshot/JsonFields.h"

#include <vector>

#include "base/TextEncoding.h"

namespace snapshot {

// The top level has no parent and adds nothing, so the loop collects every other link; in reverse,
// names are joined by '.' and elements appended as "[n]" without a dot, so member instances then
// element 0 gives "instances[0]".
std::string JsonPath::Text() const {
    // Written from the top level down; the chain runs from here up.
    std::vector<const JsonPath*> links;
    for (const JsonPath* link = this; link->parent; link = link->parent) {
        links.push_back(link);
    }
    std::string text;
    for (auto link = links.rbegin(); link != links.rend(); ++link) {
        if ((*link)->element) {
            text += '[' + std::to_string((*link)->index) + ']';
            continue;
        }
        if (!text.empty()) {
            text += '.';
        }
        text += (*link)->name;
    }
    return text;
}

bool Fail(std::string& error, const JsonPath& path, std::string_view message) {
    std::string place = path.Text();
    // The top level's path text is empty, so it is named "top level" instead.
    error = place.empty() ? std::string("top level") : std::move(place);
    error += ": ";
    error += message;
    return false;
}

bool CheckObject(const Json& value, const JsonPath& path,
                 std::initializer_list<std::string_view> known, std::string& error) {
    if (!value.is_object()) {
        return Fail(error, path, "expected an object");
    }
    // The first field not in `known` fails with the known names joined by ", ", e.g. "x: unknown
    // field (known here: a, b)".
    for (const auto& [name, field] : value.items()) {
        bool isKnown = false;
        for (std::string_view candidate : known) {
            isKnown = isKnown || candidate == name;
        }
        if (!isKnown) {
            std::string expected;
            for (std::string_view candidate : known) {
                expected += expected.empty() ? "" : ", ";
                expected += candidate;
            }
            return Fail(error, path.Member(name), "unknown field (known here: " + expected + ")");
        }
    }
    return true;
}

bool CheckArray(const Json& value, const JsonPath& path, std::string& error) {
    return value.is_array() || Fail(error, path, "expected an array");
}

const Json* FindField(const Json& object, std::string_view name) {
    auto found = object.find(std::string(name));
    return found == object.end() ? nullptr : &*found;
}

// On absence it sets the error yet returns null, so the caller tests the pointer.
const Json* RequireField(const Json& object, const JsonPath& path, std::string_view name,
                         std::string& error) {
    const Json* field = FindField(object, name);
    if (!field) {
        Fail(error, path.Member(name), "missing");
    }
    return field;
}

bool IsGiven(const Json* field) {
    return field && !field->is_null();
}

bool ReadText(const Json& value, const JsonPath& path, std::string& text, std::string& error) {
    if (!value.is_string()) {
        return Fail(error, path, "expected a string");
    }
    text = value.get_ref<const std::string&>();
    return true;
}

bool ReadWideText(const Json& value, const JsonPath& path, std::u16string& text,
                  std::string& error) {
    std::string utf8;
    if (!ReadText(value, path, utf8, error)) {
        return false;
    }
    std::optional<std::u16string> wide = Utf8ToUtf16(utf8);
    if (!wide) {
        return Fail(error, path, "not valid UTF-8");
    }
    text = std::move(*wide);
    return true;
}

bool ReadBoolean(const Json& value, const JsonPath& path, bool& flag, std::string& error) {
    if (!value.is_boolean()) {
        return Fail(error, path, "expected true or false");
    }
    flag = value.get<bool>();
    return true;
}

namespace {

std::string RangeText(std::string_view number, std::string_view minimum, std::string_view maximum) {
    return "out of range: " + std::string(number) + " (expected " + std::string(minimum) + " to " +
           std::string(maximum) + ")";
}

// A literal such as 1.0 is parsed by the JSON library as a floating-point number and fails here as
// not whole.
bool CheckWholeNumber(const Json& value, const JsonPath& path, std::string& error) {
    if (!value.is_number()) {
        return Fail(error, path, "expected a number");
    }
    if (!value.is_number_integer()) {
        return Fail(error, path, "expected a whole number");
    }
    return true;
}

}  // namespace

bool ReadInteger(const Json& value, const JsonPath& path, std::int64_t minimum,
                 std::int64_t maximum, std::int64_t& number, std::string& error) {
    if (!CheckWholeNumber(value, path, error)) {
        return false;
    }
    bool inRange = false;
    // The JSON library stores non-negative literals as unsigned: a negative maximum rejects them,
    // and values above the largest int64 exceed any maximum. Example: 5 with range -3 to 4 fails
    // with "out of range: 5 (expected -3 to 4)".
    if (value.is_number_unsigned()) {
        std::uint64_t unsignedNumber = value.get<std::uint64_t>();
        inRange = maximum >= 0 && unsignedNumber <= static_cast<std::uint64_t>(maximum);
        number = static_cast<std::int64_t>(unsignedNumber);
    } else {
        number = value.get<std::int64_t>();
        inRange = number >= minimum && number <= maximum;
    }
    if (!inRange) {
        return Fail(error, path,
                    RangeText(value.dump(), std::to_string(minimum), std::to_string(maximum)));
    }
    return true;
}

bool ReadUnsigned(const Json& value, const JsonPath& path, std::uint64_t maximum,
                  std::uint64_t& number, std::string& error) {
    if (!CheckWholeNumber(value, path, error)) {
        return false;
    }
    // A negative literal is stored signed, so it fails instead of wrapping: -1 with maximum 10
    // gives "out of range: -1 (expected 0 to 10)".
    if (!value.is_number_unsigned() || value.get<std::uint64_t>() > maximum) {
        return Fail(error, path, RangeText(value.dump(), "0", std::to_string(maximum)));
    }
    number = value.get<std::uint64_t>();
    return true;
}

}  // namespace snapshot
