#include "viewer/HtmlExport.h"

#include <span>
#include <system_error>
#include <vector>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/files/ReplaceFile.h"
#include "resources/StringIds.h"
#include "viewer/HtmlText.h"
#include "viewer/ReportViewHtml.h"
#include "viewer/ViewerPages.h"

namespace {

// The page a browser opens first; not one of the desktop program's own.
constexpr std::string_view kExportIndexPage = "index.html";

std::string_view AsText(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

std::string Utf8(const std::filesystem::path& path) {
    std::u8string text = path.u8string();
    return std::string(text.begin(), text.end());
}

// Each file is written beside its place and renamed there; a link found in the folder is never
// written through, so the folder cannot be made to write anywhere else.
bool WriteFile(const std::filesystem::path& path, std::string_view bytes, std::string& problem) {
    std::error_code error;
    if (!file_access::ReplaceFile(Utf8(path), bytes, error, file_access::LinkUse::Refuse)) {
        problem = "cannot write " + Utf8(path) + ": " + error.message();
        return false;
    }
    return true;
}

// Whether every file the export writes may be written, before any is: none is the input, a
// link or anything but a regular file.
bool MayWriteAll(const std::filesystem::path& folder, const std::string& inputPath,
                 std::string& problem) {
    std::vector<std::string_view> names;
    for (const ViewerPage& page : ViewerPages()) {
        names.push_back(page.fileName);
    }
    names.push_back(kExportIndexPage);
    for (std::string_view name : names) {
        std::filesystem::path path = folder / name;
        std::error_code error;
        std::filesystem::file_status status = std::filesystem::symlink_status(path, error);
        if (status.type() == std::filesystem::file_type::not_found) {
            continue;
        }
        if (!inputPath.empty() && file_access::IsSameFile(Utf8(path), inputPath)) {
            problem = "will not write over the input file '" + inputPath + "'";
            return false;
        }
        if (error || status.type() != std::filesystem::file_type::regular) {
            problem = "cannot write " + Utf8(path) + ": " +
                      (error ? error.message()
                             : file_access::MakeErrorCode(
                                   status.type() == std::filesystem::file_type::symlink
                                       ? file_access::TargetRefusal::SymbolicLink
                                       : file_access::TargetRefusal::NotARegularFile)
                                   .message());
            return false;
        }
    }
    return true;
}

// The desktop program shows the banner and the report in two controls, one above the other;
// a browser gets the same arrangement from one more frameset.
std::string IndexPage(std::string_view reportPage, std::uint16_t language) {
    std::string title = Utf16ToUtf8(EscapeHtmlText(
        LoadLocalisedString(ProgramResources(), string_id::kProductTitle, language)));
    return "<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
           "</title>\n</head>\n<frameset rows=\"100,*\" frameborder=\"0\" border=\"0\">\n"
           "<frame name=\"BANNER\" src=\"" +
           std::string(kBannerPage) + "\" scrolling=\"no\" noresize>\n<frame name=\"VIEW\" src=\"" +
           std::string(reportPage) + "\">\n</frameset>\n</html>\n";
}

}  // namespace

HtmlExportResult ExportReportHtml(std::u16string reportXml, const std::filesystem::path& folder,
                                  std::uint16_t language, std::string& problem,
                                  const std::string& inputPath) {
    ReportViewHtml html = ReportViewHtml::Translate(reportXml, language);

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        problem = "cannot create " + folder.string() + ": " + error.message();
        return HtmlExportResult::NotWritten;
    }
    if (!MayWriteAll(folder, inputPath, problem)) {
        return HtmlExportResult::NotWritten;
    }
    for (const ViewerPage& page : ViewerPages()) {
        std::string_view bytes = AsText(FindViewerPage(page.fileName));
        if (bytes.empty()) {
            problem = "the program has no page " + std::string(page.fileName);
            return HtmlExportResult::NotWritten;
        }
        // What the desktop view writes into a page's body once it has loaded.
        const std::u16string* fragment = html.FragmentFor(page.fileName);
        std::string content(bytes);
        if (fragment) {
            content = PageWithBody(bytes, Utf16ToUtf8(*fragment));
            if (content.empty()) {
                problem = "the page " + std::string(page.fileName) + " has no body";
                return HtmlExportResult::NotWritten;
            }
        }
        if (!WriteFile(folder / page.fileName, content, problem)) {
            return HtmlExportResult::NotWritten;
        }
    }
    if (!WriteFile(folder / kExportIndexPage, IndexPage(html.Page(), language), problem)) {
        return HtmlExportResult::NotWritten;
    }
    return html.Shown() ? HtmlExportResult::Shown : HtmlExportResult::StylesheetFailed;
}
