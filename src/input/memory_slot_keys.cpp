// The memory-slot keys: ten numbered places and any number of named ones, each a cell or
// a unit followed wherever it goes; the cursor jumps to a kept place, or a unit gets a
// path there.
#include <string>

#include "app/program.h"
#include "audio/cues.h"
#include "input/key_commands.h"
#include "input/location_history.h"
#include "input/order_key_common.h"
#include "movement/path_orders.h"
#include "reports/report_text.h"
#include "world/cursor.h"

namespace vellumar {
namespace {

constexpr int16_t kFirstDigit = 48;
constexpr int16_t kLastDigit = 57;
// No digit key reaches entry 0, and entries 1 to 10 belong to the digits, so the named ones start
// at 11.
constexpr int kFirstNamedEntry = 11;
constexpr int16_t kNamedListsOnly = 999;
constexpr int kCueVolume = -800;

std::vector<SavedPlace>& Entries(Game& game) {
    return game.Places.SavedPlaces;
}

// The entry of a digit key's command value (0 uses entry 1, 9 entry 10).
SavedPlace& DigitEntry(Game& game, int16_t value) {
    // Command 1050 gives 50 - 48 + 1 = entry 3, the place of digit 2. Callers must pass a
    // digit-row value, and the list must already reach entry 10.
    const int entry = value % 1000 - kFirstDigit + 1;
    return Entries(game)[static_cast<size_t>(entry)];
}

// The cell a kept entry names now: its cell, or the followed unit's cell while the slot
// still holds the unit that was kept.
std::optional<CellCoord> PlaceOf(const Game& game, const SavedPlace& entry) {
    // The sign of X tells the kinds apart: positive is a cell, 0 an empty entry, negative a unit.
    // X = -37 with Y = 5 means unit 37 as long as its serial number is 5.
    if (entry.X > 0) return CellCoord{entry.X, entry.Y};
    if (entry.X == 0) return std::nullopt;
    const int16_t unit = static_cast<int16_t>(-entry.X);
    if (!game.Units.IsUnit(unit) || game.Units.SerialNumber[static_cast<size_t>(unit)] != entry.Y)
        return std::nullopt;
    return game.Units.Position[static_cast<size_t>(unit)];
}

void Kept(Game& game) {
    SayText(game, "In Memory");
    PlaySuccessCue(game, kCueVolume);
}

void GoToEntry(Program& program, Game& game, int16_t value) {
    const CellCoord before = game.MapCursor;
    const std::optional<CellCoord> place = PlaceOf(game, DigitEntry(game, value));
    if (!place) {
        // The cursor stays; the player hears why, not only a sound.
        PlayErrorSound(game);
        return SayText(game, "No place kept");
    }
    game.MapCursor = *place;
    ClampCursor(game, before.x, before.y);
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
    // The history records MapCursor, so this must come after the move and the clamp.
    RememberLocation(game, program.Locations);
}

void KeepCell(Game& game, int16_t value) {
    SavedPlace& entry = DigitEntry(game, value);
    entry.X = game.MapCursor.x;
    entry.Y = game.MapCursor.y;
    Kept(game);
}

// Other players' units may be followed only while SeeAllUnits is on.
bool MayFollow(const Game& game, int16_t unit) {
    if (!game.Units.IsUnit(unit)) return false;
    return game.Units.Owner[static_cast<size_t>(unit)] == game.LocalPlayer ||
           game.Reports.SeeAllUnits != 0;
}

void Follow(SavedPlace& entry, const Game& game, int16_t unit) {
    entry.X = static_cast<int16_t>(-unit);
    entry.Y = game.Units.SerialNumber[static_cast<size_t>(unit)];
}

void FollowUnit(Game& game, int16_t value) {
    const int16_t unit = SelectedOrShownUnit(game);
    if (!MayFollow(game, unit)) return PlayErrorSound(game);
    Follow(DigitEntry(game, value), game, unit);
    Kept(game);
}

void PathToEntry(Game& game, int16_t value) {
    const int16_t unit = SelectedOrShownUnit(game);
    if (!IsOwnUnit(game, unit)) return PlayErrorSound(game);
    game.OrderKeys.PathSettingUnit = unit;
    const std::optional<CellCoord> place = PlaceOf(game, DigitEntry(game, value));
    if (!place) return PlayErrorSound(game);
    // The cursor stands on the target only while the path is set; it ends on the unit whether or
    // not that succeeded.
    game.MapCursor = *place;
    const bool set = SetUnitPath(game, unit, place->x, place->y) != 0;
    if (set) {
        SayText(game, UnitName(game, unit) + " path set to " + std::to_string(place->x) + ", " +
                          std::to_string(place->y) + ".");
    } else {
        SayText(game, "Problem setting path.");
    }
    game.MapCursor = game.Units.Position[static_cast<size_t>(unit)];
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
    // While another unit is selected, the new path does not ask for a tick.
    if (set && (game.SelectedUnit == 0 || game.SelectedUnit == unit))
        RequestTickUnderAutoMove(game);
}

// The named entry of a name: the entry that has it (any letter case), else the first
// empty named entry, else a new one.
SavedPlace& NamedEntry(Game& game, const std::string& name) {
    std::vector<SavedPlace>& entries = Entries(game);
    int16_t& count = game.Places.SavedPlaceCount;
    if (count < kFirstNamedEntry - 1) count = kFirstNamedEntry - 1;
    // The stored count may run past the end of the list, so the smaller bound holds.
    const int last = std::min<int>(count, static_cast<int>(entries.size()) - 1);
    // All names are searched before an empty entry is taken, so a name kept further along is not
    // stored a second time.
    for (int i = kFirstNamedEntry; i <= last; ++i)
        if (EqualsNoCase(entries[static_cast<size_t>(i)].Name, name))
            return entries[static_cast<size_t>(i)];
    for (int i = kFirstNamedEntry; i <= last; ++i)
        if (entries[static_cast<size_t>(i)].X == 0) return entries[static_cast<size_t>(i)];
    // With only the digit entries present last is 10, so the new entry is 11 and the list grows to
    // 12 elements. Growing may move the elements, which makes references to entries taken earlier
    // invalid.
    count = static_cast<int16_t>(last + 1);
    if (entries.size() <= static_cast<size_t>(count))
        entries.resize(static_cast<size_t>(count) + 1);
    return entries[static_cast<size_t>(count)];
}

// Unlike the digit keys, following here takes the unit shown at the cursor, ignores the selection
// and accepts only an own unit, whatever SeeAllUnits says. The unit is checked before the name is
// asked for, and an empty name leaves the memory unchanged.
void KeepNamed(Game& game, bool followUnit) {
    const int16_t unit = UnitShownAtCursor(game);
    if (followUnit && !IsOwnUnit(game, unit)) return PlayErrorSound(game);
    const std::string name = game.services.InputBox2("Memory name:", "Enter Name", "", "");
    if (name.empty()) return;
    SavedPlace& entry = NamedEntry(game, name);
    entry.Name = name;
    if (followUnit) {
        Follow(entry, game, unit);
        return Kept(game);
    }
    entry.X = game.MapCursor.x;
    entry.Y = game.MapCursor.y;
    Kept(game);
}

bool InDigitRow(int16_t value, int16_t base) {
    return value >= base + kFirstDigit && value <= base + kLastDigit;
}

} // namespace

// The thousands pick the action and the rest the digit: 2051 sets a path to entry 4. The menu
// branch sets mode before the menu opens, keeping a named place leaves it alone, and other values
// reset it to 0, even those that match no row.
void RunMemorySlotKey(Program& program, Game& game, int16_t value) {
    int16_t& mode = program.Menus.DirectionMenuMode;
    if (value == 192 || value == 2192) {
        mode = kNamedListsOnly;
        return MenuRoutine(program, value == 192 ? "MEMORY//RE" : "MEMORY//SE", 1);
    }
    if (value == 1192 || value == 3192) return KeepNamed(game, value == 3192);
    mode = 0;
    if (InDigitRow(value, 0)) return GoToEntry(program, game, value);
    if (InDigitRow(value, 1000)) return KeepCell(game, value);
    if (InDigitRow(value, 2000)) return PathToEntry(game, value);
    if (InDigitRow(value, 3000)) return FollowUnit(game, value);
}

} // namespace vellumar
