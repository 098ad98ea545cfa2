/*
 * Turns system results into the layer's codes bit for bit, and reads the thread's error
 * description, which leaves the error object cleared.
 */
#include "platform/windows/wmi/ComResult.h"

#include <oleauto.h>
#include <wrl/client.h>

#include "platform/windows/wmi/SystemValues.h"

namespace com_result {

static_assert(sizeof(HRESULT) == sizeof(win::HRESULT), "results keep their 32 bits");

win::HRESULT FromSystem(HRESULT result) {
    return static_cast<win::HRESULT>(result);
}

std::optional<std::u16string> TakeErrorDescription() {
    Microsoft::WRL::ComPtr<IErrorInfo> error;
    // GetErrorInfo gives S_FALSE when the thread has no error object, so only S_OK goes on.
    if (GetErrorInfo(0, error.GetAddressOf()) != S_OK || !error) {
        return std::nullopt;
    }
    OwnedBstr description;
    if (FAILED(error->GetDescription(description.Receive())) || !description.Get()) {
        return std::nullopt;
    }
    return description.ToUtf16();
}

}  // namespace com_result
