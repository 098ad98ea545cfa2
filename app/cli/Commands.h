#pragma once

#include <iosfwd>
#include <string>

// The terminal commands, apart from argument parsing so that tests can run them directly.
// Each returns the process exit status: 0 done, 2 bad input (one line on `err`).

inline constexpr int kExitOk = 0;
inline constexpr int kExitBadInput = 2;

struct XmlOptions {
    std::string file;
    std::string output;  // empty: standard output
    bool utf16 = false;
};

// Parses a report text and writes it back with the report writer.
int RunXmlCommand(const XmlOptions& options, std::ostream& out, std::ostream& err);

// Prints the value a path names in a report text, or an empty line.
int RunGetCommand(const std::string& file, const std::string& path, std::ostream& out,
                  std::ostream& err);
