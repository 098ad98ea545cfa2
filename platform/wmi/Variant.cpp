/*
 * Builds the in-memory Variant and SafeArray values and converts them to strings for the types
 * used here. Each factory sets the type tag plus one payload field. Arrays hold a shared,
 * immutable SafeArray. A boolean turned into words takes them from a per-language table, chosen by
 * the primary language.
 */
#include "platform/wmi/Variant.h"

#include <string>

namespace {

struct LanguageWords {
    std::uint16_t primaryLanguage;
    BooleanWords words;
};

// The words of the program's six languages; any other language gets the English ones.
constexpr LanguageWords kBooleanWords[] = {
    {0x09, {u"True", u"False"}},       // English
    {0x07, {u"Wahr", u"Falsch"}},      // German
    {0x0C, {u"Vrai", u"Faux"}},        // French
    {0x11, {u"\u771f", u"\u507d"}},    // Japanese
    {0x04, {u"\u771f", u"\u5047"}},    // Chinese
    {0x0A, {u"Verdadero", u"Falso"}},  // Spanish
};

// Digits and the minus sign are ASCII, so widening each char to char16_t keeps the text exact: -42
// gives u"-42".
std::u16string Decimal(std::int64_t value) {
    std::string digits = std::to_string(value);
    return std::u16string(digits.begin(), digits.end());
}

}  // namespace

SafeArray::SafeArray(win::VARTYPE type, std::vector<Bound> arrayBounds, std::vector<Variant> items)
    : elementType(type), bounds(std::move(arrayBounds)), elements(std::move(items)) {}

win::HRESULT SafeArray::GetLBound(unsigned dimension, std::int32_t& lowerBound) const {
    if (dimension < 1 || dimension > bounds.size()) {
        return win::DISP_E_BADINDEX;
    }
    lowerBound = bounds[dimension - 1].lowerBound;
    return win::S_OK;
}

win::HRESULT SafeArray::GetUBound(unsigned dimension, std::int32_t& upperBound) const {
    if (dimension < 1 || dimension > bounds.size()) {
        return win::DISP_E_BADINDEX;
    }
    const Bound& bound = bounds[dimension - 1];
    // This is the last valid index. A lower bound of 1 with 3 elements gives 1 + 3 - 1 = 3, and a
    // count of 0 gives one below the lower bound.
    upperBound = bound.lowerBound + static_cast<std::int32_t>(bound.count) - 1;
    return win::S_OK;
}

Variant Variant::Null() {
    Variant value;
    value.type = win::VT_NULL;
    return value;
}

Variant Variant::I2(std::int16_t number) {
    Variant value;
    value.type = win::VT_I2;
    value.integer = number;
    return value;
}

Variant Variant::I4(std::int32_t number) {
    Variant value;
    value.type = win::VT_I4;
    value.integer = number;
    return value;
}

Variant Variant::UI1(std::uint8_t number) {
    Variant value;
    value.type = win::VT_UI1;
    value.integer = number;
    return value;
}

Variant Variant::Bool(bool flag) {
    Variant value;
    value.type = win::VT_BOOL;
    // True is stored as -1, so the integer form reads -1 or 0; BoolValue only tests for nonzero.
    value.integer = flag ? -1 : 0;
    return value;
}

Variant Variant::Bstr(std::u16string string) {
    Variant value;
    value.type = win::VT_BSTR;
    value.text = std::move(string);
    return value;
}

Variant Variant::Array(win::VARTYPE elementType, std::vector<Variant> elements) {
    auto count = static_cast<std::uint32_t>(elements.size());
    // One dimension of `count` elements starting at index 0, so GetUBound gives count - 1.
    return Array(SafeArray(elementType, {{count, 0}}, std::move(elements)));
}

Variant Variant::Array(SafeArray safeArray) {
    Variant value;
    // The array flag is or-ed with the element type: an array of VT_BSTR is 0x2000 | 8 = 0x2008,
    // which IsArray detects.
    value.type = static_cast<win::VARTYPE>(win::VT_ARRAY | safeArray.GetVartype());
    value.array = std::make_shared<const SafeArray>(std::move(safeArray));
    return value;
}

Variant Variant::OfType(win::VARTYPE valueType) {
    Variant value;
    value.type = valueType;
    return value;
}

BooleanWords BooleanWordsForLanguage(std::uint16_t language) {
    for (const LanguageWords& entry : kBooleanWords) {
        // Only the low ten bits, the primary language, are compared: 0x0407 & 0x3FF = 0x07 selects
        // the German words.
        if (entry.primaryLanguage == (language & 0x3FF)) {
            return entry.words;
        }
    }
    return kBooleanWords[0].words;
}

win::HRESULT VariantChangeType(Variant& destination, const Variant& source, std::uint16_t flags,
                               win::VARTYPE targetType, std::uint16_t userLanguage) {
    if (targetType != win::VT_BSTR) {
        return win::DISP_E_TYPEMISMATCH;
    }
    if (source.IsArray() || source.vt() == win::VT_NULL) {
        return win::DISP_E_TYPEMISMATCH;
    }
    switch (source.vt()) {
        case win::VT_EMPTY:
            destination = Variant::Bstr(u"");
            return win::S_OK;
        case win::VT_BSTR:
            // Each case builds the new value from source before assigning it, so destination may
            // be the very object source refers to.
            destination = Variant::Bstr(source.Text());
            return win::S_OK;
        case win::VT_I2:
        case win::VT_I4:
        case win::VT_UI1:
            destination = Variant::Bstr(Decimal(source.Integer()));
            return win::S_OK;
        case win::VT_BOOL:
            // Without VARIANT_LOCALBOOL, a boolean becomes its stored number as text.
            if (flags & win::VARIANT_LOCALBOOL) {
                BooleanWords words = BooleanWordsForLanguage(userLanguage);
                destination = Variant::Bstr(
                    std::u16string(source.BoolValue() ? words.trueWord : words.falseWord));
            } else {
                destination = Variant::Bstr(source.BoolValue() ? u"-1" : u"0");
            }
            return win::S_OK;
        default:
            return win::DISP_E_BADVARTYPE;
    }
}
