#pragma once

#include <windows.h>

#include <oleauto.h>

#include <optional>
#include <string>
#include <string_view>
#include <utility>

// The text of a system string, which may hold NULs; empty for none.
std::u16string TextOfBstr(BSTR text);

// A BSTR this code owns, freed exactly once.
class OwnedBstr {
public:
    OwnedBstr() = default;
    ~OwnedBstr() { SysFreeString(text_); }
    OwnedBstr(OwnedBstr&& other) noexcept : text_(std::exchange(other.text_, nullptr)) {}
    OwnedBstr& operator=(OwnedBstr&& other) noexcept {
        if (this != &other) {
            SysFreeString(std::exchange(text_, std::exchange(other.text_, nullptr)));
        }
        return *this;
    }
    OwnedBstr(const OwnedBstr&) = delete;
    OwnedBstr& operator=(const OwnedBstr&) = delete;

    // A copy of UTF-16 text (a report, a stylesheet); nothing when it is too long for a BSTR
    // or memory ran short.
    static std::optional<OwnedBstr> FromUtf16(std::u16string_view text);
    // A copy of wide text the program writes itself (names, queries).
    static std::optional<OwnedBstr> FromWide(std::wstring_view text) {
        return FromUtf16(
            std::u16string_view(reinterpret_cast<const char16_t*>(text.data()), text.size()));
    }
    // A copy of UTF-8 text (a name, a parameter's value); nothing when it is not UTF-8.
    static std::optional<OwnedBstr> FromUtf8(std::string_view text);

    BSTR Get() const { return text_; }
    // Where a call leaves a BSTR for this object to own; any text held before is freed.
    BSTR* Receive() {
        SysFreeString(std::exchange(text_, nullptr));
        return &text_;
    }
    // Hands the text over to whoever frees it next (a VARIANT).
    BSTR Release() { return std::exchange(text_, nullptr); }

    std::wstring_view View() const { return {text_ ? text_ : L"", SysStringLen(text_)}; }
    std::u16string ToUtf16() const;

private:
    BSTR text_ = nullptr;
};
