/*
 * Finds the help guide of one UI language among the program's resources and writes it into a
 * folder, under a name chosen by language and by whether the guide is a compiled help file.
 */
#include "app/desktop/HelpFile.h"

#include <algorithm>
#include <span>
#include <string_view>
#include <system_error>

#include "app/desktop/WindowTexts.h"
#include "base/FileAccess.h"
#include "platform/files/ReplaceFile.h"

namespace desktop {

namespace {

// A compiled help file begins with its signature "ITSF".
bool IsCompiledHelp(std::span<const unsigned char> bytes) {
    constexpr std::string_view kSignature = "ITSF";
    return bytes.size() >= kSignature.size() &&
           std::equal(kSignature.begin(), kSignature.end(), bytes.begin());
}

}  // namespace

std::optional<std::string> WriteHelpFile(const ResourceModule& resources, std::uint16_t uiLanguage,
                                         const std::string& folder) {
    const ResourceEntry* guide = resources.Find(kHelpResourceType, kHelpResourceName, uiLanguage);
    if (!guide || folder.empty()) {
        return std::nullopt;
    }
    std::string path = file_access::JoinPath(folder, HelpFileName(uiLanguage));
    // Only the first four bytes are checked; a ".chm" name then becomes ".html", e.g.
    // "QVSHelpEng.chm" becomes "QVSHelpEng.html".
    if (!IsCompiledHelp(guide->Bytes()) && path.ends_with(".chm")) {
        path.replace(path.size() - 4, 4, ".html");
    }
    std::error_code error;
    // The guide's bytes go out unchanged as a char view over the resource data; any write failure
    // gives nothing.
    if (!file_access::ReplaceFile(
            path, std::string_view(reinterpret_cast<const char*>(guide->data), guide->size), error,
            file_access::LinkUse::Refuse)) {
        return std::nullopt;
    }
    return path;
}

}  // namespace desktop
