#pragma once

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "platform/xslt/XsltTransform.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ViewerResources.h"

// The transformations of the report view that both engines must make alike: every fixture
// report, in every language the body stylesheet is compiled in, through the tree stylesheet
// and each part of the body. The outputs of one engine are kept as files named after the case,
// which the other engine's test compares with its own.
namespace report_view_cases {

struct Case {
    std::string fixture;  // the report's file name without ".xml"
    std::uint16_t language;
    std::string_view stylesheet;
    std::string part;  // the body's part, or "tree"

    XsltParameters Parameters() const {
        if (part == "tree") {
            return {};
        }
        return {{"part", part}};
    }
    // The file holding the HTML, UTF-8; a transformation that failed leaves one named
    // "….failed" instead.
    std::string FileName() const {
        return fixture + "." + std::to_string(language) + "." + part + ".html";
    }
    std::string FailedFileName() const { return FileName() + ".failed"; }
};

// The languages the stylesheets are compiled in.
inline std::vector<std::uint16_t> StylesheetLanguages() {
    std::vector<std::uint16_t> languages;
    for (const ResourceEntry& entry : ViewerResources().Entries()) {
        if (entry.type.Matches(ResourceKey::Name("XSL"))) {
            languages.push_back(entry.language);
        }
    }
    std::sort(languages.begin(), languages.end());
    languages.erase(std::unique(languages.begin(), languages.end()), languages.end());
    return languages;
}

inline std::vector<Case> CasesFor(const std::filesystem::path& fixtures) {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(fixtures)) {
        if (entry.path().extension() == ".xml") {
            names.push_back(entry.path().stem().string());
        }
    }
    std::sort(names.begin(), names.end());
    std::vector<Case> cases;
    for (const std::string& name : names) {
        for (std::uint16_t language : StylesheetLanguages()) {
            cases.push_back({name, language, kTreeStylesheet, "tree"});
            for (const char* part : {"whole", "head", "details"}) {
                cases.push_back({name, language, kBodyStylesheet, part});
            }
        }
    }
    return cases;
}

// The fixture's report text, as the program reads a UTF-8 report; nothing when it cannot be
// read.
inline std::optional<std::u16string> ReadFixture(const std::filesystem::path& fixtures,
                                                 const Case& c) {
    std::error_code error;
    std::optional<std::string> bytes =
        file_access::ReadFileBounded((fixtures / (c.fixture + ".xml")).string(), 1 << 24, error);
    return bytes ? Utf8ToUtf16(*bytes) : std::nullopt;
}

// The HTML the report view makes for the case on this system's engine, or nothing.
inline std::optional<std::u16string> Transform(const std::filesystem::path& fixtures,
                                               const Case& c) {
    std::optional<std::u16string> report = ReadFixture(fixtures, c);
    if (!report) {
        return std::nullopt;
    }
    std::unique_ptr<std::u16string> html =
        TranslateXMLToHTML(*report, c.stylesheet, c.language, c.Parameters());
    return html ? std::optional<std::u16string>(std::move(*html)) : std::nullopt;
}

}  // namespace report_view_cases
