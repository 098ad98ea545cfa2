#include "platform/linux/parsers/CpuListParser.h"

#include <algorithm>

#include "base/NumberText.h"
#include "base/TextTrim.h"

namespace {

// Far beyond any machine; keeps a corrupt range from filling memory.
constexpr std::uint32_t kMostCpus = 1u << 16;

}  // namespace

std::optional<std::vector<std::uint32_t>> ParseCpuList(std::string_view text) {
    // The kernel ends the list with a line end; nothing else may follow it.
    text = TrimEnd(text, " \n");
    std::vector<std::uint32_t> cpus;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);

        std::size_t dash = range.find('-');
        std::uint32_t first = 0;
        std::uint32_t lastCpu = 0;
        if (!ParseNumber(range.substr(0, dash), first)) {
            return std::nullopt;
        }
        lastCpu = first;
        if (dash != std::string_view::npos && !ParseNumber(range.substr(dash + 1), lastCpu)) {
            return std::nullopt;
        }
        if (lastCpu < first || lastCpu >= kMostCpus) {
            return std::nullopt;
        }
        for (std::uint32_t cpu = first; cpu <= lastCpu; ++cpu) {
            cpus.push_back(cpu);
        }
    }
    std::sort(cpus.begin(), cpus.end());
    cpus.erase(std::unique(cpus.begin(), cpus.end()), cpus.end());
    return cpus;
}
