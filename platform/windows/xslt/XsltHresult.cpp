/*
 * Turns failed COM codes from the transformation into trace lines and readable reasons, writing
 * each code as 0x followed by eight hex digits.
 */
#include "platform/windows/xslt/XsltHresult.h"

#include <oleauto.h>
#include <wrl/client.h>

#include <cstdio>

#include "base/TextTrim.h"
#include "platform/windows/BstrText.h"
#include "platform/windows/WideText.h"
#include "platform/xslt/XsltTransform.h"

namespace xslt_hresult {

namespace {

constexpr const char* kSourceName = "XsltTransform";

std::string CodeText(HRESULT code) {
    char text[16];
    // The ten characters and the terminator fit in 16 bytes. The cast prints a negative code as
    // its unsigned bits.
    std::snprintf(text, sizeof text, "0x%.8x", static_cast<unsigned>(code));
    return text;
}

}  // namespace

bool Succeeded(HRESULT code, const char* message, const char* callText, int line) {
    if (SUCCEEDED(code)) {
        return true;
    }
    XsltTransform::DebugPrint("%s:%d  HRCALL Failed: %s\n  0x%.8x = %s\n", kSourceName, line,
                              message, static_cast<unsigned>(code), callText);
    return false;
}

std::string Reason(HRESULT code) {
    Microsoft::WRL::ComPtr<IErrorInfo> info;
    OwnedBstr description;
    // Takes this thread's error object, which GetErrorInfo also clears, so a second Reason for the
    // same failure gets only the code.
    if (GetErrorInfo(0, info.GetAddressOf()) == S_OK && info &&
        SUCCEEDED(info->GetDescription(description.Receive()))) {
        std::string text(TrimBlanksEnd(windows_text::ToUtf8(description.View())));
        if (!text.empty()) {
            return text + " (" + CodeText(code) + ")";
        }
    }
    return "The processor gave no reason (" + CodeText(code) + ").";
}

}  // namespace xslt_hresult
