#pragma once

#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

// Reading a hand-written snapshot: every value is checked for its kind before it is used, and
// every problem is told with the place in the file it comes from, e.g.
// "wmi.classes.Win32_BIOS.instances[0].properties[2].value: expected a number".
namespace snapshot {

// Objects keep the order of the file: registry keys and properties are enumerated in it.
using Json = nlohmann::ordered_json;

// The place of a value in the file: a chain of links from the top level, each held by the
// reader one level up. The text is written only when an error names the place, so walking a
// file costs nothing per value for its place, however long its names or deep its nesting.
// A place lives no longer than the place it was made from.
class JsonPath {
public:
    // The top level.
    JsonPath() = default;

    JsonPath Member(std::string_view field) const { return JsonPath(this, field, 0, false); }
    JsonPath Element(std::size_t position) const { return JsonPath(this, {}, position, true); }

    // "wmi.classes.Win32_BIOS.instances[0]"; empty for the top level.
    std::string Text() const;

private:
    JsonPath(const JsonPath* parentPath, std::string_view memberName, std::size_t elementIndex,
             bool isElement)
        : parent(parentPath), name(memberName), index(elementIndex), element(isElement) {}

    const JsonPath* parent = nullptr;
    std::string_view name;
    std::size_t index = 0;
    bool element = false;
};

// Sets `error` to "<path>: <message>" and gives false, for `return Fail(...)`.
bool Fail(std::string& error, const JsonPath& path, std::string_view message);

// `value` is an object and every field of it is one of `known`.
bool CheckObject(const Json& value, const JsonPath& path,
                 std::initializer_list<std::string_view> known, std::string& error);
bool CheckArray(const Json& value, const JsonPath& path, std::string& error);

// The field of an object; null when it is absent.
const Json* FindField(const Json& object, std::string_view name);
// The same, failing with "missing" when it is absent.
const Json* RequireField(const Json& object, const JsonPath& path, std::string_view name,
                         std::string& error);
// Absent and null both mean "not given".
bool IsGiven(const Json* field);

bool ReadText(const Json& value, const JsonPath& path, std::string& text, std::string& error);
bool ReadWideText(const Json& value, const JsonPath& path, std::u16string& text,
                  std::string& error);
bool ReadBoolean(const Json& value, const JsonPath& path, bool& flag, std::string& error);
// A whole number from `minimum` to `maximum`.
bool ReadInteger(const Json& value, const JsonPath& path, std::int64_t minimum,
                 std::int64_t maximum, std::int64_t& number, std::string& error);
bool ReadUnsigned(const Json& value, const JsonPath& path, std::uint64_t maximum,
                  std::uint64_t& number, std::string& error);

}  // namespace snapshot
