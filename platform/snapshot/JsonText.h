#pragma once

#include <string>
#include <string_view>

#include "platform/snapshot/JsonFields.h"

namespace snapshot {

// Parses a snapshot's text. Comments (// and /* */) are allowed, since people write these files
// by hand; a field given twice in one object is an error, since one of the two would be lost.
bool ParseJsonText(std::string_view text, Json& document, std::string& error);

}  // namespace snapshot
