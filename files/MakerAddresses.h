#pragma once

// Where the maker can be reached. Every address the program shows, mails to or asks lives
// here, so that a change of mailbox, server or number is one edit.
namespace maker_address {

// The support desk's mailbox: the one recipient of a report sent to support.
inline constexpr const char* kSupportMailbox = "support@veltrona.example";
// The display name of that recipient.
inline constexpr const char* kSupportName = "Veltrona Support";
// The update server, asked over plain HTTP on port 80.
inline constexpr const char* kUpdateServerHost = "update.veltrona.example";
// The contact address the update request carries.
inline constexpr const char* kUpdateContactEmail = "quorvane-updates@veltrona.example";
// The page a newer release is downloaded from.
inline constexpr const char* kDownloadPage = "http://www.veltrona.example/downloads/quorvane";
// The support desk's telephone number, for when the update server cannot be reached.
inline constexpr const char* kSupportPhone = "+1 555 0100";
// The maker's web site, opened from the report viewer's banner.
inline constexpr const char* kWebSite = "http://www.veltrona.example/";

}  // namespace maker_address
