#include "files/ProgramVersion.h"

#include <string>

#include "base/TextEncoding.h"
#include "platform/version/BuildVersion.h"

std::optional<ProgramVersion> BuildVersionSource::ReadProductVersion() const {
    return ProgramVersion{kBuildVersionMajor, kBuildVersionMinor, kBuildVersionHotfix,
                          kBuildVersionBuild};
}

std::u16string FormatVersionPart(std::uint16_t part) {
    return AsciiToUtf16(std::to_string(part));
}

std::u16string FormatVersionNumber(const ProgramVersion& version) {
    return FormatVersionPart(version.majorVersion) + u'.' +
           FormatVersionPart(version.minorVersion) + u'.' +
           FormatVersionPart(version.hotfixVersion) + u'.' + FormatVersionPart(version.build);
}
