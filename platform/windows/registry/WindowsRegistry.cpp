/*
 * Implements the registry interfaces over the Win32 registry calls. WindowsRegistry maps a root to
 * its predefined key and opens a WindowsRegistryKey through WindowsRegistryKey::Open, which each
 * key also uses for its subkeys. The enumerate and query methods take the caller's capacity and
 * hand the system a buffer of that size. Their name and data outputs are cleared first and filled
 * only on success, so a failed call leaves them empty. Every status goes back through
 * RegistryStatus.
 */
#include "platform/windows/registry/WindowsRegistry.h"

#include <windows.h>

#include <algorithm>

#include "platform/windows/WideText.h"
#include "platform/windows/WindowsHandle.h"
#include "platform/windows/WindowsResults.h"

namespace {

using windows_results::RegistryStatus;

// Room for `capacity` units, never none: a call given a buffer of no room must still see one,
// or it would report the size instead of ERROR_MORE_DATA.
template <typename Unit>
std::vector<Unit> Room(std::uint32_t capacity) {
    return std::vector<Unit>(std::max<std::uint32_t>(capacity, 1));
}

// length is the count of characters the call wrote, without the NUL, so the NUL is not carried
// into the name.
std::u16string NameOf(const std::vector<wchar_t>& buffer, DWORD length) {
    return windows_text::ToUtf16(std::wstring_view(buffer.data(), length));
}

class WindowsRegistryKey : public RegistryKey {
public:
    explicit WindowsRegistryKey(HKEY opened) : key(opened) {}

    // RegOpenKeyEx below `parent`, handed on as a key of ours when it opens.
    static win::LSTATUS Open(HKEY parent, std::u16string_view path, std::uint32_t access,
                             std::unique_ptr<RegistryKey>& opened) {
        // Reset first, so on failure the caller holds no key rather than an earlier one.
        opened.reset();
        std::wstring widePath = windows_text::FromUtf16(path);
        HKEY child = nullptr;
        LSTATUS status = RegOpenKeyExW(parent, widePath.c_str(), 0, access, &child);
        if (status == ERROR_SUCCESS) {
            opened = std::make_unique<WindowsRegistryKey>(child);
        }
        return RegistryStatus(status);
    }

    win::LSTATUS QueryInfo(RegistryKeyInfo& info) override {
        DWORD subKeys = 0;
        DWORD maxSubKeyLength = 0;
        DWORD values = 0;
        DWORD maxValueNameLength = 0;
        DWORD maxValueDataLength = 0;
        LSTATUS status = RegQueryInfoKeyW(key.Get(), nullptr, nullptr, nullptr, &subKeys,
                                          &maxSubKeyLength, nullptr, &values, &maxValueNameLength,
                                          &maxValueDataLength, nullptr, nullptr);
        if (status == ERROR_SUCCESS) {
            info = RegistryKeyInfo{subKeys, maxSubKeyLength, values, maxValueNameLength,
                                   maxValueDataLength};
        }
        return RegistryStatus(status);
    }

    win::LSTATUS EnumKey(std::uint32_t index, std::u16string& name,
                         std::uint32_t capacity) override {
        name.clear();
        std::vector<wchar_t> buffer = Room<wchar_t>(capacity);
        // On success RegEnumKeyExW sets length to the name's characters without the NUL; on
        // ERROR_MORE_DATA the name stays empty.
        DWORD length = capacity;
        LSTATUS status = RegEnumKeyExW(key.Get(), index, buffer.data(), &length, nullptr, nullptr,
                                       nullptr, nullptr);
        if (status == ERROR_SUCCESS) {
            name = NameOf(buffer, length);
        }
        return RegistryStatus(status);
    }

    win::LSTATUS EnumValue(std::uint32_t index, std::u16string& name, std::uint32_t capacity,
                           std::uint32_t& type, std::vector<std::uint8_t>& data,
                           std::uint32_t dataCapacity) override {
        name.clear();
        data.clear();
        std::vector<wchar_t> buffer = Room<wchar_t>(capacity);
        DWORD length = capacity;
        // Data capacity is in bytes; size comes back as the bytes written and the buffer is cut to
        // it, so a 4-byte REG_DWORD read with capacity 16 yields 4 bytes.
        std::vector<std::uint8_t> bytes = Room<std::uint8_t>(dataCapacity);
        DWORD size = dataCapacity;
        DWORD valueType = REG_NONE;
        LSTATUS status = RegEnumValueW(key.Get(), index, buffer.data(), &length, nullptr,
                                       &valueType, bytes.data(), &size);
        if (status == ERROR_SUCCESS) {
            name = NameOf(buffer, length);
            type = valueType;
            bytes.resize(size);
            data = std::move(bytes);
        }
        return RegistryStatus(status);
    }

    win::LSTATUS QueryValue(std::u16string_view name, std::uint32_t& type,
                            std::vector<std::uint8_t>& data, std::uint32_t dataCapacity) override {
        data.clear();
        std::wstring wideName = windows_text::FromUtf16(name);
        std::vector<std::uint8_t> bytes = Room<std::uint8_t>(dataCapacity);
        DWORD size = dataCapacity;
        DWORD valueType = REG_NONE;
        LSTATUS status =
            RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, &valueType, bytes.data(), &size);
        // The type is reported on ERROR_MORE_DATA too, while data stays empty, so a caller learns
        // the type even when its buffer was too small.
        if (status == ERROR_SUCCESS || status == ERROR_MORE_DATA) {
            type = valueType;
        }
        if (status == ERROR_SUCCESS) {
            bytes.resize(size);
            data = std::move(bytes);
        }
        return RegistryStatus(status);
    }

    win::LSTATUS QueryValueSize(std::u16string_view name, std::uint32_t& size) override {
        std::wstring wideName = windows_text::FromUtf16(name);
        DWORD bytes = 0;
        // With no buffer the call only reports the value's size in bytes.
        LSTATUS status =
            RegQueryValueExW(key.Get(), wideName.c_str(), nullptr, nullptr, nullptr, &bytes);
        if (status == ERROR_SUCCESS) {
            size = bytes;
        }
        return RegistryStatus(status);
    }

    win::LSTATUS OpenSubKey(std::u16string_view path, std::uint32_t access,
                            std::unique_ptr<RegistryKey>& opened) override {
        return Open(key.Get(), path, access, opened);
    }

private:
    WindowsKeyHandle key;
};

class WindowsRegistry : public Registry {
public:
    win::LSTATUS OpenKey(RegistryRoot root, std::u16string_view path, std::uint32_t access,
                         std::unique_ptr<RegistryKey>& key) override {
        // Cleared first, so a failed open or an unknown root leaves no key.
        key.reset();
        switch (root) {
            case RegistryRoot::LocalMachine:
                return WindowsRegistryKey::Open(HKEY_LOCAL_MACHINE, path, access, key);
            case RegistryRoot::ClassesRoot:
                return WindowsRegistryKey::Open(HKEY_CLASSES_ROOT, path, access, key);
        }
        // Reached only by a root value outside the two handled cases.
        return RegistryStatus(ERROR_INVALID_HANDLE);
    }
};

}  // namespace

std::unique_ptr<Registry> MakeWindowsRegistry() {
    return std::make_unique<WindowsRegistry>();
}
