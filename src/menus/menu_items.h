// The text rules of a menu: how an item given to a menu becomes the line shown and the
// command it carries, the id a chosen line is dispatched by, the back-stack entry it
// leaves, the hot letter a key chooses it by, and the list's size in twips.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar::menus {

// An item as a menu builder hands it over. A plain item is shown exactly as written (names
// read from a file or a peer), so no "|" or leading ">" in it can change what it does;
// `record` tells the builder which of its records the line stands for.
struct MenuItemSpec {
    std::string text;
    bool plain = false;
    int record = 0;
    // A command given apart from the text: shown as the text, ", " and the key name, with
    // no grammar applied to the text.
    int16_t command = 0;
};

// An item whose text comes from data: shown as it is, standing for `record`.
inline MenuItemSpec PlainItem(std::string text, int record) {
    return {std::move(text), true, record, 0};
}
// An item that runs a command value, whatever its text holds.
inline MenuItemSpec CommandItem(std::string text, int16_t command) {
    return {std::move(text), true, 0, command};
}

// One line of the menu on show.
struct MenuLine {
    std::string shown;
    int16_t value = 0; // the command value it runs; 0: it goes to the menu's handlers
    int record = 0;
};

// The name of the key bound to a command value ("Control-F2"); empty when none.
using CommandKeyName = std::function<std::string(int16_t value)>;

// The grammar of an item: a leading ">" hides itself and the next character; text after
// the first "|" with a non-zero numeric value makes a command item shown as the text
// before it, ", " and the bound key's name. A value that is 0 or not a number still
// shows the ", " and key name but carries no command.
MenuLine ApplyItemGrammar(const MenuItemSpec& item, const CommandKeyName& keyName);

// The id a selection is dispatched by: the upper-cased menu name, "//" and the item's
// first two characters; a text without "//" gives its first three characters.
std::string MenuId(std::string_view selection);

// The back-stack entry of a chosen line: "MENU//HELP##2".
std::string MenuHistoryEntry(std::string_view menuName, std::string_view shown, int index);

// The line a key's hot letter chooses: the letter or digit the key types (HotLetterOfKey),
// against each line's letter (the one character in "(x)", else the first character).
// nullopt for a key that types none, and when no line or more than one line has that letter.
std::optional<int> HotLetterLine(const std::vector<MenuLine>& lines, int16_t keyCode,
                                 int16_t modifiers);
char HotLetterOf(std::string_view shown);

// Where the list box goes, in twips; a dimension that does not fit in 16 bits is left as
// it was (nullopt).
struct MenuGeometry {
    std::optional<int16_t> width;
    std::optional<int16_t> left;
    std::optional<int16_t> height;
};
MenuGeometry ComputeMenuGeometry(size_t longestShown, size_t itemCount, int windowWidth);

// Length in characters of a text shown to the player (UTF-8 counted by characters).
size_t ShownLength(std::string_view text);

} // namespace vellumar::menus
