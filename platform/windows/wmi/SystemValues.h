#pragma once

#include <windows.h>

#include <oleauto.h>

#include <string>
#include <string_view>
#include <utility>

// Owners of the system's own strings and variants, freed on every path exactly once.

// The text of a system string, which may hold NULs; empty for none.
std::u16string TextOfBstr(BSTR text);

class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(text); }
    OwnedBstr(OwnedBstr&& other) noexcept : text(std::exchange(other.text, nullptr)) {}
    OwnedBstr& operator=(OwnedBstr&&) = delete;
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    // A copy of `value`; holds none when memory runs out.
    static OwnedBstr FromUtf16(std::u16string_view value);

    BSTR Get() const { return text; }
    // For a call that hands over a new string; frees the one held first.
    BSTR* Receive();
    std::u16string ToUtf16() const;

private:
    BSTR text = nullptr;
};

class OwnedVariant {
public:
    OwnedVariant() { VariantInit(&value); }
    ~OwnedVariant() { VariantClear(&value); }
    OwnedVariant(const OwnedVariant&) = delete;
    OwnedVariant& operator=(const OwnedVariant&) = delete;

    const VARIANT& Get() const { return value; }
    // For a call that fills the variant; clears the value held first.
    VARIANT* Receive();

private:
    VARIANT value;
};
