#pragma once

#include <cstdint>

// Numbers of the dialog templates and of their controls, as the resource scripts define them.
namespace dialog_id {

inline constexpr std::uint16_t kMainWindow = 102;
inline constexpr std::uint16_t kProgress = 132;
inline constexpr std::uint16_t kSend = 152;
inline constexpr std::uint16_t kUpdateAvailable = 161;
inline constexpr std::uint16_t kAbout = 170;
inline constexpr std::uint16_t kUpdateFailed = 174;
inline constexpr std::uint16_t kLatestVersion = 175;

}  // namespace dialog_id

namespace control_id {

// Standard buttons.
inline constexpr std::uint16_t kOk = 1;
inline constexpr std::uint16_t kCancel = 2;

// Main window.
inline constexpr std::uint16_t kSendToSupport = 1000;
inline constexpr std::uint16_t kSaveAs = 1001;
inline constexpr std::uint16_t kReportBrowser = 1006;
inline constexpr std::uint16_t kHelp = 1007;
inline constexpr std::uint16_t kOpen = 1008;
inline constexpr std::uint16_t kBannerBrowser = 1034;
inline constexpr std::uint16_t kMainStatus = 1048;

// Progress window and About box.
inline constexpr std::uint16_t kLogo = 1005;
inline constexpr std::uint16_t kProgressBar = 1009;
inline constexpr std::uint16_t kProgressStatus = 1011;
inline constexpr std::uint16_t kAboutTitle = 1011;
inline constexpr std::uint16_t kAboutSeparator = 1019;
inline constexpr std::uint16_t kAboutMemory = 1020;
inline constexpr std::uint16_t kAboutVersion = 1031;
inline constexpr std::uint16_t kAboutNotice = 1042;

// Send dialog.
inline constexpr std::uint16_t kSendName = 1013;
inline constexpr std::uint16_t kSendEmail = 1014;
inline constexpr std::uint16_t kSendTicket = 1015;
inline constexpr std::uint16_t kSendPhone = 1016;
inline constexpr std::uint16_t kSendProfiles = 1021;
inline constexpr std::uint16_t kSendComment = 1025;

// Update available.
inline constexpr std::uint16_t kDownloadLink = 1026;

}  // namespace control_id

// Commands of the Help button's menu (menu 172) and the strings that label them.
namespace command_id {

inline constexpr std::uint16_t kHelp = 32772;
inline constexpr std::uint16_t kCheckForUpdates = 32773;
inline constexpr std::uint16_t kAbout = 32774;

}  // namespace command_id

inline constexpr std::uint16_t kHelpMenu = 172;

// The Help button's menu in order: a command and the string that labels it, or a separator
// (command 0).
struct MenuItem {
    std::uint16_t commandId;
    unsigned stringId;
};
inline constexpr MenuItem kHelpMenuItems[] = {{command_id::kHelp, 145},
                                              {0, 0},
                                              {command_id::kCheckForUpdates, 146},
                                              {0, 0},
                                              {command_id::kAbout, 147}};

// The Help button's icon.
inline constexpr std::uint16_t kHelpButtonIcon = 173;

// The class of the system's web-browser control, which the main window hosts twice.
inline constexpr char16_t kWebBrowserClass[] = u"{8856F961-340A-11D0-A96B-00C04FD705A2}";
