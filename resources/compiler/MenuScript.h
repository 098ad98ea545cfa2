#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "resources/MenuTemplate.h"
#include "resources/compiler/ScriptTokens.h"

// Reads a menu of a resource script, one pop-up of commands and separators:
//
//   172 MENU
//   BEGIN
//       POPUP "Popup menu"
//       BEGIN
//           MENUITEM "Help", 32772
//           MENUITEM SEPARATOR
//       END
//   END
class MenuScriptReader {
public:
    // Whether the line begins a menu: `number MENU`.
    static bool StartsMenu(const std::vector<Token>& tokens);
    bool Start(const std::vector<Token>& tokens, std::string& problem);
    bool AddLine(const std::vector<Token>& tokens, std::string& problem);
    bool Finished() const { return stage == Stage::Finished; }
    std::uint16_t Id() const { return id; }
    const MenuTemplate& Result() const { return menu; }

private:
    enum class Stage { Begin, Popup, PopupBegin, Items, End, Finished };

    Stage stage = Stage::Begin;
    std::uint16_t id = 0;
    MenuTemplate menu;
};
