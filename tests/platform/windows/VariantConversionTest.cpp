/*
 * Checks that FromSystemVariant turns VARIANTs, as the management service hands them over, into
 * the program's own Variant values chosen by each value's CIM type. A table of cases builds each
 * system VARIANT with a fill function, converts it and compares the result field by field with the
 * expected Variant. Two further tests cover a two-dimensional array and an array of VARIANTs.
 */
#include <windows.h>

#include <oleauto.h>
#include <wbemcli.h>

#include "platform/windows/wmi/VariantConversion.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "base/TextEncoding.h"

namespace {

// Compares type, integer and text first. For arrays it then compares the element type, the bounds
// of each dimension and every element, recursing so that arrays of variants are checked element by
// element.
void ExpectSameVariant(const Variant& actual, const Variant& expected) {
    ASSERT_EQ(actual.vt(), expected.vt());
    EXPECT_EQ(actual.Integer(), expected.Integer());
    EXPECT_EQ(Utf16ToUtf8(actual.Text()), Utf16ToUtf8(expected.Text()));
    ASSERT_EQ(actual.ArrayValue() != nullptr, expected.ArrayValue() != nullptr);
    if (!expected.ArrayValue()) {
        return;
    }
    const SafeArray& got = *actual.ArrayValue();
    const SafeArray& want = *expected.ArrayValue();
    EXPECT_EQ(got.GetVartype(), want.GetVartype());
    ASSERT_EQ(got.GetDim(), want.GetDim());
    // Dimensions are numbered from 1, as the SAFEARRAY bound calls number them.
    for (unsigned dimension = 1; dimension <= want.GetDim(); ++dimension) {
        std::int32_t gotLower = 0, gotUpper = 0, wantLower = 0, wantUpper = 0;
        ASSERT_EQ(got.GetLBound(dimension, gotLower), S_OK);
        ASSERT_EQ(got.GetUBound(dimension, gotUpper), S_OK);
        ASSERT_EQ(want.GetLBound(dimension, wantLower), S_OK);
        ASSERT_EQ(want.GetUBound(dimension, wantUpper), S_OK);
        EXPECT_EQ(gotLower, wantLower) << "dimension " << dimension;
        EXPECT_EQ(gotUpper, wantUpper) << "dimension " << dimension;
    }
    // Elements are compared in the flat order the layer stores them, so both arrays must list them
    // in the same order.
    ASSERT_EQ(got.Elements().size(), want.Elements().size());
    for (std::size_t index = 0; index < want.Elements().size(); ++index) {
        SCOPED_TRACE("element " + std::to_string(index));
        ExpectSameVariant(got.Elements()[index], want.Elements()[index]);
    }
}

// Takes an explicit length, so a string holding NUL characters is kept whole rather than cut at
// the first one.
BSTR SystemString(const wchar_t* text, UINT length) {
    return SysAllocStringLen(text, length);
}

BSTR SystemString(const wchar_t* text) {
    return SysAllocString(text);
}

// Builds a zero-based one-dimensional array of BSTRs. An empty list gives an array with no
// elements.
SAFEARRAY* StringVector(std::vector<const wchar_t*> texts) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_BSTR, 0, static_cast<ULONG>(texts.size()));
    for (LONG index = 0; index < static_cast<LONG>(texts.size()); ++index) {
        BSTR text = SystemString(texts[index]);
        SafeArrayPutElement(array, &index, text);  // copies the string
        SysFreeString(text);
    }
    return array;
}

template <typename Element>
SAFEARRAY* NumberVector(VARTYPE type, LONG lowerBound, std::vector<Element> numbers) {
    SAFEARRAY* array = SafeArrayCreateVector(type, lowerBound, static_cast<ULONG>(numbers.size()));
    for (LONG offset = 0; offset < static_cast<LONG>(numbers.size()); ++offset) {
        LONG index = lowerBound + offset;
        SafeArrayPutElement(array, &index, &numbers[offset]);
    }
    return array;
}

// One row of the table: a label for the trace, a fill that sets the system VARIANT's type and
// value, the CIM type given to the conversion and the Variant it must give back.
struct ConversionCase {
    const char* name;
    std::function<void(VARIANT&)> fill;
    CIMTYPE cimType;
    Variant expected;
};

// Values as the service hands them over (as Windows documents them, and as Wine differs), and
// what the scan must receive of each.
TEST(VariantConversion, GivesEachValueInTheTypeDocumentedForItsCimType) {
    const std::uint16_t maxUint16 = 65535;
    // Worked cases: 0xFFFFFFFF as VT_UI4 comes back as I4(-1), the same 32 bits read signed.
    // VT_UI8, VT_I8 and VT_R8 come back as decimal text, so 42.0 gives "42". VT_I1 widens to I2
    // and VT_UI2 to I4. A null BSTR gives an empty string, and with CIM_EMPTY the value's own type
    // decides.
    const ConversionCase cases[] = {
        {"string", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SystemString(L"Wine"); },
         CIM_STRING, Variant::Bstr(u"Wine")},
        {"string holding a NUL",
         [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SystemString(L"a\0b", 3); }, CIM_STRING,
         Variant::Bstr(std::u16string(u"a\0b", 3))},
        {"null string", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = nullptr; }, CIM_STRING,
         Variant::Bstr(u"")},
        {"signed 32-bit", [](VARIANT& v) { v.vt = VT_I4, v.lVal = -5; }, CIM_SINT32,
         Variant::I4(-5)},
        {"unsigned 16-bit as I4 (Wine, Windows)", [](VARIANT& v) { v.vt = VT_I4, v.lVal = 65535; },
         CIM_UINT16, Variant::I4(65535)},
        {"unsigned 16-bit as UI2", [=](VARIANT& v) { v.vt = VT_UI2, v.uiVal = maxUint16; },
         CIM_UINT16, Variant::I4(65535)},
        {"unsigned 32-bit keeps its bits", [](VARIANT& v) { v.vt = VT_UI4, v.ulVal = 0xFFFFFFFF; },
         CIM_UINT32, Variant::I4(-1)},
        {"unsigned 64-bit as text (Wine, Windows)",
         [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SystemString(L"18446744073709551615"); },
         CIM_UINT64, Variant::Bstr(u"18446744073709551615")},
        {"unsigned 64-bit as UI8",
         [](VARIANT& v) { v.vt = VT_UI8, v.ullVal = 18446744073709551615ull; }, CIM_UINT64,
         Variant::Bstr(u"18446744073709551615")},
        {"signed 64-bit as I8", [](VARIANT& v) { v.vt = VT_I8, v.llVal = -3; }, CIM_SINT64,
         Variant::Bstr(u"-3")},
        {"byte", [](VARIANT& v) { v.vt = VT_UI1, v.bVal = 200; }, CIM_UINT8, Variant::UI1(200)},
        {"signed byte", [](VARIANT& v) { v.vt = VT_I1, v.cVal = -2; }, CIM_SINT8, Variant::I2(-2)},
        {"signed 16-bit", [](VARIANT& v) { v.vt = VT_I2, v.iVal = -300; }, CIM_SINT16,
         Variant::I2(-300)},
        {"true", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_TRUE; }, CIM_BOOLEAN,
         Variant::Bool(true)},
        {"false", [](VARIANT& v) { v.vt = VT_BOOL, v.boolVal = VARIANT_FALSE; }, CIM_BOOLEAN,
         Variant::Bool(false)},
        {"date", [](VARIANT& v) { v.vt = VT_BSTR, v.bstrVal = SystemString(L"20120608"); },
         CIM_DATETIME, Variant::Bstr(u"20120608")},
        {"null", [](VARIANT& v) { v.vt = VT_NULL; }, CIM_STRING, Variant::Null()},
        {"null number", [](VARIANT& v) { v.vt = VT_NULL; }, CIM_UINT32, Variant::Null()},
        {"empty", [](VARIANT& v) { v.vt = VT_EMPTY; }, CIM_STRING, Variant()},
        {"CIM type not known: by the value's type", [](VARIANT& v) { v.vt = VT_UI2, v.uiVal = 7; },
         CIM_EMPTY, Variant::I4(7)},
        {"real number: the system's text", [](VARIANT& v) { v.vt = VT_R8, v.dblVal = 42.0; },
         CIM_REAL64, Variant::Bstr(u"42")},
        {"strings",
         [](VARIANT& v) {
             v.vt = VT_ARRAY | VT_BSTR, v.parray = StringVector({L"10.0.0.1", L"10.0.0.2"});
         },
         CIM_STRING | CIM_FLAG_ARRAY,
         Variant::Array(win::VT_BSTR, {Variant::Bstr(u"10.0.0.1"), Variant::Bstr(u"10.0.0.2")})},
        {"no strings", [](VARIANT& v) { v.vt = VT_ARRAY | VT_BSTR, v.parray = StringVector({}); },
         CIM_STRING | CIM_FLAG_ARRAY, Variant::Array(win::VT_BSTR, {})},
        {"unsigned 16-bit numbers as UI2",
         [](VARIANT& v) {
             v.vt = VT_ARRAY | VT_UI2, v.parray = NumberVector<USHORT>(VT_UI2, 0, {3, 65535});
         },
         CIM_UINT16 | CIM_FLAG_ARRAY,
         Variant::Array(win::VT_I4, {Variant::I4(3), Variant::I4(65535)})},
        {"unsigned 64-bit numbers as UI8",
         [](VARIANT& v) {
             v.vt = VT_ARRAY | VT_UI8, v.parray = NumberVector<ULONGLONG>(VT_UI8, 0, {1, 2});
         },
         CIM_UINT64 | CIM_FLAG_ARRAY,
         Variant::Array(win::VT_BSTR, {Variant::Bstr(u"1"), Variant::Bstr(u"2")})},
        {"numbers from lower bound 3",
         [](VARIANT& v) {
             v.vt = VT_ARRAY | VT_I4, v.parray = NumberVector<LONG>(VT_I4, 3, {-1, 9});
         },
         CIM_SINT32 | CIM_FLAG_ARRAY,
         Variant::Array(SafeArray(win::VT_I4, {{2, 3}}, {Variant::I4(-1), Variant::I4(9)}))},
    };
    // Each case gets a fresh VARIANT, and VariantClear frees whatever the fill allocated once the
    // comparison is done.
    for (const ConversionCase& c : cases) {
        SCOPED_TRACE(c.name);
        VARIANT value;
        VariantInit(&value);
        c.fill(value);
        ExpectSameVariant(FromSystemVariant(value, c.cimType), c.expected);
        VariantClear(&value);
    }
}

TEST(VariantConversion, KeepsBothDimensionsOfATableInStorageOrder) {
    SAFEARRAYBOUND bounds[2] = {{2, 0}, {3, 1}};  // dimension 1: 0..1, dimension 2: 1..3
    SAFEARRAY* array = SafeArrayCreate(VT_I4, 2, bounds);
    ASSERT_NE(array, nullptr);
    // Every element is put by its own pair of indices, so the order of the loops does not change
    // the layout.
    for (LONG second = 1; second <= 3; ++second) {
        for (LONG first = 0; first <= 1; ++first) {
            LONG indices[2] = {first, second};
            // Each element is 10 times its first index plus its second. Stored with the first
            // index fastest, the elements run 1, 11, 2, 12, 3, 13, the list expected below.
            LONG number = 10 * first + second;
            ASSERT_EQ(SafeArrayPutElement(array, indices, &number), S_OK);
        }
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_I4;
    value.parray = array;
    // The first dimension varies fastest, as the layer keeps its elements.
    ExpectSameVariant(
        FromSystemVariant(value, CIM_SINT32 | CIM_FLAG_ARRAY),
        Variant::Array(SafeArray(win::VT_I4, {{2, 0}, {3, 1}},
                                 {Variant::I4(1), Variant::I4(11), Variant::I4(2), Variant::I4(12),
                                  Variant::I4(3), Variant::I4(13)})));
    // VariantClear destroys the array the VARIANT points to, so the array needs no separate
    // destroy.
    VariantClear(&value);
}

TEST(VariantConversion, AnArrayOfVariantsGivesEachElementByItsOwnType) {
    SAFEARRAY* array = SafeArrayCreateVector(VT_VARIANT, 0, 3);
    ASSERT_NE(array, nullptr);
    VARIANT elements[3];
    for (VARIANT& element : elements) {
        VariantInit(&element);
    }
    elements[0].vt = VT_I4, elements[0].lVal = 4;
    elements[1].vt = VT_BSTR, elements[1].bstrVal = SystemString(L"four");
    elements[2].vt = VT_NULL;
    for (LONG index = 0; index < 3; ++index) {
        // SafeArrayPutElement copies a VARIANT element, so the local one can be cleared straight
        // after while the array keeps its own BSTR.
        ASSERT_EQ(SafeArrayPutElement(array, &index, &elements[index]), S_OK);
        VariantClear(&elements[index]);
    }
    VARIANT value;
    VariantInit(&value);
    value.vt = VT_ARRAY | VT_VARIANT;
    value.parray = array;
    // With CIM_EMPTY no CIM type applies, so each element is converted by the type it carries. The
    // array itself keeps VT_VARIANT as its element type.
    ExpectSameVariant(
        FromSystemVariant(value, CIM_EMPTY),
        Variant::Array(SafeArray(win::VARTYPE(VT_VARIANT), {{3, 0}},
                                 {Variant::I4(4), Variant::Bstr(u"four"), Variant::Null()})));
    VariantClear(&value);
}

}  // namespace
