// The memory menus: the remembered places and tracked units listed by speech. Digit
// memories run the matching key's command; named memories are handled here (go to one,
// delete it, or set the selected unit's path to it).
#include <algorithm>

#include "audio/cues.h"
#include "menus/menu_families.h"
#include "movement/path_orders.h"
#include "world/cursor.h"
#include "world/game.h"
#include "world/unit_naming.h"

namespace vellumar::menus {
namespace {

// Slot 0 is not used. Slots 1 to 10 are the digit memories 0 to 9, and named memories start at
// slot 11.
constexpr int kDigitSlots = 10;
constexpr int kFirstNamedSlot = 11;
// In DirectionMenuMode this value makes the recall and path lists leave out the digit memories.
constexpr int16_t kNamedListsOnly = 999;
// The slot is added to the base, not the digit: slot 4, shown as (3), gives 51 here and 1051, 2051
// and 3051 with the next three.
constexpr int16_t kGoToDigit = 47;     // + slot: go to digit memory slot - 1
constexpr int16_t kSaveToDigit = 1047; // + slot
constexpr int16_t kPathToDigit = 2047; // + slot
constexpr int16_t kTrackInDigit = 3047;
constexpr int16_t kSaveNamed = 1192;
constexpr int16_t kTrackNamed = 3192;

// The sign of X tells what a slot holds: above 0 it is a cell at X, Y; below 0 a tracked unit
// numbered -X with its serial number in Y; 0 means empty.
std::vector<SavedPlace>& Slots(Game& game) {
    return game.Places.SavedPlaces;
}

// The slots in use: at least the ten digit memories, never past the table.
int SlotCount(const Game& game) {
    // The last index is one less than the size. With 21 entries, a SavedPlaceCount of 13 gives 13
    // and one of 4 gives 10; with 8 entries the answer is 7. An empty table gives -1, so the loops
    // from 1 do not run.
    const int table = static_cast<int>(game.Places.SavedPlaces.size()) - 1;
    return std::min(table, std::max<int>(kDigitSlots, game.Places.SavedPlaceCount));
}

std::string Digit(int slot) {
    return std::to_string(slot - 1);
}

bool OwnUnit(const Game& game, int16_t unit) {
    return game.Units.IsUnit(unit) &&
           game.Units.Owner[static_cast<size_t>(unit)] == game.LocalPlayer;
}

int16_t CursorUnit(const Game& game) {
    if (!game.Map.OnMap(game.MapCursor.x, game.MapCursor.y)) return 0;
    return game.Map.At(game.MapCursor).TopUnit;
}

// A tracked unit that still is the unit that was tracked.
bool TrackedUnitLives(const Game& game, const SavedPlace& slot) {
    // Meant for slots with X below 0. With X -42 and Y 7, unit 42 must exist and still carry
    // serial number 7; the number alone would also match a later unit in the same place.
    const int16_t unit = static_cast<int16_t>(-slot.X);
    return game.Units.IsUnit(unit) && game.Units.SerialNumber[static_cast<size_t>(unit)] == slot.Y;
}

// The new place is set first and then clamped, with the old one handed over.
void MoveCursorTo(Game& game, CellCoord target) {
    const CellCoord before = game.MapCursor;
    game.MapCursor = target;
    ClampCursor(game, before.x, before.y);
}

std::string CellText(int16_t x, int16_t y) {
    return std::to_string(x) + ", " + std::to_string(y);
}

// An empty list gives the error sound and sets up no menu.
void OpenOrRefuse(MenuSystem& menus, const std::vector<MenuItemSpec>& items,
                  std::string_view name) {
    if (items.empty()) return menus.PlayErrorSound();
    menus.SetupMenu(items, name, 0);
}

// Used by the recall and path lists; SaveMenu starts at slot 1 in either mode.
int FirstListedSlot(MenuSystem& menus) {
    return menus.State().DirectionMenuMode == kNamedListsOnly ? kFirstNamedSlot : 1;
}

void MemoryMenu(MenuSystem& menus, MenuCall&) {
    Game& game = menus.GameState();
    MenuState& state = menus.State();
    const std::vector<SavedPlace>& slots = Slots(game);
    const int count = SlotCount(game);
    bool anyUsed = false;
    bool anyCell = false;
    for (int k = 1; k <= count; ++k) {
        // Recall needs any filled slot, while a path needs a stored cell, since SetPathMenu leaves
        // tracked units out.
        anyUsed = anyUsed || slots[static_cast<size_t>(k)].X != 0;
        anyCell = anyCell || slots[static_cast<size_t>(k)].X >= 1;
    }
    menus.Say("Memory Menu", 0);
    std::vector<std::string> items;
    if (anyUsed) items.emplace_back("Recall Memory");
    items.emplace_back("Save Location to Memory");
    // Tracking and paths are offered by the unit under the cursor, even when another unit is
    // selected.
    if (OwnUnit(game, CursorUnit(game))) {
        items.emplace_back("Track unit with Memory");
        if (anyCell) items.emplace_back("Set Path to Location in Memory");
    }
    menus.SetupMenu(items, "MEMORY", 0);
    // Back to 0, so that lists opened from here show the digit memories too.
    state.DirectionMenuMode = 0;
    if (state.MenuDepth >= 0 && state.MenuDepth < kMenuHistorySlots)
        state.MenuHistory[static_cast<size_t>(state.MenuDepth)] = "COMMANDS//ME";
}

void RecallMenu(MenuSystem& menus, MenuCall&) {
    Game& game = menus.GameState();
    const std::vector<SavedPlace>& slots = Slots(game);
    std::vector<MenuItemSpec> items;
    for (int k = FirstListedSlot(menus); k <= SlotCount(game); ++k) {
        const SavedPlace& slot = slots[static_cast<size_t>(k)];
        // Only digit slots use this command, up to 57 for slot 10. Named lines carry the slot
        // number as their record instead.
        const auto goTo = static_cast<int16_t>(kGoToDigit + k);
        if (slot.X < 0) {
            const auto unit = static_cast<int16_t>(-slot.X);
            // Units that are gone or belong to another player are left out, so the list can end up
            // empty although MemoryMenu offered it; OpenOrRefuse then answers.
            if (!game.Units.IsValidSlot(unit) ||
                game.Units.Owner[static_cast<size_t>(unit)] != game.LocalPlayer)
                continue;
            const CellCoord at = game.Units.Position[static_cast<size_t>(unit)];
            if (k <= kDigitSlots)
                items.push_back(CommandItem(UnitNameForPlayer(game, unit, -1, 0) + " at " +
                                                CellText(at.x, at.y) + " (" + Digit(k) + ")",
                                            goTo));
            else
                items.push_back(PlainItem(slot.Name + " (tracked)", k));
        } else if (slot.X > 0) {
            if (k <= kDigitSlots)
                items.push_back(CommandItem(
                    "Location at " + CellText(slot.X, slot.Y) + " (" + Digit(k) + ")", goTo));
            else
                items.push_back(PlainItem(slot.Name, k));
        }
    }
    OpenOrRefuse(menus, items, "MEMORY2");
}

void TrackMenu(MenuSystem& menus, MenuCall&) {
    std::vector<MenuItemSpec> items;
    // All ten digits are offered whether filled or not, as commands 3048 to 3057.
    for (int k = 1; k <= kDigitSlots; ++k)
        items.push_back(
            CommandItem("Unit (" + Digit(k) + ")", static_cast<int16_t>(kTrackInDigit + k)));
    items.push_back(CommandItem("Save to Named Memory", kTrackNamed));
    menus.SetupMenu(items, "MEMORY2", 0);
}

void SaveMenu(MenuSystem& menus, MenuCall&) {
    Game& game = menus.GameState();
    std::vector<MenuItemSpec> items;
    for (int k = 1; k <= SlotCount(game); ++k) {
        if (k <= kDigitSlots)
            items.push_back(
                CommandItem("Location (" + Digit(k) + ")", static_cast<int16_t>(kSaveToDigit + k)));
        else
            items.push_back(PlainItem(Slots(game)[static_cast<size_t>(k)].Name, k));
    }
    items.push_back(CommandItem("Save to Named Memory", kSaveNamed));
    menus.SetupMenu(items, "MEMORY2", 0);
}

void SetPathMenu(MenuSystem& menus, MenuCall&) {
    Game& game = menus.GameState();
    std::vector<MenuItemSpec> items;
    for (int k = FirstListedSlot(menus); k <= SlotCount(game); ++k) {
        const SavedPlace& slot = Slots(game)[static_cast<size_t>(k)];
        // Leaves out empty slots and tracked units alike.
        if (slot.X <= 0) continue;
        if (k <= kDigitSlots)
            items.push_back(
                CommandItem("Location at " + CellText(slot.X, slot.Y) + " (" + Digit(k) + ")",
                            static_cast<int16_t>(kPathToDigit + k)));
        else
            items.push_back(PlainItem(slot.Name, k));
    }
    // The menu name decides what a named line does: MEMORY3 leads to PathToNamedMemory, MEMORY2 to
    // ChooseNamedMemory.
    OpenOrRefuse(menus, items, "MEMORY3");
}

// The named slot a chosen line stands for: its record, which a name read from a saved
// game cannot shift.
int ChosenNamedSlot(MenuSystem& menus, const MenuCall& call) {
    // Returns 0 for no line, a digit slot or a slot past the count. That can stand for "none"
    // because slot 0 holds no memory.
    if (!call.line) return 0;
    const int k = call.line->record;
    return k >= kFirstNamedSlot && k <= SlotCount(menus.GameState()) ? k : 0;
}

void ChooseNamedMemory(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    MenuState& state = menus.State();
    const int k = ChosenNamedSlot(menus, call);
    menus.CloseListBox();
    if (k == 0) return;
    SavedPlace& slot = Slots(game)[static_cast<size_t>(k)];
    if (state.MenuDeleteFlag != 0) {
        state.MenuDeleteFlag = 0;
        // Emptying X is the whole deletion. The entry stays in the table, so the slots after it
        // keep their numbers.
        slot.X = 0;
        return;
    }
    if (slot.X > 0) return MoveCursorTo(game, {slot.X, slot.Y});
    // X of 0 is tested first because it names neither a cell nor a unit.
    if (slot.X == 0 || !TrackedUnitLives(game, slot)) return PlayErrorSound(game);
    // The cursor goes to where the tracked unit stands now; the slot holds no position for it.
    MoveCursorTo(game, game.Units.Position[static_cast<size_t>(-slot.X)]);
}

void PathToNamedMemory(MenuSystem& menus, MenuCall& call) {
    Game& game = menus.GameState();
    const int k = ChosenNamedSlot(menus, call);
    if (k == 0) return;
    menus.State().DirectionMenuMode = 0;
    // The selected unit takes the path, and the cursor's unit only when none is selected. Either
    // must belong to the local player.
    const int16_t u = game.SelectedUnit != 0 ? game.SelectedUnit : CursorUnit(game);
    if (u == 0 || !OwnUnit(game, u)) return PlayErrorSound(game);
    game.OrderKeys.PathSettingUnit = u;
    const SavedPlace& slot = Slots(game)[static_cast<size_t>(k)];
    CellCoord target = game.MapCursor;
    if (slot.X > 0) target = {slot.X, slot.Y};
    if (slot.X < 0) {
        if (!TrackedUnitLives(game, slot)) return PlayErrorSound(game);
        target = game.Units.Position[static_cast<size_t>(-slot.X)];
    }
    // The cursor stands on the target while the path is set. Afterwards it goes to the unit,
    // whether or not the path was stored, and not back to where it was.
    game.MapCursor = target;
    const bool stored = SetUnitPath(game, u, target.x, target.y) != 0;
    if (stored)
        menus.Say(UnitNameForPlayer(game, u, -1, 0) + " path set to " +
                      CellText(target.x, target.y) + ".",
                  0);
    else
        menus.Say("Problem setting path.", 0);
    game.MapCursor = game.Units.Position[static_cast<size_t>(u)];
    // Movement is asked for at once only if the path was stored, AutoMove is on and the unit is
    // the selected one.
    if (stored && game.Movement.AutoMove != 0 && u == game.SelectedUnit)
        game.Movement.MovementTickRequested = -1;
}

} // namespace

// The MEMORY codes are the first two letters of MemoryMenu's labels in capitals, "Recall Memory"
// being MEMORY//RE, so labels and routes must change together.
std::vector<MenuRoute> MemoryMenuRoutes() {
    // Named memories are any text a player typed: their lines are answered whatever
    // characters follow the menu name.
    return {
        {"COMMANDS//ME", "", MemoryMenu},
        {"MEMORY//RE", "", RecallMenu},
        {"MEMORY//SA", "", SaveMenu},
        {"MEMORY//TR", "", TrackMenu},
        {"MEMORY//SE", "", SetPathMenu},
        {"MEMORY2//", "MEMORY2//\xFF\xFF", ChooseNamedMemory},
        {"MEMORY3//", "MEMORY3//\xFF\xFF", PathToNamedMemory},
    };
}

} // namespace vellumar::menus
