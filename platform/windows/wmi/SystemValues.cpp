#include "platform/windows/wmi/SystemValues.h"

#include "platform/windows/WideText.h"

OwnedBstr OwnedBstr::FromUtf16(std::u16string_view value) {
    static_assert(sizeof(OLECHAR) == sizeof(char16_t), "the system's strings are UTF-16");
    std::wstring wide(value.begin(), value.end());
    OwnedBstr owned;
    owned.text = SysAllocStringLen(wide.data(), static_cast<UINT>(wide.size()));
    return owned;
}

BSTR* OwnedBstr::Receive() {
    SysFreeString(text);
    text = nullptr;
    return &text;
}

std::u16string TextOfBstr(BSTR text) {
    if (!text) {
        return {};
    }
    return windows_text::ToUtf16(std::wstring_view(text, SysStringLen(text)));
}

std::u16string OwnedBstr::ToUtf16() const {
    return TextOfBstr(text);
}

VARIANT* OwnedVariant::Receive() {
    VariantClear(&value);
    VariantInit(&value);
    return &value;
}
