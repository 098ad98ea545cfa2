#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "platform/wmi/Hresult.h"

// <windows.h> makes some of these names macros; they are set aside while ours are
// declared, so a Windows implementation can include both. It uses the macros there,
// whose values are ours.
#pragma push_macro("VARTYPE")
#undef VARTYPE
#pragma push_macro("VT_EMPTY")
#undef VT_EMPTY
#pragma push_macro("VT_NULL")
#undef VT_NULL
#pragma push_macro("VT_I2")
#undef VT_I2
#pragma push_macro("VT_I4")
#undef VT_I4
#pragma push_macro("VT_BSTR")
#undef VT_BSTR
#pragma push_macro("VT_BOOL")
#undef VT_BOOL
#pragma push_macro("VT_UI1")
#undef VT_UI1
#pragma push_macro("VT_ARRAY")
#undef VT_ARRAY
#pragma push_macro("VARIANT_LOCALBOOL")
#undef VARIANT_LOCALBOOL

namespace win {

// Value types of a Variant, with their Windows values.
using VARTYPE = std::uint16_t;
inline constexpr VARTYPE VT_EMPTY = 0;
inline constexpr VARTYPE VT_NULL = 1;
inline constexpr VARTYPE VT_I2 = 2;
inline constexpr VARTYPE VT_I4 = 3;
inline constexpr VARTYPE VT_BSTR = 8;
inline constexpr VARTYPE VT_BOOL = 11;
inline constexpr VARTYPE VT_UI1 = 17;
inline constexpr VARTYPE VT_ARRAY = 0x2000;

// Flag of VariantChangeType: booleans become words of the user's language.
inline constexpr std::uint16_t VARIANT_LOCALBOOL = 0x10;

}  // namespace win
#pragma pop_macro("VARIANT_LOCALBOOL")
#pragma pop_macro("VT_ARRAY")
#pragma pop_macro("VT_UI1")
#pragma pop_macro("VT_BOOL")
#pragma pop_macro("VT_BSTR")
#pragma pop_macro("VT_I4")
#pragma pop_macro("VT_I2")
#pragma pop_macro("VT_NULL")
#pragma pop_macro("VT_EMPTY")
#pragma pop_macro("VARTYPE")

class Variant;

// An array of Variants of one element type, with one or more dimensions, each with its own
// lower bound. Elements are stored with the first dimension varying fastest.
class SafeArray {
public:
    struct Bound {
        std::uint32_t count;
        std::int32_t lowerBound;
    };

    SafeArray(win::VARTYPE elementType, std::vector<Bound> bounds, std::vector<Variant> elements);

    win::VARTYPE GetVartype() const { return elementType; }
    unsigned GetDim() const { return static_cast<unsigned>(bounds.size()); }
    // Dimensions count from 1; DISP_E_BADINDEX for any other.
    win::HRESULT GetLBound(unsigned dimension, std::int32_t& lowerBound) const;
    win::HRESULT GetUBound(unsigned dimension, std::int32_t& upperBound) const;
    // The elements in storage order (for a one-dimensional array: from the lower bound up).
    const std::vector<Variant>& Elements() const { return elements; }

private:
    win::VARTYPE elementType;
    std::vector<Bound> bounds;
    std::vector<Variant> elements;
};

// A typed value as WMI hands it over: empty, NULL, a 16- or 32-bit integer, a byte, a boolean,
// a string, or an array of those.
class Variant {
public:
    Variant() = default;

    static Variant Null();
    static Variant I2(std::int16_t value);
    static Variant I4(std::int32_t value);
    static Variant UI1(std::uint8_t value);
    static Variant Bool(bool value);
    static Variant Bstr(std::u16string value);
    // A one-dimensional array with lower bound 0.
    static Variant Array(win::VARTYPE elementType, std::vector<Variant> elements);
    static Variant Array(SafeArray array);
    // A value of any other type, carried without its data: a replayed machine can hand the
    // scan a type it cannot convert.
    static Variant OfType(win::VARTYPE type);

    win::VARTYPE vt() const { return type; }
    bool IsArray() const { return (type & win::VT_ARRAY) != 0; }
    std::int32_t Integer() const { return integer; }  // I2, I4, UI1; BOOL as -1 or 0
    bool BoolValue() const { return integer != 0; }
    const std::u16string& Text() const { return text; }
    const SafeArray* ArrayValue() const { return array.get(); }

    void Clear() { *this = Variant(); }

private:
    win::VARTYPE type = win::VT_EMPTY;
    std::int32_t integer = 0;
    std::u16string text;
    std::shared_ptr<const SafeArray> array;
};

// The words a boolean becomes with VARIANT_LOCALBOOL, for a Windows language identifier (its
// primary language decides); English for languages the program has no words for.
struct BooleanWords {
    std::u16string_view trueWord;
    std::u16string_view falseWord;
};
BooleanWords BooleanWordsForLanguage(std::uint16_t language);

// Converts `source` to `targetType` into `destination` (which may be `source` itself). Only
// VT_BSTR is a target here: numbers in decimal, booleans as words (VARIANT_LOCALBOOL, in
// `userLanguage`) or as -1 and 0, empty as the empty string. NULL and arrays cannot be
// converted (DISP_E_TYPEMISMATCH); an unknown type gives DISP_E_BADVARTYPE.
win::HRESULT VariantChangeType(Variant& destination, const Variant& source, std::uint16_t flags,
                               win::VARTYPE targetType, std::uint16_t userLanguage);
