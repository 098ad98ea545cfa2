#pragma once

#include <optional>

#include "files/ProgramVersion.h"

// A program whose version is what the test says, or none.
class FixedVersion final : public ProgramVersionSource {
public:
    explicit FixedVersion(std::optional<ProgramVersion> fixed) : version(fixed) {}
    std::optional<ProgramVersion> ReadProductVersion() const override { return version; }

private:
    std::optional<ProgramVersion> version;
};
