#pragma once

#include <cstddef>
#include <string>

#include "files/ProgramVersion.h"
#include "files/UpdateAnswerUi.h"
#include "files/UpdateServer.h"

// The object the request asks for, without a leading slash.
inline constexpr char kUpdateObjectName[] = "checkfilexml.aspx";
// The answer is read in pieces of this many bytes; a shorter piece is the last.
inline constexpr std::size_t kUpdateReadChunk = 2048;

// Asks `server` whether a newer release than this program exists and shows one of the three
// answers. Nothing is shown, and nothing sent, when the program's version cannot be read.
// Runs to its end before it returns; the reason of a failure goes to the trace.
void CheckForUpdates(const ProgramVersionSource& versionSource, UpdateAnswerUi& answers,
                     const UpdateServer& server = DefaultUpdateServer());

// The text between the first "<RESULT>" and the first "</RESULT>" of `response`, the tags
// found whatever their case; empty when either tag is missing or the end tag comes first.
// False only when there is no response at all.
bool ExtractResult(const std::u16string* response, std::u16string& value);
