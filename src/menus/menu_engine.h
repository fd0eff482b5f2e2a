// The menu engine: every menu of the program is a list of lines with a name, shown in one
// list box. Keys move through it (each line spoken), activate a line, go back a level or
// close it; an activated line runs its command as a key press or is dispatched by its
// menu id to the handler that builds the next menu or acts.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "input/key_map.h"
#include "menus/menu_hooks.h"
#include "menus/menu_items.h"
#include "menus/menu_state.h"
#include "menus/menu_view.h"

namespace vellumar {
struct Game;
}

namespace vellumar::menus {

class MenuSystem;

// One dispatch through MenuRoutine. A handler that passes on sets passTo.
struct MenuCall {
    std::string selection;
    int16_t itemSelected = 0;
    std::string id;
    std::optional<MenuLine> line; // the activated line, when a line was activated
    std::optional<std::string> passTo;
};

// A handled id, or a range lo..hi of ids in ordinal comparison.
struct MenuRoute {
    std::string lo;
    std::string hi;
    std::function<void(MenuSystem&, MenuCall&)> handler;
};

// Game key codes the engine acts on.
enum MenuKey : int16_t {
    kMenuKeyBackspace = 8,
    kMenuKeyEnter = 13,
    kMenuKeyShift = 16,
    kMenuKeyControl = 17,
    kMenuKeyAlt = 18,
    kMenuKeyEscape = 27,
    kMenuKeySpace = 32,
    kMenuKeyLeft = 37,
    kMenuKeyUp = 38,
    kMenuKeyRight = 39,
    kMenuKeyDown = 40,
    kMenuKeyDelete = 46,
    kMenuKeyF1 = 112,
    kMenuKeyF4 = 115,
};

inline constexpr int16_t kShiftAlt = 4;

class MenuSystem {
  public:
    MenuSystem(MenuState& state, Game& game, KeyMapTable& keys, MenuView& view, MenuHooks hooks);

    MenuState& State() { return state_; }
    Game& GameState() { return game_; }
    KeyMapTable& Keys() { return keys_; }
    MenuView& View() { return view_; }
    MenuHooks& Hooks() { return hooks_; }
    const std::vector<MenuLine>& Lines() const { return lines_; }
    bool IsOpen() const { return open_; }

    // Handlers are tried in the order they were added.
    void AddRoutes(std::vector<MenuRoute> routes);

    // Fills the list with the items and shows it, selecting line `index`.
    void SetupMenu(const std::vector<MenuItemSpec>& items, std::string_view name, int index);
    void SetupMenu(const std::vector<std::string>& items, std::string_view name, int index);
    // The string-list form: slots 1..maxString of `slots` (slot 0 unused); a maxString below
    // 1 (not 0) shows the list empty and changes nothing else.
    void SetupMenuSlots(const std::vector<std::string>& slots, int16_t maxString,
                        std::string_view name, int index);
    void OpenListBox();
    void CloseListBox();
    // Outside a game in play there is nothing behind the menus: they cannot be closed, and
    // an item that fails leaves its menu open.
    void SetPreGameLock();
    // Hides the list without emptying it, and shows it again.
    void HideListBox();
    // A menu closed over the map: the player hears where on the map he is back.
    void SayPlaceBehind();
    void ShowListBox();
    // Shows the list again after a screen over it closed, and says the line the player is
    // back on.
    void ReturnToListBox();

    // The list's event handlers. KeyDown changes keyCode and shift as the list must then
    // see them (0 where the engine took the key).
    void ListMenuClick();
    void ListMenuKeyDown(int16_t& keyCode, int16_t& shift);
    void ListMenuDblClick();

    // Dispatches a selection by its id; an id nobody handles does nothing.
    void MenuRoutine(std::string_view selection, int16_t itemSelected);
    // Opens a root menu at the given level. An id nobody handles is announced and changes
    // nothing (the menu on show stays). False then.
    bool OpenRootMenu(std::string_view id, int16_t depth);
    bool IsHandled(std::string_view id) const;
    // Every handled id or range, in the order they are tried.
    const std::vector<MenuRoute>& Routes() const { return routes_; }

    // Speaks through the game's speech entry point.
    void Say(std::string_view text, int16_t flags);
    void PlayErrorSound();

    // The name of the key bound to a command value.
    std::string CommandKeyName(int16_t value) const;
    // The menus' answer to a screen another part of the program has not provided.
    void NotAvailable();

  private:
    // Up on the first line or Down on the last, without modifiers.
    bool AtEdge(int16_t keyCode, int16_t shift) const;
    void Push();
    void Back();
    // The line of the menu at level - 1 that led to `level`, as its history entry keeps it.
    std::optional<int> LineLeftFrom(int level) const;
    void Activate(std::optional<MenuLine> line, int index);
    void Dispatch(MenuCall& call);
    void PassKeyOn(int16_t keyCode);
    const MenuRoute* FindRoute(std::string_view id) const;

    MenuState& state_;
    Game& game_;
    KeyMapTable& keys_;
    MenuView& view_;
    MenuHooks hooks_;
    std::vector<MenuRoute> routes_;
    std::vector<MenuLine> lines_;
    bool open_ = false;
    // While Back builds a menu again: the line it opens on.
    std::optional<int> returnLine_;
};

// The spoken answer when a menu or screen cannot be opened.
inline constexpr std::string_view kMenuNotAvailable = "That menu is not available.";

// Adds every menu family of the program that this folder builds.
void AddStandardMenus(MenuSystem& menus);

} // namespace vellumar::menus
