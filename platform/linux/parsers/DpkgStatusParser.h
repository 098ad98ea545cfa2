#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One paragraph of the package database's status file, with the fields the installed
// applications list needs (UTF-8 as written; empty when the field is absent).
struct DpkgPackage {
    std::string name;          // Package
    std::string status;        // Status, e.g. "install ok installed"
    std::string architecture;  // Architecture: "amd64", "i386", "all", ...
    std::string multiArch;     // Multi-Arch: "same" packages keep per-architecture file lists
    std::string version;       // Version
    std::string maintainer;    // Maintainer
    std::string homepage;      // Homepage
    // Installed-Size in KiB; none when absent or not a number that fits 32 bits.
    std::optional<std::uint32_t> installedSizeKiB;
};

// The paragraphs of /var/lib/dpkg/status in file order; a paragraph without a Package field is
// left out. Field names are matched without regard to case, continuation lines are ignored.
std::vector<DpkgPackage> ParseDpkgStatus(std::string_view text);

// Whether a Status field ("want flag status") says the package's files are on the machine:
// its status is installed, half-configured, unpacked, triggers-awaited or triggers-pending,
// whatever is wanted of it (held, marked for removal) and whatever its flag.
bool HasFilesInstalled(std::string_view status);
