#include "platform/linux/parsers/CpuListParser.h"

#include <algorithm>
#include <charconv>

namespace {

// Far beyond any machine; keeps a corrupt range from filling memory.
constexpr std::uint32_t kMostCpus = 1u << 16;

bool ReadNumber(std::string_view text, std::uint32_t& number) {
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && error == std::errc() && end == text.data() + text.size();
}

}  // namespace

std::optional<std::vector<std::uint32_t>> ParseCpuList(std::string_view text) {
    std::size_t last = text.find_last_not_of(" \n");
    text = last == std::string_view::npos ? std::string_view() : text.substr(0, last + 1);
    std::vector<std::uint32_t> cpus;
    while (!text.empty()) {
        std::size_t comma = text.find(',');
        std::string_view range = text.substr(0, comma);
        text = comma == std::string_view::npos ? std::string_view() : text.substr(comma + 1);

        std::size_t dash = range.find('-');
        std::uint32_t first = 0;
        std::uint32_t lastCpu = 0;
        if (!ReadNumber(range.substr(0, dash), first)) {
            return std::nullopt;
        }
        lastCpu = first;
        if (dash != std::string_view::npos && !ReadNumber(range.substr(dash + 1), lastCpu)) {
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
