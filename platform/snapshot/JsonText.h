#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include "platform/snapshot/JsonFields.h"

namespace snapshot {

// No snapshot nests deeper than a dozen levels; a deeper file is refused rather than walked.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Parses a snapshot's text. Comments (// and /* */) are allowed, since people write these files
// by hand; a field given twice in one object is an error, since one of the two would be lost;
// so is nesting deeper than kMaxJsonDepth. `cancelled`, when given, is asked now and then while
// the text is read; once it answers true the parse stops with an error.
bool ParseJsonText(std::string_view text, Json& document, std::string& error,
                   const std::function<bool()>& cancelled = {});

}  // namespace snapshot
