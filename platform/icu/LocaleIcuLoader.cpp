#include <memory>
#include <mutex>

#include "platform/icu/LocaleIcuModule.h"
#include "platform/locale/Locale.h"
#include "platform/posix/ProgramModule.h"

namespace locale_facts {
namespace {

// The locale module, opened for the calls that need it and closed after them, so that ICU's
// pages are the process's only while it uses them. When another part of the process has ICU
// loaded already (the desktop's web view does), closing would free no page and ICU's state is
// not the module's to free: the module then stays for the rest of the run.
class LocaleModule {
public:
    static LocaleModule& Instance() {
        // Never destroyed: a call from another object's destructor at exit still finds it.
        static LocaleModule* const instance = new LocaleModule;
        return *instance;
    }

    // `call` with the module's entries; `fallback` when the module cannot be loaded.
    template <typename Result, typename Call>
    Result With(Result fallback, Call&& call) {
        std::lock_guard<std::mutex> lock(mutex);
        if (!Open()) {
            return fallback;
        }
        Result result = call(*entries);
        CloseUnlessHeld();
        return result;
    }

    void Hold() {
        std::lock_guard<std::mutex> lock(mutex);
        ++holds;
    }

    void Release() {
        std::lock_guard<std::mutex> lock(mutex);
        --holds;
        CloseUnlessHeld();
    }

private:
    bool Open() {
        if (entries) {
            return true;
        }
        if (failed) {
            return false;  // said once already
        }
        keptOpen = ProgramModule::IsLibraryLoaded(kIcuCommonLibrary);
        module = std::make_unique<ProgramModule>(
            kLocaleIcuModuleFile,
            keptOpen ? ProgramModule::OnClose::StayMapped : ProgramModule::OnClose::Unmap);
        entries = module->EntryTable<LocaleIcuModuleEntries>(kLocaleIcuModuleEntry);
        if (!entries) {
            module.reset();
            failed = true;
        }
        return entries != nullptr;
    }

    void CloseUnlessHeld() {
        if (holds > 0 || keptOpen || !entries) {
            return;
        }
        entries->releaseLocaleData();
        entries = nullptr;
        module.reset();
    }

    std::mutex mutex;
    std::unique_ptr<ProgramModule> module;
    const LocaleIcuModuleEntries* entries = nullptr;
    int holds = 0;
    bool keptOpen = false;
    bool failed = false;
};

}  // namespace

LocaleDataHold::LocaleDataHold() {
    LocaleModule::Instance().Hold();
}

LocaleDataHold::~LocaleDataHold() {
    LocaleModule::Instance().Release();
}

std::optional<LocalTime> ToLocalTime(std::int64_t fileTime) {
    return LocaleModule::Instance().With(
        std::optional<LocalTime>(),
        [&](const LocaleIcuModuleEntries& icu) { return icu.toLocalTime(fileTime); });
}

std::u16string FormatLongDate(std::int64_t fileTime, const std::string& localeName) {
    return LocaleModule::Instance().With(std::u16string(), [&](const LocaleIcuModuleEntries& icu) {
        return icu.formatLongDate(fileTime, localeName);
    });
}

std::u16string FormatTime24(std::int64_t fileTime, const std::string& localeName) {
    return LocaleModule::Instance().With(std::u16string(), [&](const LocaleIcuModuleEntries& icu) {
        return icu.formatTime24(fileTime, localeName);
    });
}

std::u16string TimeZoneLongName(std::int64_t fileTime, const std::string& localeName) {
    return LocaleModule::Instance().With(std::u16string(), [&](const LocaleIcuModuleEntries& icu) {
        return icu.timeZoneLongName(fileTime, localeName);
    });
}

}  // namespace locale_facts
