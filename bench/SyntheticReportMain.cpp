// Writes the benchmarks' synthetic report as report text (UTF-8), for measuring programs on a
// report of any size without keeping a large file:
//
//   quorvane-bench-report PROCESSES OUTPUT
#include <cstdio>
#include <string_view>
#include <system_error>

#include "base/NumberText.h"
#include "base/TextEncoding.h"
#include "bench/SyntheticReport.h"
#include "platform/files/ReplaceFile.h"

int main(int argc, char** argv) {
    int processes = 0;
    std::string_view count = argc == 3 ? argv[1] : "";
    if (argc != 3 || !ParseNumber(count, processes) || processes < 0) {
        std::fprintf(stderr, "usage: quorvane-bench-report PROCESSES OUTPUT\n");
        return 2;
    }
    std::error_code error;
    if (!file_access::ReplaceFile(argv[2], Utf16ToUtf8(SyntheticReport(processes)), error)) {
        std::fprintf(stderr, "quorvane-bench-report: cannot write %s: %s\n", argv[2],
                     error.message().c_str());
        return 1;
    }
    return 0;
}
