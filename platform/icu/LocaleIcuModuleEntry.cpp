/*
 * Exports the named function that the loader calls to get the ICU entry table.
 */
#include "platform/icu/LocaleIcu.h"
#include "platform/icu/LocaleIcuModule.h"

extern "C" __attribute__((visibility("default"))) const LocaleIcuModuleEntries*
QuorvaneIcuModule1() {
    // Static storage: the returned pointer outlives the call.
    static constexpr LocaleIcuModuleEntries entries{
        &icu_locale::ToLocalTime, &icu_locale::FormatLongDate, &icu_locale::FormatTime24,
        &icu_locale::TimeZoneLongName, &icu_locale::ReleaseLocaleData};
    return &entries;
}
