/*
 * Expands %NAME% references in UTF-16 text, asking the caller's lookup for each name and keeping
 * the reference as written when there is no value.
 */
#include "platform/system/EnvironmentStrings.h"

std::u16string ExpandEnvironmentReferences(
    std::u16string_view text,
    const std::function<std::optional<std::u16string>(std::u16string_view name)>& lookup) {
    std::u16string expanded;
    expanded.reserve(text.size());
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t open = text.find(u'%', at);
        if (open == std::u16string_view::npos) {
            break;
        }
        // After a reference to an unknown name, the scan resumes after its closing %. So in
        // "%A%B%", with A unknown, "%A%" is kept and the lone % after B has no partner.
        std::size_t close = text.find(u'%', open + 1);
        if (close == std::u16string_view::npos) {
            break;
        }
        expanded.append(text.substr(at, open - at));
        std::u16string_view name = text.substr(open + 1, close - open - 1);
        std::optional<std::u16string> value;
        // An empty name, as in "%%", never reaches lookup and is kept as "%%".
        if (!name.empty()) {
            value = lookup(name);
        }
        if (value) {
            expanded += *value;
        } else {
            expanded.append(text.substr(open, close - open + 1));
        }
        at = close + 1;
    }
    expanded.append(text.substr(at));
    return expanded;
}
