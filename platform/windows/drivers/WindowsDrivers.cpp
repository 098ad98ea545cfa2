#include "platform/windows/drivers/WindowsDrivers.h"

#include <windows.h>

#include <psapi.h>

#include <algorithm>
#include <unordered_set>

#include "platform/windows/WideText.h"

// <psapi.h> names kernel32's functions and their ANSI or wide forms by our methods' names; the
// methods are ours here, and the functions are called by their own names.
#undef EnumDeviceDrivers
#undef GetDeviceDriverBaseName

namespace {

class WindowsDrivers : public Drivers {
public:
    bool EnumDeviceDrivers(std::vector<std::uint64_t>& addresses, std::uint32_t capacityBytes,
                           std::uint32_t& neededBytes) override {
        addresses.clear();
        // The table holds as many entries as the caller's room for 64-bit addresses, whatever
        // the width of this program's own.
        std::vector<LPVOID> table(capacityBytes / kDriverAddressBytes);
        DWORD needed = 0;
        if (!K32EnumDeviceDrivers(table.data(), static_cast<DWORD>(table.size() * sizeof(LPVOID)),
                                  &needed)) {
            return false;
        }
        std::size_t listed = std::min<std::size_t>(needed / sizeof(LPVOID), table.size());
        neededBytes = static_cast<std::uint32_t>(needed / sizeof(LPVOID) * kDriverAddressBytes);
        lastListed.clear();
        for (std::size_t i = 0; i < listed; ++i) {
            std::uint64_t address = reinterpret_cast<std::uintptr_t>(table[i]);
            addresses.push_back(address);
            lastListed.insert(address);
        }
        return true;
    }

    std::optional<std::u16string> GetDeviceDriverBaseName(std::uint64_t address,
                                                          std::uint32_t capacity) override {
        if (capacity == 0 || lastListed.count(address) == 0) {
            return std::nullopt;
        }
        std::vector<wchar_t> name(capacity);
        DWORD length = K32GetDeviceDriverBaseNameW(
            reinterpret_cast<LPVOID>(static_cast<std::uintptr_t>(address)), name.data(), capacity);
        if (length == 0) {
            return std::nullopt;
        }
        // The call cuts the name to the room there is, leaving space for its terminator.
        length = std::min<DWORD>(length, capacity - 1);
        return windows_text::ToUtf16(std::wstring_view(name.data(), length));
    }

private:
    // The addresses the last enumeration gave: only they name drivers.
    std::unordered_set<std::uint64_t> lastListed;
};

}  // namespace

std::unique_ptr<Drivers> MakeWindowsDrivers() {
    return std::make_unique<WindowsDrivers>();
}
