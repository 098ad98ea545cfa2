#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "platform/wmi/Hresult.h"

// The one place where the component runtime's results become the management layer's: the
// codes keep their values, and a failure's description is read from the thread's error object.
namespace com_result {

win::HRESULT FromSystem(HRESULT result);

// The description of the calling thread's last error object, which a failed call may have set;
// nothing when there is none or it has no description. Reading it clears it.
std::optional<std::u16string> TakeErrorDescription();

}  // namespace com_result
