#pragma once

#include <iosfwd>
#include <string>

// The terminal commands, apart from argument parsing so that tests can run them directly.
// Each returns the process exit status: 0 done, 2 bad input (one line on `err`, or the
// program's own message).

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;

struct TextOutputOptions {
    std::string file;
    std::string output;  // empty: standard output
    bool utf16 = false;  // UTF-16LE exactly as held; else UTF-8 without byte-order mark
};

// Reads a report (text or .qvr) and writes it back with the report writer.
int RunXmlCommand(const TextOutputOptions& options, std::ostream& out, std::ostream& err);

// Prints the value a path names in a report (text or .qvr), or an empty line.
int RunGetCommand(const std::string& file, const std::string& path, std::ostream& out,
                  std::ostream& err);

// Opens a .qvr file as the program does and writes the report text it then holds.
int RunDecryptCommand(const TextOutputOptions& options, std::ostream& out, std::ostream& err);

// Stores a report text as a .qvr file, as the program saves reports.
int RunEncryptCommand(const std::string& file, const std::string& output, std::ostream& err);
