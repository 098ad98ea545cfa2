/*
 * Checks two text helpers for file dialogs: ParseFileFilter splits a bar-separated filter string
 * into name and pattern pairs, and FileDialogTitle turns a button label into a dialog caption.
 * Each test walks a table of inputs and expected outputs.
 */
#include "app/desktop/FileDialogTexts.h"

#include <gtest/gtest.h>

#include <string>

#include "base/TextEncoding.h"
#include "files/ReportFiles.h"

namespace {

using desktop::FileDialogTitle;
using desktop::FileFilter;
using desktop::ParseFileFilter;

// Joins each filter's name and pattern with " = " so a whole result compares as a vector of
// strings and prints readably on failure.
std::vector<std::string> Flat(const std::vector<FileFilter>& filters) {
    std::vector<std::string> flat;
    for (const FileFilter& filter : filters) {
        flat.push_back(filter.name + " = " + filter.pattern);
    }
    return flat;
}

// The table shows that a name needs its pattern: a trailing name alone is dropped while the
// complete pairs before it are kept, and a single pair without the closing "||" gives nothing.
TEST(FileDialogTextsTest, FilterTextsGiveTheirNamesAndPatterns) {
    const struct {
        std::string_view text;
        std::vector<std::string> filters;
    } cases[] = {
        {kReportFileFilter, {"QVR Report Files (*.qvr) = *.qvr"}},
        {"Reports|*.qvr|All files|*.*||", {"Reports = *.qvr", "All files = *.*"}},
        {"", {}},
        {"||", {}},
        // A name without its pattern, or a list without its end, is not a filter.
        {"Reports||", {}},
        {"Reports|*.qvr|All files", {"Reports = *.qvr"}},
        {"Reports|*.qvr", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(Flat(ParseFileFilter(c.text)), c.filters) << c.text;
    }
}

// The table shows the rule: a lone "&" is removed, "&&" becomes one "&", a "(&X)" mnemonic goes
// with its brackets, and trailing dots and blanks go; an unclosed "(&" keeps its bracket but loses
// the ampersand.
TEST(FileDialogTextsTest, TheCaptionIsTheButtonTextWithoutMnemonicAndDots) {
    const struct {
        std::u16string_view button;
        std::u16string_view title;
    } cases[] = {
        {u"Save &As ...", u"Save As"},
        {u"&Open...", u"Open"},
        {u"Speichern &unter...", u"Speichern unter"},
        {u"Ö&ffnen...", u"Öffnen"},
        {u"開く(&O)...", u"開く"},
        {u"另存为(&A)...", u"另存为"},
        {u"Save && Send", u"Save & Send"},
        {u"(&O)", u""},
        {u"Open (&", u"Open ("},
        {u"", u""},
    };
    for (const auto& c : cases) {
        // Button text is UTF-16, so it is converted to UTF-8 for the failure message.
        EXPECT_EQ(FileDialogTitle(c.button), c.title) << Utf16ToUtf8(std::u16string(c.button));
    }
}

}  // namespace
