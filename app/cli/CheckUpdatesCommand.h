#pragma once

#include <iosfwd>
#include <string>

// Exit status when the update server could not be asked or gave no answer it knows.
inline constexpr int kExitUpdateCheckFailed = 1;

// Asks the update server (or `serverUrl`, "http://HOST[:PORT]", when not empty) whether a newer
// release exists, and prints the answer, "update", "latest" or "failed", on its own line and
// then the text its dialog shows. Returns kExitOk for "update" and "latest",
// kExitUpdateCheckFailed for "failed", kExitBadInput for a server URL it cannot use.
int RunCheckUpdatesCommand(const std::string& serverUrl, std::ostream& out, std::ostream& err);
