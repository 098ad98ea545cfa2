#include "platform/system/ComputerName.h"

#include <windows.h>

#include "platform/windows/WideText.h"

namespace system_facts {

std::optional<std::u16string> ComputerDnsName() {
    // The first call asks for the size, the terminating NUL included.
    DWORD size = 0;
    GetComputerNameExW(ComputerNameDnsFullyQualified, nullptr, &size);
    if (size == 0) {
        return std::nullopt;
    }
    std::wstring name(size, L'\0');
    if (!GetComputerNameExW(ComputerNameDnsFullyQualified, name.data(), &size) || size == 0) {
        return std::nullopt;
    }
    name.resize(size);
    return windows_text::ToUtf16(name);
}

}  // namespace system_facts
