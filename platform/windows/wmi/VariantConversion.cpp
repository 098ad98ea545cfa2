/*
 * Converts a system VARIANT into the layer's Variant. A Carrier picks the target type, either from
 * the property's CIM type with its array flag removed, or from the value's own VARTYPE when the
 * CIM type maps to nothing. FromSystemVariant sends by-reference values to a typed value without
 * data, arrays to FromArray and scalars to FromScalar. FromArray lends each element to FromScalar
 * through ElementView. A value that no carrier takes stays text if it is text, and otherwise goes
 * through SystemText.
 */
#include "platform/windows/wmi/VariantConversion.h"

#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "base/TextEncoding.h"
#include "platform/windows/wmi/SystemValues.h"

namespace {

// What the layer holds a value as.
enum class Carrier { I2, UI1, I4, Text, Boolean, Other };

// Unsigned 16-bit values go to I4 so that 65535 fits; an unsigned 32-bit 4294967295 lands in I4 as
// -1.
Carrier CarrierOfCimType(CIMTYPE baseType) {
    switch (baseType) {
        case CIM_SINT8:
        case CIM_SINT16:
        case CIM_CHAR16:
            return Carrier::I2;
        case CIM_UINT8:
            return Carrier::UI1;
        case CIM_UINT16:
        case CIM_SINT32:
        case CIM_UINT32:
            return Carrier::I4;
        case CIM_SINT64:
        case CIM_UINT64:
        case CIM_STRING:
        case CIM_DATETIME:
        case CIM_REFERENCE:
            return Carrier::Text;
        case CIM_BOOLEAN:
            return Carrier::Boolean;
        default:
            return Carrier::Other;
    }
}

// Uses the same widths as the CIM mapping, read from the value's own type for when the CIM type
// says nothing.
Carrier CarrierOfVartype(VARTYPE type) {
    switch (type) {
        case VT_I1:
        case VT_I2:
            return Carrier::I2;
        case VT_UI1:
            return Carrier::UI1;
        case VT_UI2:
        case VT_I4:
        case VT_UI4:
        case VT_INT:
        case VT_UINT:
            return Carrier::I4;
        case VT_I8:
        case VT_UI8:
        case VT_BSTR:
            return Carrier::Text;
        case VT_BOOL:
            return Carrier::Boolean;
        default:
            return Carrier::Other;
    }
}

// A known CIM type wins: a CIM_UINT16 handed over as VT_UI2 still goes to I4.
Carrier CarrierFor(CIMTYPE cimType, VARTYPE elementType) {
    Carrier byCim = CarrierOfCimType(cimType & ~CIM_FLAG_ARRAY);
    return byCim != Carrier::Other ? byCim : CarrierOfVartype(elementType);
}

// Other keeps the value's own type, so a typed empty value or array names what the service sent.
VARTYPE VartypeOf(Carrier carrier, VARTYPE original) {
    switch (carrier) {
        case Carrier::I2:
            return VT_I2;
        case Carrier::UI1:
            return VT_UI1;
        case Carrier::I4:
            return VT_I4;
        case Carrier::Text:
            return VT_BSTR;
        case Carrier::Boolean:
            return VT_BOOL;
        case Carrier::Other:
            break;
    }
    return original;
}

// Every type here widens into 64 signed bits without loss; VT_UI8 is left out because its top half
// would not fit.
std::optional<std::int64_t> SignedOf(const VARIANT& value) {
    switch (value.vt) {
        case VT_I1:
            return value.cVal;
        case VT_I2:
            return value.iVal;
        case VT_I4:
            return value.lVal;
        case VT_INT:
            return value.intVal;
        case VT_I8:
            return value.llVal;
        case VT_UI1:
            return value.bVal;
        case VT_UI2:
            return value.uiVal;
        case VT_UI4:
            return value.ulVal;
        case VT_UINT:
            return value.uintVal;
        default:
            return std::nullopt;
    }
}

std::optional<std::u16string> DecimalOf(const VARIANT& value) {
    if (value.vt == VT_UI8) {
        // Printed from the unsigned field, 18446744073709551615 stays that number rather than
        // becoming -1.
        return AsciiToUtf16(std::to_string(value.ullVal));
    }
    std::optional<std::int64_t> number = SignedOf(value);
    if (!number) {
        return std::nullopt;
    }
    return AsciiToUtf16(std::to_string(*number));
}

// What the system's own conversion makes of a value the layer cannot hold.
Variant SystemText(const VARIANT& value) {
    OwnedVariant text;
    VARIANT* target = text.Receive();
    // The system's declaration takes the source as writable; it only reads it.
    if (FAILED(
            VariantChangeType(target, const_cast<VARIANT*>(&value), VARIANT_LOCALBOOL, VT_BSTR)) ||
        target->vt != VT_BSTR) {
        // When the system cannot make text of the value, the result is a value of the original
        // type with no data.
        return Variant::OfType(value.vt);
    }
    return Variant::Bstr(TextOfBstr(target->bstrVal));
}

Variant FromScalar(const VARIANT& value, Carrier carrier) {
    if (value.vt == VT_NULL) {
        return Variant::Null();
    }
    if (value.vt == VT_EMPTY) {
        return Variant();
    }
    // VT_UI8 is reinterpreted, not range-checked, and the narrowing casts below keep only the low
    // bits: 70000 as I2 becomes 4464.
    std::optional<std::int64_t> number =
        value.vt == VT_UI8 ? std::optional<std::int64_t>(static_cast<std::int64_t>(value.ullVal))
                           : SignedOf(value);
    switch (carrier) {
        case Carrier::Text:
            if (value.vt == VT_BSTR) {
                return Variant::Bstr(TextOfBstr(value.bstrVal));
            }
            if (std::optional<std::u16string> decimal = DecimalOf(value)) {
                return Variant::Bstr(std::move(*decimal));
            }
            break;
        case Carrier::I2:
            if (number) {
                return Variant::I2(static_cast<std::int16_t>(*number));
            }
            break;
        case Carrier::UI1:
            if (number) {
                return Variant::UI1(static_cast<std::uint8_t>(*number));
            }
            break;
        case Carrier::I4:
            if (number) {
                return Variant::I4(static_cast<std::int32_t>(*number));
            }
            break;
        // A boolean also comes from a number, and any non-zero number is true.
        case Carrier::Boolean:
            if (value.vt == VT_BOOL) {
                return Variant::Bool(value.boolVal != VARIANT_FALSE);
            }
            if (number) {
                return Variant::Bool(*number != 0);
            }
            break;
        case Carrier::Other:
            break;
    }
    // Text that the carrier could not take stays text, as when a CIM number arrives as a string.
    if (value.vt == VT_BSTR) {
        return Variant::Bstr(TextOfBstr(value.bstrVal));
    }
    return SystemText(value);
}

// An element of an array as a variant of its own, borrowing the array's data.
std::optional<VARIANT> ElementView(VARTYPE elementType, const unsigned char* element,
                                   std::size_t size) {
    VARIANT view;
    VariantInit(&view);
    if (elementType == VT_VARIANT) {
        // An element of a variant array is a whole VARIANT, copied bit for bit; its strings stay
        // the array's.
        std::memcpy(&view, element, sizeof view);
        return view;
    }
    switch (elementType) {
        case VT_I1:
        case VT_I2:
        case VT_I4:
        case VT_I8:
        case VT_UI1:
        case VT_UI2:
        case VT_UI4:
        case VT_UI8:
        case VT_INT:
        case VT_UINT:
        case VT_BOOL:
        case VT_BSTR:
        case VT_R4:
        case VT_R8:
        case VT_DATE:
        case VT_CY:
        case VT_ERROR:
            // Each of these types fits in the 8-byte value field; a string element copies only its
            // pointer, which the array still owns.
            if (size > sizeof view.llVal) {
                return std::nullopt;
            }
            view.vt = elementType;
            std::memcpy(&view.llVal, element, size);
            return view;
        default:
            // Any other element type gives nothing, and FromArray keeps only its type.
            return std::nullopt;
    }
}

Variant FromArray(SAFEARRAY* array, VARTYPE declaredType, CIMTYPE cimType) {
    VARTYPE elementType = declaredType;
    // The array's own recorded element type is preferred; when it cannot be read, the declared
    // type stands.
    if (array && FAILED(SafeArrayGetVartype(array, &elementType))) {
        elementType = declaredType;
    }
    VARTYPE carriedType = VartypeOf(CarrierFor(cimType, elementType), elementType);
    if (!array) {
        // A null array becomes one dimension of 0 elements starting at 0.
        return Variant::Array(SafeArray(carriedType, {{0, 0}}, {}));
    }
    UINT dimensions = SafeArrayGetDim(array);
    std::vector<SafeArray::Bound> bounds;
    // With no dimensions, total stays 0 and no data is read.
    std::size_t total = dimensions > 0 ? 1 : 0;
    for (UINT dimension = 1; dimension <= dimensions; ++dimension) {
        LONG lower = 0;
        LONG upper = -1;
        if (FAILED(SafeArrayGetLBound(array, dimension, &lower)) ||
            FAILED(SafeArrayGetUBound(array, dimension, &upper))) {
            return Variant::OfType(static_cast<VARTYPE>(VT_ARRAY | elementType));
        }
        // Bounds 1 to 3 give 3 elements, and an upper bound below the lower gives 0; dimensions of
        // 2 by 3 make a total of 6.
        auto count = static_cast<std::uint32_t>(upper >= lower ? upper - lower + 1 : 0);
        bounds.push_back({count, static_cast<std::int32_t>(lower)});
        total *= count;
    }
    std::vector<Variant> elements;
    void* data = nullptr;
    if (total > 0) {
        if (FAILED(SafeArrayAccessData(array, &data))) {
            return Variant::OfType(static_cast<VARTYPE>(VT_ARRAY | elementType));
        }
        // The elements are walked at the array's own element size, in storage order.
        std::size_t size = SafeArrayGetElemsize(array);
        const auto* bytes = static_cast<const unsigned char*>(data);
        elements.reserve(total);
        for (std::size_t index = 0; index < total; ++index) {
            std::optional<VARIANT> view = ElementView(elementType, bytes + index * size, size);
            // The elements of an array of variants each bring their own type.
            elements.push_back(view ? FromScalar(*view, CarrierFor(cimType, view->vt))
                                    : Variant::OfType(elementType));
        }
        // Releases the lock that SafeArrayAccessData took.
        SafeArrayUnaccessData(array);
    }
    return Variant::Array(SafeArray(carriedType, std::move(bounds), std::move(elements)));
}

}  // namespace

Variant FromSystemVariant(const VARIANT& value, CIMTYPE cimType) {
    // A by-reference value is not followed; only its type survives.
    if (value.vt & VT_BYREF) {
        return Variant::OfType(value.vt);
    }
    if (value.vt & VT_ARRAY) {
        // The type mask strips the array flag, which leaves the element type.
        return FromArray(value.parray, static_cast<VARTYPE>(value.vt & VT_TYPEMASK), cimType);
    }
    return FromScalar(value, CarrierFor(cimType, value.vt));
}
