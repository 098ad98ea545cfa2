#pragma once

#include <cstdint>
#include <filesystem>
#include <string>

// Writes the report view as a folder any browser opens offline: index.html shows the banner
// above the two-frame page (or the error page), with the tree and body already in their
// pages and every picture beside them. The pages are the ones the desktop view shows.

enum class HtmlExportResult {
    Shown,             // both stylesheets gave their HTML
    StylesheetFailed,  // written, showing the error page
    NotWritten,        // the folder or a file could not be written; `problem` says which
};

// `language` 0: the UI language. Regular files of the same names in `folder` are replaced;
// nothing is written when one of those names is a symbolic link or anything but a regular file,
// or is the file `inputPath` (by any name).
HtmlExportResult ExportReportHtml(std::u16string reportXml, const std::filesystem::path& folder,
                                  std::uint16_t language, std::string& problem,
                                  const std::string& inputPath = {});
