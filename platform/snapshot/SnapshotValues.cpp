/*
 * Turns one JSON property description into a WmiProperty whose Variant has the type the service
 * would hand over for its CIM type. ReadWmiProperty checks the fields, finds the entry in
 * kCimKinds named by "type" (minus any "[]"), and then takes one of three paths. A "vartype" gives
 * an empty value of that type, a JSON null gives NULL, and anything else goes to ReadScalar or
 * ReadArray. Arrays come either as a plain list or as a bounds-and-elements object, and each
 * element passes through ReadScalar. Every reader reports the first problem through Fail with the
 * JsonPath of the offending field and stops there.
 */
#include "platform/snapshot/SnapshotValues.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace snapshot {

namespace {

// Text and Boolean take the JSON value directly, Integer is range-checked against the kind's
// minimum and maximum, and the two Decimal forms become decimal text.
enum class ValueForm { Text, Boolean, Integer, UnsignedDecimal, SignedDecimal };

// minimum and maximum matter only for the Integer form; the other forms leave them at zero and
// never read them.
struct CimKind {
    std::string_view name;
    win::CIMTYPE cimType;
    win::VARTYPE vartype;
    ValueForm form;
    std::int64_t minimum = 0;
    std::int64_t maximum = 0;
};

// Names must be unique, since the lookup in ReadWmiProperty keeps the last entry whose name
// matches.
constexpr CimKind kCimKinds[] = {
    {"string", win::CIM_STRING, win::VT_BSTR, ValueForm::Text},
    {"datetime", win::CIM_DATETIME, win::VT_BSTR, ValueForm::Text},
    {"boolean", win::CIM_BOOLEAN, win::VT_BOOL, ValueForm::Boolean},
    {"uint8", win::CIM_UINT8, win::VT_UI1, ValueForm::Integer, 0, 255},
    {"sint16", win::CIM_SINT16, win::VT_I2, ValueForm::Integer, -32768, 32767},
    {"uint16", win::CIM_UINT16, win::VT_I4, ValueForm::Integer, 0, 65535},
    {"sint32", win::CIM_SINT32, win::VT_I4, ValueForm::Integer,
     std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()},
    {"uint32", win::CIM_UINT32, win::VT_I4, ValueForm::Integer, 0,
     std::numeric_limits<std::uint32_t>::max()},
    {"uint64", win::CIM_UINT64, win::VT_BSTR, ValueForm::UnsignedDecimal},
    {"sint64", win::CIM_SINT64, win::VT_BSTR, ValueForm::SignedDecimal},
};

constexpr std::string_view kArraySuffix = "[]";

// Builds the list shown in the unknown-type message, e.g. "string, datetime, boolean, ..., sint64
// (add [] for an array)", in table order.
std::string KnownTypeNames() {
    std::string names;
    for (const CimKind& kind : kCimKinds) {
        names += names.empty() ? "" : ", ";
        names += kind.name;
    }
    return names + " (add [] for an array)";
}

// At most one leading '-' is allowed, and only when allowSign is set, and it must be followed by
// at least one digit. "-" and "" fail, while leading zeros such as "007" or "-0" pass.
bool IsDecimal(std::string_view text, bool allowSign) {
    if (allowSign && !text.empty() && text[0] == '-') {
        text.remove_prefix(1);
    }
    if (text.empty()) {
        return false;
    }
    for (char c : text) {
        if (c < '0' || c > '9') {
            return false;
        }
    }
    return true;
}

// 64-bit numbers travel as decimal text; the file may give them as a number or as that text.
bool ReadDecimal(const CimKind& kind, const Json& value, const JsonPath& path, Variant& variant,
                 std::string& error) {
    bool isSigned = kind.form == ValueForm::SignedDecimal;
    // Text is validated but kept verbatim, so "007" stays "007" and is not normalised to "7". An
    // unsigned kind rejects "-5" here because the sign is not allowed.
    if (value.is_string()) {
        const std::string& text = value.get_ref<const std::string&>();
        if (!IsDecimal(text, isSigned)) {
            return Fail(error, path,
                        std::string("expected ") + (isSigned ? "an integer" : "digits") +
                            " in the text, got " + value.dump());
        }
        variant = Variant::Bstr(std::u16string(text.begin(), text.end()));
        return true;
    }
    // A JSON number is range-checked for the full 64-bit signed or unsigned range and then printed
    // back, e.g. 18446744073709551615 becomes that same string of digits.
    std::string digits;
    if (isSigned) {
        std::int64_t number = 0;
        if (!ReadInteger(value, path, std::numeric_limits<std::int64_t>::min(),
                         std::numeric_limits<std::int64_t>::max(), number, error)) {
            return false;
        }
        digits = std::to_string(number);
    } else {
        std::uint64_t number = 0;
        if (!ReadUnsigned(value, path, std::numeric_limits<std::uint64_t>::max(), number, error)) {
            return false;
        }
        digits = std::to_string(number);
    }
    variant = Variant::Bstr(std::u16string(digits.begin(), digits.end()));
    return true;
}

bool ReadScalar(const CimKind& kind, const Json& value, const JsonPath& path, Variant& variant,
                std::string& error) {
    switch (kind.form) {
        case ValueForm::Text: {
            std::u16string text;
            if (!ReadWideText(value, path, text, error)) {
                return false;
            }
            variant = Variant::Bstr(std::move(text));
            return true;
        }
        case ValueForm::Boolean: {
            bool flag = false;
            if (!ReadBoolean(value, path, flag, error)) {
                return false;
            }
            variant = Variant::Bool(flag);
            return true;
        }
        case ValueForm::Integer: {
            std::int64_t number = 0;
            // The range check happens here against the kind's limits, so the narrowing casts below
            // cannot lose information. For example, 300 for uint8 fails before any cast happens.
            if (!ReadInteger(value, path, kind.minimum, kind.maximum, number, error)) {
                return false;
            }
            if (kind.vartype == win::VT_UI1) {
                variant = Variant::UI1(static_cast<std::uint8_t>(number));
            } else if (kind.vartype == win::VT_I2) {
                variant = Variant::I2(static_cast<std::int16_t>(number));
            } else {
                // uint32 travels in a signed 32-bit integer, so values above 2^31 turn negative
                // just as they do on the customer's machine.
                variant =
                    Variant::I4(static_cast<std::int32_t>(static_cast<std::uint32_t>(number)));
            }
            return true;
        }
        case ValueForm::UnsignedDecimal:
        case ValueForm::SignedDecimal:
            return ReadDecimal(kind, value, path, variant, error);
    }
    // Reached only if kind.form holds a value outside the enum, since every enumerator returns
    // inside the switch.
    return Fail(error, path, "unsupported value");
}

bool ReadElements(const CimKind& kind, const Json& list, const JsonPath& path,
                  std::vector<Variant>& elements, std::string& error) {
    if (!CheckArray(list, path, error)) {
        return false;
    }
    // Each element gets its own indexed path, so an error names the exact position, and the first
    // bad element ends the read.
    for (std::size_t index = 0; index < list.size(); ++index) {
        Variant element;
        if (!ReadScalar(kind, list[index], path.Element(index), element, error)) {
            return false;
        }
        elements.push_back(std::move(element));
    }
    return true;
}

bool ReadBounds(const Json& list, const JsonPath& path, std::vector<SafeArray::Bound>& bounds,
                std::string& error) {
    if (!CheckArray(list, path, error)) {
        return false;
    }
    // Zero dimensions are rejected. A dimension with count 0 is allowed and makes the array empty.
    if (list.empty()) {
        return Fail(error, path, "an array needs at least one dimension");
    }
    for (std::size_t index = 0; index < list.size(); ++index) {
        JsonPath boundPath = path.Element(index);
        if (!CheckObject(list[index], boundPath, {"count", "lowerBound"}, error)) {
            return false;
        }
        const Json* count = RequireField(list[index], boundPath, "count", error);
        std::uint64_t elementCount = 0;
        if (!count ||
            !ReadUnsigned(*count, boundPath.Member("count"),
                          std::numeric_limits<std::uint32_t>::max(), elementCount, error)) {
            return false;
        }
        std::int64_t lowerBound = 0;
        // lowerBound is optional and defaults to 0, so {"count": 3} describes indices 0..2.
        if (const Json* lower = FindField(list[index], "lowerBound");
            lower && !ReadInteger(*lower, boundPath.Member("lowerBound"),
                                  std::numeric_limits<std::int32_t>::min(),
                                  std::numeric_limits<std::int32_t>::max(), lowerBound, error)) {
            return false;
        }
        // The upper bound, lowerBound + count - 1, is a signed 32-bit number too; beyond it
        // the array's last index cannot be told.
        std::int64_t upperBound = lowerBound + static_cast<std::int64_t>(elementCount) - 1;
        // For example, lowerBound 2147483647 with count 2 gives 2147483648 and fails. Count 0 with
        // lowerBound -2147483648 gives an upper bound one below the minimum and fails too.
        if (upperBound > std::numeric_limits<std::int32_t>::max() ||
            upperBound < std::numeric_limits<std::int32_t>::min()) {
            return Fail(error, boundPath,
                        "lowerBound + count - 1 is " + std::to_string(upperBound) +
                            ", outside the 32-bit range of an index");
        }
        bounds.push_back(
            {static_cast<std::uint32_t>(elementCount), static_cast<std::int32_t>(lowerBound)});
    }
    return true;
}

// {"bounds": [{"count": 2, "lowerBound": 1}, ...], "elements": [...]}: elements in storage
// order, the first dimension varying fastest.
bool ReadBoundedArray(const CimKind& kind, const Json& value, const JsonPath& path,
                      Variant& variant, std::string& error) {
    if (!CheckObject(value, path, {"bounds", "elements"}, error)) {
        return false;
    }
    const Json* boundsField = RequireField(value, path, "bounds", error);
    std::vector<SafeArray::Bound> bounds;
    // Bounds are read and checked before the elements, so a file wrong in both reports the bounds
    // first.
    if (!boundsField || !ReadBounds(*boundsField, path.Member("bounds"), bounds, error)) {
        return false;
    }
    const Json* elementsField = RequireField(value, path, "elements", error);
    std::vector<Variant> elements;
    JsonPath elementsPath = path.Member("elements");
    if (!elementsField || !ReadElements(kind, *elementsField, elementsPath, elements, error)) {
        return false;
    }
    // Saturates instead of overflowing: such a count can never match the list anyway.
    std::uint64_t expected = 1;
    // The product of all counts, e.g. counts 2 and 3 need 6 elements. The count != 0 test guards
    // the division, and any zero count makes the product 0, so only an empty list matches.
    for (const SafeArray::Bound& bound : bounds) {
        bool overflows =
            bound.count != 0 && expected > std::numeric_limits<std::uint64_t>::max() / bound.count;
        expected = overflows ? std::numeric_limits<std::uint64_t>::max() : expected * bound.count;
    }
    if (expected != elements.size()) {
        return Fail(error, elementsPath,
                    "holds " + std::to_string(elements.size()) + " elements, the bounds call for " +
                        std::to_string(expected));
    }
    variant = Variant::Array(SafeArray(kind.vartype, std::move(bounds), std::move(elements)));
    return true;
}

bool ReadArray(const CimKind& kind, const Json& value, const JsonPath& path, Variant& variant,
               std::string& error) {
    // An object always means the bounded form and a JSON array the plain form. Any other JSON type
    // is an error.
    if (value.is_object()) {
        return ReadBoundedArray(kind, value, path, variant, error);
    }
    if (!value.is_array()) {
        return Fail(error, path, "expected an array (or an object with bounds and elements)");
    }
    std::vector<Variant> elements;
    if (!ReadElements(kind, value, path, elements, error)) {
        return false;
    }
    // The plain form leaves the bounds to Variant::Array, with the elements in list order.
    variant = Variant::Array(kind.vartype, std::move(elements));
    return true;
}

}  // namespace

bool ReadWmiProperty(const Json& value, const JsonPath& path, WmiProperty& property,
                     std::string& error) {
    // "value" and "vartype" are both allowed by this check but exclude each other below.
    if (!CheckObject(value, path, {"name", "type", "value", "vartype"}, error)) {
        return false;
    }
    const Json* name = RequireField(value, path, "name", error);
    if (!name || !ReadWideText(*name, path.Member("name"), property.name, error)) {
        return false;
    }
    // An empty name is rejected even though it is valid text.
    if (property.name.empty()) {
        return Fail(error, path.Member("name"), "a property needs a name");
    }
    const Json* type = RequireField(value, path, "type", error);
    std::string typeName;
    JsonPath typePath = path.Member("type");
    if (!type || !ReadText(*type, typePath, typeName, error)) {
        return false;
    }
    // The type must be longer than "[]" to count as an array, so "[]" alone keeps its full text as
    // the base name and fails the lookup as unknown.
    bool isArray = typeName.size() > kArraySuffix.size() && typeName.ends_with(kArraySuffix);
    std::string_view baseName(typeName);
    if (isArray) {
        baseName.remove_suffix(kArraySuffix.size());
    }
    const CimKind* kind = nullptr;
    for (const CimKind& candidate : kCimKinds) {
        kind = candidate.name == baseName ? &candidate : kind;
    }
    if (!kind) {
        return Fail(error, typePath,
                    "unknown CIM type " + type->dump() + " (known: " + KnownTypeNames() + ")");
    }
    // The array flag is ORed onto the base CIM type, so "uint32[]" reports CIM_UINT32 with
    // CIM_FLAG_ARRAY.
    property.type = isArray ? (kind->cimType | win::CIM_FLAG_ARRAY) : kind->cimType;

    // A raw value type without data: what the scan meets when a value cannot be converted.
    if (const Json* vartype = FindField(value, "vartype")) {
        JsonPath vartypePath = path.Member("vartype");
        // Only a non-negative JSON integer up to 0xFFFF is taken. Negative, fractional and text
        // values all fail.
        if (!vartype->is_number_unsigned() || vartype->get<std::uint64_t>() > 0xFFFF) {
            return Fail(error, vartypePath, "expected a value type number from 0 to 65535");
        }
        if (FindField(value, "value")) {
            return Fail(error, path.Member("value"), "a property with a vartype has no value");
        }
        property.value = Variant::OfType(static_cast<win::VARTYPE>(vartype->get<std::uint64_t>()));
        return true;
    }
    const Json* data = RequireField(value, path, "value", error);
    if (!data) {
        return false;
    }
    JsonPath valuePath = path.Member("value");
    // null is taken for scalar and array types alike and skips the form checks entirely.
    if (data->is_null()) {
        property.value = Variant::Null();
        return true;
    }
    return isArray ? ReadArray(*kind, *data, valuePath, property.value, error)
                   : ReadScalar(*kind, *data, valuePath, property.value, error);
}

}  // namespace snapshot
