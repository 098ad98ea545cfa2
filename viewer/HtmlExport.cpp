#include "viewer/HtmlExport.h"

#include <fstream>
#include <memory>
#include <span>
#include <system_error>

#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "resources/StringIds.h"
#include "viewer/HtmlText.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ViewerPages.h"

namespace {

std::string_view AsText(std::span<const unsigned char> bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

bool WriteFile(const std::filesystem::path& path, std::string_view bytes, std::string& problem) {
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    file.close();
    if (!file) {
        problem = "cannot write " + path.string();
        return false;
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
                                  std::uint16_t language, std::string& problem) {
    std::unique_ptr<std::u16string> body = TranslateXMLToHTML(reportXml, kBodyStylesheet, language);
    std::unique_ptr<std::u16string> tree = TranslateXMLToHTML(reportXml, kTreeStylesheet, language);
    bool shown = body && tree;

    std::error_code error;
    std::filesystem::create_directories(folder, error);
    if (error) {
        problem = "cannot create " + folder.string() + ": " + error.message();
        return HtmlExportResult::NotWritten;
    }
    for (const ViewerPage& page : ViewerPages()) {
        std::string_view bytes = AsText(FindViewerPage(page.fileName));
        if (bytes.empty()) {
            problem = "the program has no page " + std::string(page.fileName);
            return HtmlExportResult::NotWritten;
        }
        // What the desktop view writes into a page's body once it has loaded.
        const std::u16string* fragment = nullptr;
        std::u16string errorTable;
        if (page.fileName == kContentsPage) {
            fragment = body.get();
        } else if (page.fileName == kTreePage) {
            fragment = tree.get();
        } else if (page.fileName == kErrorPage) {
            errorTable = ErrorTableHtml(language);
            fragment = &errorTable;
        }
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
    if (!WriteFile(folder / "index.html", IndexPage(shown ? kIndexPage : kErrorPage, language),
                   problem)) {
        return HtmlExportResult::NotWritten;
    }
    return shown ? HtmlExportResult::Shown : HtmlExportResult::StylesheetFailed;
}
