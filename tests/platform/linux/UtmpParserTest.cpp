/*
 * Builds raw utmpx records in memory and checks that ParseUtmp splits the bytes into whole
 * records, copying type, line, user and host, and ignores a trailing partial record.
 */
#include "platform/linux/parsers/UtmpParser.h"

#include <gtest/gtest.h>
#include <utmpx.h>

#include <cstring>

namespace {

std::string Record(short type, const char* line, const char* user, const char* host) {
    utmpx entry{};
    entry.ut_type = type;
    // strncpy with the full field size leaves no NUL when the source fills the field, which the
    // fullUser case relies on.
    std::strncpy(entry.ut_line, line, sizeof entry.ut_line);
    std::strncpy(entry.ut_user, user, sizeof entry.ut_user);
    std::strncpy(entry.ut_host, host, sizeof entry.ut_host);
    // The record's raw bytes in memory, the layout the parser reads.
    return std::string(reinterpret_cast<const char*>(&entry), sizeof entry);
}

TEST(UtmpParser, ReadsWholeRecords) {
    std::string fullUser(sizeof(utmpx::ut_user), 'u');  // fills the field, no NUL
    std::string bytes = Record(BOOT_TIME, "~", "reboot", "6.1.0") +
                        Record(USER_PROCESS, "tty1", "alice", "") +
                        Record(USER_PROCESS, "pts/0", fullUser.c_str(), ":0") +
                        Record(DEAD_PROCESS, "tty2", "", "");
    // The ten bytes of a fifth record must be dropped rather than parsed, which leaves four
    // records.
    std::vector<UtmpRecord> records = ParseUtmp(bytes + bytes.substr(0, 10));  // cut-off tail
    ASSERT_EQ(records.size(), 4u);
    EXPECT_EQ(records[0].type, BOOT_TIME);
    EXPECT_EQ(records[1].type, USER_PROCESS);
    EXPECT_EQ(records[1].line, "tty1");
    EXPECT_EQ(records[1].user, "alice");
    EXPECT_EQ(records[1].host, "");
    // A user field with no NUL still reads as exactly its field width.
    EXPECT_EQ(records[2].user, fullUser);
    EXPECT_EQ(records[2].host, ":0");
    EXPECT_EQ(records[3].type, DEAD_PROCESS);
}

TEST(UtmpParser, NoRecordsInTooFewBytes) {
    EXPECT_TRUE(ParseUtmp("").empty());
    // One byte short of a whole record yields nothing.
    EXPECT_TRUE(ParseUtmp(std::string(sizeof(utmpx) - 1, '\0')).empty());
}

}  // namespace
