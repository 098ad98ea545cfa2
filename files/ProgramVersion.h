#pragma once

#include <cstdint>
#include <optional>
#include <string>

// The program's product version: four 16-bit parts.
struct ProgramVersion {
    std::uint16_t majorVersion = 0;
    std::uint16_t minorVersion = 0;
    std::uint16_t hotfixVersion = 0;
    std::uint16_t build = 0;
};

// Where the program learns its own version. Nothing when the version cannot be read.
class ProgramVersionSource {
public:
    virtual ~ProgramVersionSource() = default;
    virtual std::optional<ProgramVersion> ReadProductVersion() const = 0;
};

// The version this build was configured with.
class BuildVersionSource final : public ProgramVersionSource {
public:
    std::optional<ProgramVersion> ReadProductVersion() const override;
};

// One part, written as "%d" writes it.
std::u16string FormatVersionPart(std::uint16_t part);
// "major.minor.hotfix.build".
std::u16string FormatVersionNumber(const ProgramVersion& version);
