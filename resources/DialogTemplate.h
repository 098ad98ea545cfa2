#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/ResourceModule.h"

// A dialog as its template describes it, before any toolkit builds it. Positions and sizes are
// in dialog units (see DialogUnits.h); styles are the flags of DialogStyles.h.

// The classes a template names by kind; any other class is `Custom`, named by `className`.
enum class ControlClass : std::uint16_t {
    Custom = 0,
    Button = 0x80,
    Edit = 0x81,
    Static = 0x82,
    ListBox = 0x83,
    ScrollBar = 0x84,
    ComboBox = 0x85,
};

// The id of controls that are never addressed, such as labels.
inline constexpr std::uint16_t kUnnamedControlId = 0xFFFF;

struct DialogControl {
    std::uint16_t id = 0;
    ControlClass controlClass = ControlClass::Custom;
    // "Button", "Edit", "Static", "ListBox", "ScrollBar", "ComboBox", or the custom class.
    std::u16string className;
    std::u16string text;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;

    bool operator==(const DialogControl&) const = default;
};

struct DialogTemplate {
    std::uint16_t id = 0;
    std::u16string caption;
    std::u16string fontName;
    std::uint16_t fontSize = 0;  // points
    std::uint32_t style = 0;
    std::uint32_t exStyle = 0;
    int x = 0;
    int y = 0;
    int cx = 0;
    int cy = 0;
    // In template order, which is also the tab order.
    std::vector<DialogControl> controls;

    bool operator==(const DialogTemplate&) const = default;
};

// The name of a class a template names by kind; empty for `Custom`.
std::u16string ControlClassName(ControlClass controlClass);

// The compiled form of a template, as the resource compiler stores it under type DIALOG. The
// id is the resource's name and is not stored.
std::string EncodeDialogTemplate(const DialogTemplate& dialog);
// Reads the compiled form back; empty when the bytes are cut short, too long or malformed.
std::optional<DialogTemplate> DecodeDialogTemplate(std::span<const unsigned char> bytes,
                                                   std::uint16_t id);

// Template `id` in `language`, else the default choice among the languages present (as every
// localised resource falls back); empty when there is none or it cannot be read.
std::optional<DialogTemplate> LoadDialogTemplate(const ResourceModule& module, std::uint16_t id,
                                                 std::uint16_t language);
