/*
 * Walks the format once, with a pointer into the values that moves only on "%s"; a matched pair
 * skips both units, so "%%s" gives "%s" and uses no value.
 */
#include "base/TextFormat.h"

std::u16string FillIn(std::u16string_view format,
                      std::initializer_list<std::u16string_view> values) {
    std::u16string text;
    const std::u16string_view* value = values.begin();
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (format[i] == u'%' && i + 1 < format.size()) {
            if (format[i + 1] == u's') {
                if (value != values.end()) {
                    text += *value++;
                }
                ++i;
                continue;
            }
            if (format[i + 1] == u'%') {
                text += u'%';
                ++i;
                continue;
            }
        }
        text += format[i];
    }
    return text;
}
