#include <locale.h>
#include <wctype.h>

#include "platform/locale/Locale.h"

namespace locale_facts {

bool IsUnicodeLetterOrDigit(char16_t c) {
    // The C library's UTF-8 locale classifies by Unicode, apart from the user's own locale.
    static const locale_t unicode = newlocale(LC_CTYPE_MASK, "C.UTF-8", locale_t{});
    return unicode && iswalnum_l(static_cast<wint_t>(c), unicode);
}

}  // namespace locale_facts
