/*
 * Cuts the file's bytes into records the size of this C library's utmpx. Each record is copied
 * into a utmpx before its type and text fields are read. Trailing bytes too short to make a record
 * are ignored.
 */
#include "platform/linux/parsers/UtmpParser.h"

#include <utmpx.h>

#include <cstring>

namespace {

// Fixed-size fields are NUL-padded but not NUL-terminated when full.
template <std::size_t Size>
std::string FieldText(const char (&field)[Size]) {
    // strnlen stops at Size, so a full field without a NUL is read whole and never past its end.
    return std::string(field, strnlen(field, Size));
}

}  // namespace

std::vector<UtmpRecord> ParseUtmp(std::string_view bytes) {
    std::vector<UtmpRecord> records;
    for (std::size_t at = 0; at + sizeof(utmpx) <= bytes.size(); at += sizeof(utmpx)) {
        utmpx entry;
        // Copying into a local utmpx keeps every field read aligned, whatever the alignment of the
        // byte buffer.
        std::memcpy(&entry, bytes.data() + at, sizeof entry);
        records.push_back(UtmpRecord{entry.ut_type, FieldText(entry.ut_line),
                                     FieldText(entry.ut_user), FieldText(entry.ut_host)});
    }
    return records;
}
