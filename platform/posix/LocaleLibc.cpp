#include <locale.h>
#include <wctype.h>

#include <ctime>

#include "platform/locale/Locale.h"

// The parts that ask the C library: local clock time with its offset, and character classes.
namespace locale_facts {

ZonedTime LocalTimeWithOffset(std::time_t when) {
    ZonedTime zoned;
    localtime_r(&when, &zoned.local);
    zoned.offsetSeconds = zoned.local.tm_gmtoff;
    return zoned;
}

bool IsLetterOrDigit(char16_t c) {
    // Surrogate halves are no characters on their own.
    if (c >= 0xD800 && c <= 0xDFFF) {
        return false;
    }
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return unicode && iswalnum_l(static_cast<wint_t>(c), unicode);
}

}  // namespace locale_facts
