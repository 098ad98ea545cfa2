/*
 * Reads a menu with a single pop-up from a resource script, one line at a time, through a fixed
 * order of stages: BEGIN, one POPUP title, its BEGIN, MENUITEM lines up to the pop-up's END, then
 * the menu's END. StartsMenu recognizes the header and Start takes its id. AddLine then accepts
 * only the kind of line its stage allows and advances the stage, filling in the menu's title and
 * item list.
 */
#include "resources/compiler/MenuScript.h"

#include <optional>

#include "base/TextEncoding.h"

bool MenuScriptReader::StartsMenu(const std::vector<Token>& tokens) {
    return tokens.size() == 2 && !tokens[0].quoted && tokens[1].Is("MENU");
}

bool MenuScriptReader::Start(const std::vector<Token>& tokens, std::string& problem) {
    std::optional<unsigned long> number = ParseNumber(tokens[0].text);
    if (!number || *number == 0 || *number > 0xFFFF) {
        problem = "expected: number MENU (a menu is named by a number from 1 to 65535)";
        return false;
    }
    id = static_cast<std::uint16_t>(*number);
    return true;
}

bool MenuScriptReader::AddLine(const std::vector<Token>& tokens, std::string& problem) {
    const bool begin = tokens.size() == 1 && tokens[0].Is("BEGIN");
    const bool end = tokens.size() == 1 && tokens[0].Is("END");
    switch (stage) {
        case Stage::Begin:
        case Stage::PopupBegin:
            if (!begin) {
                problem = "BEGIN expected";
                return false;
            }
            // One case serves both BEGIN lines; the stage it leaves decides whether the title or
            // the items come next.
            stage = stage == Stage::Begin ? Stage::Popup : Stage::Items;
            return true;
        case Stage::Popup: {
            std::optional<std::u16string> title =
                tokens.size() == 2 && tokens[0].Is("POPUP") && tokens[1].quoted
                    ? Utf8ToUtf16(tokens[1].text)
                    : std::nullopt;
            if (!title) {
                problem = "expected: POPUP \"title\" (one pop-up per menu)";
                return false;
            }
            menu.popup = std::move(*title);
            stage = Stage::PopupBegin;
            return true;
        }
        case Stage::Items: {
            if (end) {
                stage = Stage::End;
                return true;
            }
            if (tokens.size() == 2 && tokens[0].Is("MENUITEM") && tokens[1].Is("SEPARATOR")) {
                // A separator is stored as a default-constructed item.
                menu.items.push_back(MenuTemplateItem{});
                return true;
            }
            // Only the exact form MENUITEM "text", number is accepted, with the comma as its own
            // token. The text is converted only after the number parses.
            std::optional<unsigned long> command = tokens.size() == 4 && tokens[0].Is("MENUITEM") &&
                                                           tokens[1].quoted && tokens[2].Is(",") &&
                                                           !tokens[3].quoted
                                                       ? ParseNumber(tokens[3].text)
                                                       : std::nullopt;
            std::optional<std::u16string> text =
                command ? Utf8ToUtf16(tokens[1].text) : std::nullopt;
            if (!command || *command == 0 || *command > 0xFFFF || !text) {
                problem =
                    "expected: MENUITEM \"text\", command (1 to 65535), or MENUITEM SEPARATOR";
                return false;
            }
            menu.items.push_back(MenuTemplateItem{static_cast<std::uint16_t>(*command), *text});
            return true;
        }
        case Stage::End:
            // After the items' END, a second END must close the menu itself.
            if (!end) {
                problem = "END of the menu expected";
                return false;
            }
            stage = Stage::Finished;
            return true;
        case Stage::Finished:
            break;
    }
    // Reached only from Finished, so any further line is refused.
    problem = "menu already ended";
    return false;
}
