#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "resources/ResourceModule.h"

namespace desktop {

// The help guide of each UI language, carried as a resource of type "CHM", number 187.
inline constexpr ResourceKey kHelpResourceType = ResourceKey::Name("CHM");
inline constexpr ResourceKey kHelpResourceName = ResourceKey::Number(187);

// Writes the help guide of `uiLanguage` (that language only, never another) into `folder`
// under HelpFileName, replacing the one written before, and returns its path. A guide that is
// not a compiled help file (ours are HTML documents) ends in ".html" instead of ".chm", so that
// the desktop opens it in the browser rather than in a help viewer that cannot read it. Nothing
// when the program has no guide in that language or it cannot be written; a link in its place is
// never written through.
std::optional<std::string> WriteHelpFile(const ResourceModule& resources, std::uint16_t uiLanguage,
                                         const std::string& folder);

}  // namespace desktop
