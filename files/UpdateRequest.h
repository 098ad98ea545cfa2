#pragma once

#include <string>
#include <string_view>

#include "files/ProgramVersion.h"

// The XML text that asks the update server about `version`: one line, nothing escaped (every
// value is fixed or a number).
std::u16string BuildUpdateRequest(const ProgramVersion& version);

// The request's body on the wire: the text in UTF-16LE without a byte-order mark, and one NUL
// character after it, (characters + 1) * 2 bytes.
std::string EncodeUpdateRequestBody(std::u16string_view text);
