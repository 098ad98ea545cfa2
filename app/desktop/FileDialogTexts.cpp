/*
 * Turns the program's own texts into what the Open and Save As dialogs show: a Windows-style
 * filter text is split into name and pattern pairs, and a button's text loses its mnemonics, any
 * bracketed mnemonic and its trailing dots and blanks to become a caption.
 */
#include "app/desktop/FileDialogTexts.h"

#include "base/TextTrim.h"

namespace desktop {

std::vector<FileFilter> ParseFileFilter(std::string_view filter) {
    std::vector<FileFilter> filters;
    for (;;) {
        std::size_t nameEnd = filter.find('|');
        // An empty name (a "|" at the front) ends the list, and so does text with no further "|".
        if (nameEnd == std::string_view::npos || nameEnd == 0) {
            return filters;
        }
        std::size_t patternEnd = filter.find('|', nameEnd + 1);
        // An empty or unended pattern also ends the list: "A|*.a||" yields one filter, then stops
        // on the empty name.
        if (patternEnd == std::string_view::npos || patternEnd == nameEnd + 1) {
            return filters;
        }
        filters.push_back({std::string(filter.substr(0, nameEnd)),
                           std::string(filter.substr(nameEnd + 1, patternEnd - nameEnd - 1))});
        filter.remove_prefix(patternEnd + 1);
    }
}

std::u16string FileDialogTitle(std::u16string_view buttonText) {
    std::u16string title;
    for (std::size_t i = 0; i < buttonText.size(); ++i) {
        if (buttonText[i] != u'&') {
            title += buttonText[i];
            continue;
        }
        if (i + 1 < buttonText.size() && buttonText[i + 1] == u'&') {
            title += u'&';
            ++i;
            continue;
        }
        // A mnemonic in brackets, "(&O)", goes whole.
        if (!title.empty() && title.back() == u'(' && i + 2 < buttonText.size() &&
            buttonText[i + 2] == u')') {
            title.pop_back();
            i += 2;
        }
    }
    std::u16string_view rest = title;
    while (!rest.empty() && (rest.back() == u'.' || IsBlankCharacter(rest.back()))) {
        rest.remove_suffix(1);
    }
    return std::u16string(TrimBlanks(rest));
}

}  // namespace desktop
