// Times the report view's two stylesheets on a report, each alone and one after the other, then
// both side by side as the programs run them (the body in two parts); for setting a window's time
// to the report shown beside the transformations' own (bench/report-view):
//
//   quorvane-bench-transform REPORT
//
// REPORT is report text in UTF-8. Prints "body-ms B tree-ms T side-by-side-ms S".
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>

#include "base/FileAccess.h"
#include "base/TextEncoding.h"
#include "localisation/Localisation.h"
#include "platform/memory/ProcessMemory.h"
#include "viewer/ReportTranslation.h"
#include "viewer/ReportViewHtml.h"

namespace {

using Clock = std::chrono::steady_clock;

long long MillisecondsSince(Clock::time_point start) {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: quorvane-bench-transform REPORT\n");
        return 2;
    }
    std::error_code error;
    std::optional<std::string> bytes = file_access::ReadFileBounded(argv[1], 1u << 30, error);
    std::optional<std::u16string> text = bytes ? Utf8ToUtf16(*bytes) : std::nullopt;
    if (!text) {
        std::fprintf(stderr, "quorvane-bench-transform: cannot read %s as report text\n", argv[1]);
        return 1;
    }
    OverrideUiLanguage(kUiEnglish);
    // As the programs that show reports run them.
    process_memory::SuitAllocatorToLargeDocuments();
    // Once first, not timed: the memory the stylesheets use is then as warm for each timing.
    static_cast<void>(ReportViewHtml::Translate(*text));
    long long alone[2] = {};
    const std::string_view stylesheets[2] = {kBodyStylesheet, kTreeStylesheet};
    for (int i = 0; i < 2; ++i) {
        Clock::time_point start = Clock::now();
        if (!TranslateXMLToHTML(*text, stylesheets[i])) {
            std::fprintf(stderr, "quorvane-bench-transform: %s failed\n", stylesheets[i].data());
            return 1;
        }
        alone[i] = MillisecondsSince(start);
    }
    Clock::time_point start = Clock::now();
    ReportViewHtml html = ReportViewHtml::Translate(*text);
    const long long sideBySide = MillisecondsSince(start);
    std::printf("body-ms %lld tree-ms %lld side-by-side-ms %lld\n", alone[0], alone[1], sideBySide);
    return html.Shown() ? 0 : 1;
}
