/*
 * Helpers for tests over in-memory WMI instances. Show renders a Variant as short text and
 * recurses into array elements. ShowProperty finds a property by name and renders it, or gives
 * MISSING. TypeMismatch checks a property's value against its CIM type and describes a bad value
 * with Utf8Of and Show.
 */
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/wmi/MemoryWbem.h"

// Property values as short text, so that tables of expected values stay readable:
// "NULL", "I4 5", "UI1 3", "BOOL true", "BSTR text", arrays as "ARRAY(I4 1, I4 2)", and
// "MISSING" for a property the instance does not have.
inline std::string Utf8Of(std::u16string_view text) {
    std::string utf8;
    for (char16_t c : text) {
        // Test values are ASCII; anything else shows up as '?' and fails the comparison.
        utf8.push_back(c < 0x80 ? static_cast<char>(c) : '?');
    }
    return utf8;
}

inline std::string Show(const Variant& value) {
    if (value.IsArray()) {
        std::string text = "ARRAY(";
        const SafeArray* array = value.ArrayValue();
        // A null array pointer renders as an empty "ARRAY()".
        for (std::size_t i = 0; array != nullptr && i < array->Elements().size(); ++i) {
            text += (i > 0 ? ", " : "") + Show(array->Elements()[i]);
        }
        return text + ")";
    }
    switch (value.vt()) {
        case win::VT_NULL:
            return "NULL";
        case win::VT_I4:
            return "I4 " + std::to_string(value.Integer());
        case win::VT_UI1:
            // UI1 reads through Integer() just as I4 does; only the prefix differs.
            return "UI1 " + std::to_string(value.Integer());
        case win::VT_BOOL:
            return value.BoolValue() ? "BOOL true" : "BOOL false";
        case win::VT_BSTR:
            return "BSTR " + Utf8Of(value.Text());
        default:
            // Unlisted types show their numeric VT, so a failing comparison still names what
            // arrived.
            return "VT " + std::to_string(value.vt());
    }
}

inline const WmiProperty* FindProperty(const WmiInstance& instance, std::u16string_view name) {
    for (const WmiProperty& property : instance.properties) {
        // If a name repeats, the first match wins.
        if (property.name == name) {
            return &property;
        }
    }
    return nullptr;
}

inline std::string ShowProperty(const WmiInstance& instance, std::u16string_view name) {
    const WmiProperty* property = FindProperty(instance, name);
    return property == nullptr ? "MISSING" : Show(property->value);
}

// Empty when the value is one the CIM type may travel as (NULL always may); otherwise why not.
// 64-bit numbers travel as decimal text and datetimes as yyyymmddHHMMSS.mmmmmmsUUU.
inline std::string TypeMismatch(const WmiProperty& property) {
    const Variant& value = property.value;
    if (value.vt() == win::VT_NULL) {
        return {};
    }
    auto scalarFits = [](win::CIMTYPE type, const Variant& v) -> bool {
        switch (type) {
            case win::CIM_STRING:
                return v.vt() == win::VT_BSTR;
            case win::CIM_UINT16:
                // UINT16 travels as I4, so the value must also lie in 0..65535.
                return v.vt() == win::VT_I4 && v.Integer() >= 0 && v.Integer() <= 0xFFFF;
            case win::CIM_UINT32:
                return v.vt() == win::VT_I4;
            case win::CIM_UINT8:
                return v.vt() == win::VT_UI1;
            case win::CIM_BOOLEAN:
                return v.vt() == win::VT_BOOL;
            case win::CIM_UINT64:
                // Digits only, so a sign, a blank or empty text all fail.
                return v.vt() == win::VT_BSTR && !v.Text().empty() &&
                       v.Text().find_first_not_of(u"0123456789") == std::u16string::npos;
            case win::CIM_DATETIME: {
                const std::u16string& t = v.Text();
                auto digits = [&](std::size_t from, std::size_t count) {
                    return t.substr(from, count).find_first_not_of(u"0123456789") ==
                           std::u16string::npos;
                };
                // The size is tested before digits(), so substr never starts past the end. The
                // layout is 14 digits at 0..13, "." at 14, six digits at 15..20, a sign at 21 and
                // three digits at 22..24, 25 characters in all.
                return v.vt() == win::VT_BSTR && t.size() == 25 && digits(0, 14) && t[14] == u'.' &&
                       digits(15, 6) && (t[21] == u'+' || t[21] == u'-') && digits(22, 3);
            }
            default:
                return false;
        }
    };
    std::string where = Utf8Of(property.name) + " holds " + Show(value);
    // An array property needs every element to share the array's vartype and to fit the base CIM
    // type.
    if (property.type & win::CIM_FLAG_ARRAY) {
        const SafeArray* array = value.ArrayValue();
        if (!value.IsArray() || array == nullptr) {
            return where + ", not an array";
        }
        for (const Variant& element : array->Elements()) {
            if (element.vt() != array->GetVartype() ||
                !scalarFits(property.type & ~win::CIM_FLAG_ARRAY, element)) {
                return where + ", an element of the wrong type";
            }
        }
        return {};
    }
    // An empty string means the value fits; otherwise the text names the property and its value.
    return scalarFits(property.type, value) ? std::string() : where;
}
