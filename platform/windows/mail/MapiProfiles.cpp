/*
 * Lists the mail profiles by loading MAPI32.dll, initializing it, opening a session and reading
 * the profile administration table. ListMapiProfiles does the loading and the initialize and
 * uninitialize pair. ReadProfileTable runs between them, finds its own entry points by ordinal or
 * name, and holds each interface in a Held pointer. Because those pointers live inside
 * ReadProfileTable, every interface is released when it returns, before MAPIUninitialize runs. A
 * missing entry point or a failed MAPI call gives an empty list.
 */
#include "platform/windows/mail/MapiProfiles.h"

#include <windows.h>
// After <windows.h>, which it needs.
#include <mapix.h>

#include <memory>

#include "platform/trace/Trace.h"
#include "platform/windows/LoadedModule.h"
#include "platform/windows/WideText.h"

namespace {

// The profile calls are exported by number only.
constexpr WORD kInitializeOrdinal = 21;
constexpr WORD kLogonExOrdinal = 11;
constexpr WORD kAdminProfilesOrdinal = 19;
constexpr ULONG kNoAdvance = TBL_NOADVANCE;

// MAKEINTRESOURCEA puts the number in the pointer form that names an export by ordinal rather than
// by name.
template <typename Entry>
Entry FindOrdinal(HMODULE module, WORD ordinal) {
    return FindModuleEntry<Entry>(module, MAKEINTRESOURCEA(ordinal));
}

// An interface of the mail system, released exactly once.
struct InterfaceRelease {
    void operator()(IUnknown* object) const { object->Release(); }
};
template <typename Interface>
using Held = std::unique_ptr<Interface, InterfaceRelease>;

// Single-byte text of the code page as UTF-8.
std::string FromAnsiCodePage(const char* text) {
    // With a length of -1 the count includes the terminating NUL, so 1 means an empty string;
    // "Work" counts 5 and is cut back to 4 below.
    int length = MultiByteToWideChar(CP_ACP, 0, text, -1, nullptr, 0);
    if (length <= 1) {
        return {};
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_ACP, 0, text, -1, wide.data(), length);
    wide.resize(static_cast<std::size_t>(length - 1));
    return windows_text::ToUtf8(wide);
}

std::vector<std::string> ReadProfileTable(HMODULE module) {
    auto logonEx = FindOrdinal<LPMAPILOGONEX>(module, kLogonExOrdinal);
    auto adminProfiles = FindOrdinal<LPMAPIADMINPROFILES>(module, kAdminProfilesOrdinal);
    auto freeBuffer = FindModuleEntry<LPMAPIFREEBUFFER>(module, "MAPIFreeBuffer");
    if (!logonEx || !adminProfiles || !freeBuffer) {
        return {};
    }
    LPMAPISESSION rawSession = nullptr;
    if (FAILED(logonEx(0, nullptr, nullptr, MAPI_USE_DEFAULT | MAPI_EXTENDED | MAPI_NEW_SESSION,
                       &rawSession)) ||
        !rawSession) {
        TraceLine("mail: no session of the mail system to list the profiles with");
        return {};
    }
    // Held pointers are destroyed in reverse order, so the table is released first, then the
    // administration object, then the session.
    Held<IMAPISession> session(rawSession);
    LPPROFADMIN rawAdmin = nullptr;
    if (FAILED(adminProfiles(0, &rawAdmin)) || !rawAdmin) {
        return {};
    }
    Held<IProfAdmin> admin(rawAdmin);
    LPMAPITABLE rawTable = nullptr;
    if (FAILED(admin->GetProfileTable(0, &rawTable)) || !rawTable) {
        return {};
    }
    Held<IMAPITable> table(rawTable);
    ULONG count = 0;
    LPSRowSet rows = nullptr;
    if (FAILED(table->GetRowCount(0, &count)) ||
        FAILED(table->QueryRows(static_cast<LONG>(count), kNoAdvance, &rows)) || !rows) {
        return {};
    }
    std::vector<std::string> names;
    for (ULONG i = 0; i < rows->cRows; ++i) {
        const SRow& row = rows->aRow[i];
        // The first column holds the display name.
        if (row.cValues > 0 && row.lpProps && PROP_TYPE(row.lpProps[0].ulPropTag) == PT_STRING8 &&
            row.lpProps[0].Value.lpszA) {
            names.push_back(FromAnsiCodePage(row.lpProps[0].Value.lpszA));
        }
        // Every row's properties are freed, whether its name was taken or skipped, and the row set
        // itself is freed after the loop.
        freeBuffer(row.lpProps);
    }
    freeBuffer(rows);
    return names;
}

}  // namespace

std::vector<std::string> ListMapiProfiles() {
    LoadedModule module(LoadLibraryW(L"MAPI32.dll"));
    if (!module) {
        return {};
    }
    auto initialize = FindOrdinal<LPMAPIINITIALIZE>(module.Get(), kInitializeOrdinal);
    auto uninitialize = FindModuleEntry<LPMAPIUNINITIALIZE>(module.Get(), "MAPIUninitialize");
    MAPIINIT_0 settings{MAPI_INIT_VERSION, MAPI_MULTITHREAD_NOTIFICATIONS};
    if (!initialize || !uninitialize || FAILED(initialize(&settings))) {
        TraceLine("mail: the mail system's profiles cannot be listed");
        return {};
    }
    // Reading happens inside the initialized span; uninitialize follows whether or not any names
    // were found.
    std::vector<std::string> names = ReadProfileTable(module.Get());
    uninitialize();
    return names;
}
