#pragma once

#include <ctime>
#include <string>
#include <string_view>

// Header fields of an outgoing message, built from UTF-8 text the user typed. No field ever
// carries a line break of its own: CR, LF and NUL become blanks, so no text can add a header.
// Text that is not plain ASCII travels as RFC 2047 encoded words, folded into short lines.

// `text` with CR, LF and NUL replaced by blanks.
std::string WithoutLineBreaks(std::string_view text);

// "Name: value" for unstructured text such as a subject; plain when the text is short
// printable ASCII that a reader gives back unchanged, encoded words otherwise.
std::string UnstructuredHeader(std::string_view name, std::string_view text);

// "Name: display-name <address>"; just "<address>" without a display name. A display name
// that is printable ASCII is quoted, any other is encoded. With no address, the display name
// (or "undisclosed sender") stands as an empty group, "Name: display-name:;". A field longer
// than 78 characters is folded before blanks (CR LF, then the blank), so that unfolding gives it
// back; a quoted name that would still leave a line over 998 characters is encoded instead.
std::string MailboxHeader(std::string_view name, std::string_view displayName,
                          std::string_view address);

// "Date: Tue, 03 Mar 2026 10:00:00 +0100" in local time.
std::string DateHeader(std::time_t when);

// The text with every line ending (CR LF, CR or LF) as CR LF, as mail bodies need.
std::string WithCrLfLineEnds(std::string_view text);
