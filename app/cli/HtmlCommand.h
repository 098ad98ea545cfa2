#pragma once

#include <iosfwd>
#include <string>

// Writes the report view of a report (text or .qvr) as a folder a browser opens offline, in
// the UI language. Exit status 0 when the report is shown, 1 when a stylesheet failed (the
// folder then shows the error page), 2 for bad input or a folder that cannot be written.
int RunHtmlCommand(const std::string& file, const std::string& folder, std::ostream& out,
                   std::ostream& err);
