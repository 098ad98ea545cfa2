#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "resources/ResourceModule.h"

// A pop-up menu as its resource describes it, before any toolkit builds it.
struct MenuTemplateItem {
    // 0 for a separator.
    std::uint16_t commandId = 0;
    std::u16string text;

    bool IsSeparator() const { return commandId == 0; }
    bool operator==(const MenuTemplateItem&) const = default;
};

struct MenuTemplate {
    // The pop-up's own title, never shown: the menu opens from a button.
    std::u16string popup;
    std::vector<MenuTemplateItem> items;

    bool operator==(const MenuTemplate&) const = default;
};

// The compiled form, as the resource compiler stores it under type MENU.
std::string EncodeMenuTemplate(const MenuTemplate& menu);
// Reads the compiled form back; empty when the bytes are cut short, too long or malformed.
std::optional<MenuTemplate> DecodeMenuTemplate(std::span<const unsigned char> bytes);

// Menu `id` in `language`, else the default choice among the languages present; empty when
// there is none or it cannot be read.
std::optional<MenuTemplate> LoadMenuTemplate(const ResourceModule& module, std::uint16_t id,
                                             std::uint16_t language);
