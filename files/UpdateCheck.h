#pragma once

#include <chrono>
#include <cstddef>
#include <string>

#include "files/ProgramVersion.h"
#include "files/UpdateAnswerUi.h"
#include "files/UpdateServer.h"

// The object the request asks for, without a leading slash.
inline constexpr char kUpdateObjectName[] = "checkfilexml.aspx";
// The answer is read in pieces of this many bytes; a shorter piece is the last.
inline constexpr std::size_t kUpdateReadChunk = 2048;
// An answer longer than this is none of the server's answers: reading stops as soon as it is
// passed, and the check fails.
inline constexpr std::size_t kUpdateAnswerLimit = std::size_t{1} << 20;
// The longest the whole exchange may take, beside the time-outs of connecting and of a stalled
// connection, so that a server trickling its answer cannot hold the check for ever.
inline constexpr std::chrono::milliseconds kUpdateDeadline = std::chrono::seconds(120);

// Asks `server` whether a newer release than this program exists and shows one of the three
// answers. Nothing is shown, and nothing sent, when the program's version cannot be read.
// Runs to its end before it returns, the exchange with the server failing once it has taken
// `deadline`; the reason of a failure goes to the trace.
void CheckForUpdates(const ProgramVersionSource& versionSource, UpdateAnswerUi& answers,
                     const UpdateServer& server = DefaultUpdateServer(),
                     std::chrono::milliseconds deadline = kUpdateDeadline);

// The text between the first "<RESULT>" and the first "</RESULT>" of `response`, the tags
// found whatever their case; empty when either tag is missing or the end tag comes first.
// False only when there is no response at all.
bool ExtractResult(const std::u16string* response, std::u16string& value);
