// Writes the HTML this build's engine makes for every report view case
// (tests/viewer/ReportViewCases.h) into a folder, for the other engine's test to compare with:
// ReportViewOutputs FIXTURES OUTPUT. The exit status is 1 when a file could not be written.
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

#include "base/TextEncoding.h"
#include "platform/files/ReplaceFile.h"
#include "tests/viewer/ReportViewCases.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "Usage: %s FIXTURES OUTPUT\n", argv[0]);
        return 2;
    }
    const std::filesystem::path fixtures = argv[1];
    const std::filesystem::path output = argv[2];
    std::error_code error;
    std::filesystem::create_directories(output, error);
    for (const report_view_cases::Case& c : report_view_cases::CasesFor(fixtures)) {
        std::optional<std::u16string> html = report_view_cases::Transform(fixtures, c);
        // A case the engine refuses is kept as such, so the other engine must refuse it too.
        const std::filesystem::path written = output / (html ? c.FileName() : c.FailedFileName());
        const std::filesystem::path stale = output / (html ? c.FailedFileName() : c.FileName());
        std::filesystem::remove(stale, error);
        if (!file_access::ReplaceFile(written.string(), html ? Utf16ToUtf8(*html) : "", error)) {
            std::fprintf(stderr, "%s: %s\n", written.string().c_str(), error.message().c_str());
            return 1;
        }
    }
    return 0;
}
