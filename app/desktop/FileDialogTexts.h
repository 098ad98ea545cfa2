#pragma once

#include <string>
#include <string_view>
#include <vector>

// What the file dialogs of Open and Save As show, taken from the texts the program already has.
namespace desktop {

struct FileFilter {
    std::string name;     // "QVR Report Files (*.qvr)"
    std::string pattern;  // "*.qvr"
};

// The filters of a filter text in the Windows form: names and patterns by turns, each ended by
// "|", the list by an empty name ("QVR Report Files (*.qvr)|*.qvr||"). A name without its
// pattern is left out.
std::vector<FileFilter> ParseFileFilter(std::string_view filter);

// A file dialog's caption from the text of the button that opens it: "Save &As ..." gives
// "Save As", "開く(&O)..." gives "開く". The mnemonic goes ("&&" stays one "&"), as does a
// mnemonic in brackets after the text and the dots and blanks at its end.
std::u16string FileDialogTitle(std::u16string_view buttonText);

}  // namespace desktop
