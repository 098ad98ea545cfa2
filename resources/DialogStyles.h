#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

// Window and control style flags of dialog templates, by the names the resource scripts use.
// The values are the Windows ones, so a template means the same on every system.
struct StyleName {
    std::string_view name;
    std::uint32_t value;
};

inline constexpr StyleName kStyleNames[] = {
    // windows
    {"WS_OVERLAPPED", 0x00000000},
    {"WS_POPUP", 0x80000000},
    {"WS_CHILD", 0x40000000},
    {"WS_MINIMIZE", 0x20000000},
    {"WS_VISIBLE", 0x10000000},
    {"WS_DISABLED", 0x08000000},
    {"WS_CLIPSIBLINGS", 0x04000000},
    {"WS_CLIPCHILDREN", 0x02000000},
    {"WS_MAXIMIZE", 0x01000000},
    {"WS_CAPTION", 0x00C00000},
    {"WS_BORDER", 0x00800000},
    {"WS_DLGFRAME", 0x00400000},
    {"WS_VSCROLL", 0x00200000},
    {"WS_HSCROLL", 0x00100000},
    {"WS_SYSMENU", 0x00080000},
    {"WS_THICKFRAME", 0x00040000},
    {"WS_GROUP", 0x00020000},
    {"WS_TABSTOP", 0x00010000},
    {"WS_MINIMIZEBOX", 0x00020000},
    {"WS_MAXIMIZEBOX", 0x00010000},
    // extended window styles
    {"WS_EX_TRANSPARENT", 0x00000020},
    {"WS_EX_CLIENTEDGE", 0x00000200},
    {"WS_EX_STATICEDGE", 0x00020000},
    {"WS_EX_APPWINDOW", 0x00040000},
    // dialogs
    {"DS_3DLOOK", 0x0004},
    {"DS_FIXEDSYS", 0x0008},
    {"DS_SETFONT", 0x0040},
    {"DS_MODALFRAME", 0x0080},
    {"DS_SETFOREGROUND", 0x0200},
    {"DS_CENTER", 0x0800},
    {"DS_SHELLFONT", 0x0048},
    // buttons
    {"BS_PUSHBUTTON", 0x0000},
    {"BS_DEFPUSHBUTTON", 0x0001},
    {"BS_GROUPBOX", 0x0007},
    {"BS_ICON", 0x0040},
    // statics
    {"SS_LEFT", 0x0000},
    {"SS_CENTER", 0x0001},
    {"SS_RIGHT", 0x0002},
    {"SS_ICON", 0x0003},
    {"SS_LEFTNOWORDWRAP", 0x000C},
    {"SS_BITMAP", 0x000E},
    {"SS_ETCHEDHORZ", 0x0010},
    {"SS_NOTIFY", 0x0100},
    {"SS_CENTERIMAGE", 0x0200},
    {"SS_REALSIZEIMAGE", 0x0800},
    {"SS_SUNKEN", 0x1000},
    {"SS_ENDELLIPSIS", 0x4000},
    // edits
    {"ES_LEFT", 0x0000},
    {"ES_MULTILINE", 0x0004},
    {"ES_AUTOVSCROLL", 0x0040},
    {"ES_AUTOHSCROLL", 0x0080},
    {"ES_READONLY", 0x0800},
    {"ES_WANTRETURN", 0x1000},
    // combo boxes
    {"CBS_SIMPLE", 0x0001},
    {"CBS_DROPDOWN", 0x0002},
    {"CBS_DROPDOWNLIST", 0x0003},
    {"CBS_AUTOHSCROLL", 0x0040},
    {"CBS_SORT", 0x0100},
    // progress bars
    {"PBS_SMOOTH", 0x0001},
};

// The value of a style name, for names read at run time (the resource compiler).
constexpr std::optional<std::uint32_t> FindStyleFlag(std::string_view name) {
    for (const StyleName& style : kStyleNames) {
        if (style.name == name) {
            return style.value;
        }
    }
    return std::nullopt;
}

// The value of a style name written in code: a misspelt name does not compile.
consteval std::uint32_t StyleFlag(std::string_view name) {
    return FindStyleFlag(name).value();
}

// The low bits of a style that select a control's kind rather than add to it.
inline constexpr std::uint32_t kButtonTypeMask = 0x000F;
inline constexpr std::uint32_t kStaticTypeMask = 0x001F;
inline constexpr std::uint32_t kComboBoxTypeMask = 0x0003;
