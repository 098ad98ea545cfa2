/*
 * Replaces each of the four characters &, <, > and " with its entity, one code unit at a time, and
 * copies every other unit unchanged.
 */
#include "viewer/HtmlText.h"

std::u16string EscapeHtmlText(std::u16string_view text) {
    std::u16string escaped;
    for (char16_t c : text) {
        switch (c) {
            case u'&':
                escaped += u"&amp;";
                break;
            case u'<':
                escaped += u"&lt;";
                break;
            case u'>':
                escaped += u"&gt;";
                break;
            case u'"':
                escaped += u"&quot;";
                break;
            default:
                escaped.push_back(c);
        }
    }
    return escaped;
}
