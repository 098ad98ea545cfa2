/*
 * Copies text into and out of system strings. Every constructor goes through FromUtf16, which
 * allocates the owned BSTR.
 */
#include "platform/windows/BstrText.h"

#include <limits>

#include "base/TextEncoding.h"
#include "platform/windows/WideText.h"

std::optional<OwnedBstr> OwnedBstr::FromUtf16(std::u16string_view text) {
    // The byte length of the text must fit in a UINT, so longer text is refused before any
    // allocation.
    if (text.size() > std::numeric_limits<UINT>::max() / sizeof(OLECHAR)) {
        return std::nullopt;
    }
    OwnedBstr owned;
    // The UTF-16 code units are the wide characters the system takes.
    owned.text_ = SysAllocStringLen(reinterpret_cast<const OLECHAR*>(text.data()),
                                    static_cast<UINT>(text.size()));
    if (!owned.text_) {
        return std::nullopt;
    }
    return owned;
}

std::optional<OwnedBstr> OwnedBstr::FromUtf8(std::string_view text) {
    std::optional<std::u16string> wide = Utf8ToUtf16(text);
    if (!wide) {
        return std::nullopt;
    }
    return FromUtf16(*wide);
}

std::u16string TextOfBstr(BSTR text) {
    if (!text) {
        return {};
    }
    // The length comes from SysStringLen, so embedded NULs are kept rather than ending the text.
    return windows_text::ToUtf16(std::wstring_view(text, SysStringLen(text)));
}

std::u16string OwnedBstr::ToUtf16() const {
    return TextOfBstr(text_);
}
