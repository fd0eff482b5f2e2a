// The search, note and quit keys: F3 finds units, cities and named places by a part of
// their name; Ctrl+N gives one of the player's units a note; Q asks about quitting.
#include <string>
#include <vector>

#include "app/program.h"
#include "audio/cues.h"
#include "dialogs/select_list.h"
#include "input/key_commands.h"
#include "input/location_history.h"
#include "input/order_key_common.h"
#include "reports/report_text.h"
#include "reports/unit_names.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int16_t kSearch = 114;
// The modifier bits stand in the thousands: Control is 2 and N is 78, which gives 2078.
constexpr int16_t kNote = 2078;
constexpr int16_t kQuit = 81;
constexpr int32_t kCellItemBase = 20000; // item values above this are cells
constexpr int kCueVolume = -800;
constexpr std::string_view kSearchCancelled = "Cancelled";

// Packs a cell into one item value: column 12, row 34 gives 20000 + 1200 + 34 = 21234. The row has
// only the last two digits, so values stay distinct for rows below 100. Unit rows carry the bare
// unit index, which has to stay below the base to be told apart.
int32_t CellItem(CellCoord cell) {
    return kCellItemBase + 100 * cell.x + cell.y;
}

// Filled by FindUnits and then FindPlaces. The rows add up, while the other fields are overwritten
// by each match and so describe the latest one.
struct SearchResult {
    std::vector<SelectListRow> rows;
    std::string lastSpoken; // the last line as said alone (a place without its suffix)
    CellCoord place;
    int16_t unit = 0;
};

void FindUnits(const Game& game, const std::string& text, SearchResult& found) {
    const UnitTable& units = game.Units;
    const bool seeAll = game.Reports.SeeAllUnits != 0;
    const int player = game.LocalPlayer;
    for (int16_t i = 1; i <= units.UnitCount; ++i) {
        if (units.UnitType[i] <= 0) continue;
        const bool foreign = units.Owner[i] != player;
        const CellCoord seen = units.LastSeenAt[i][player];
        // A foreign unit the player has never sighted is left out, so that a search does not
        // reveal that it exists.
        if (foreign && seen.x < 1 && !seeAll) continue;
        if (!ContainsNoCase(units.UnitName[i], text)) continue;
        const bool atLastSight = foreign && !seeAll;
        const CellCoord cell = atLastSight ? seen : units.Position[i];
        const std::string line =
            UnitNameForPlayer(game, i, -1, 0) + FormatAtCoordinates(cell, cell.x, cell.y);
        // A foreign unit found at its last sighting gets a cell item instead of its index, so the
        // row leads to where it was seen and not to the unit itself. Own units, and all units when
        // everything is visible, carry their index.
        found.rows.push_back({line, atLastSight ? CellItem(cell) : i, false});
        found.lastSpoken = line;
        found.unit = i;
        found.place = cell;
    }
}

// The first cell carrying the name's index, columns outermost; x 0 when none does.
CellCoord FirstNamedCell(const Game& game, int16_t name) {
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y)
            if (game.Map.At(x, y).AreaNameIndex == name) return {x, y};
    return {};
}

void FindPlaces(const Game& game, const std::string& text, SearchResult& found) {
    const AreaNameTable& areas = game.UnitsOnMap.Areas;
    for (int16_t k = 1; k <= areas.AreaNameCount; ++k) {
        const std::string& name = areas.AreaNames[static_cast<size_t>(k)];
        if (!ContainsNoCase(name, text)) continue;
        const CellCoord anchor = areas.AreaNameAnchor[static_cast<size_t>(k)];
        // A name with an anchor is placed there. Without one (x 0 or less) the map is searched for
        // a cell that carries the name's index.
        const bool geographic = anchor.x > 0;
        const CellCoord cell = geographic ? anchor : FirstNamedCell(game, k);
        // A name that no cell carries has no position to offer and is skipped.
        if (cell.x == 0) continue;
        const std::string place =
            name + " at " + std::to_string(cell.x) + ", " + std::to_string(cell.y);
        found.rows.push_back(
            {place + (geographic ? " (Geographic)" : " (named cell)"), CellItem(cell), false});
        found.lastSpoken = place;
        found.place = cell;
        if (geographic) found.unit = 0;
    }
}

void SearchCommand(Program& program, Game& game) {
    SelectListModel& select = game.Reports.UnitList.Select;
    const bool keepLines = select.StickyMode != 0 && select.IsOpen();
    // In sticky mode with the list open, the lines on show are copied and the new matches go after
    // them. Otherwise the box is closed before the question is asked, even if the player then
    // cancels.
    std::vector<SelectListRow> rows = keepLines ? select.Rows : std::vector<SelectListRow>{};
    if (!keepLines) CloseSelectBox(game);
    CommandKeyState& keys = program.KeyCommands;
    const std::string text =
        game.services.InputBox2("Search for:", "Search", keys.LastSearchText, "");
    // Nothing to look for (Escape, or an empty box): the player hears the search end, as a
    // file choice that is left says it.
    if (text.empty()) return SayText(game, kSearchCancelled);
    // Stored only after the empty check, so a cancelled search leaves the previous text to be
    // offered next time.
    keys.LastSearchText = text;
    SearchResult found;
    FindUnits(game, text, found);
    FindPlaces(game, text, found);
    rows.insert(rows.end(), found.rows.begin(), found.rows.end());
    if (rows.empty()) {
        PlayErrorSound(game);
        return SayText(game, "String not found.");
    }
    PlaySuccessCue(game, kCueVolume);
    if (rows.size() > 1) {
        // Cuts the per-line unit texts back to a single empty entry, so none from an earlier list
        // remain beside the new rows.
        game.Reports.UnitList.UnitListLineUnits.assign(1, std::string());
        return ShowSelectListRows(game, kListUnits, std::move(rows), 0);
    }
    SayText(game, found.lastSpoken);
    game.MapCursor = found.place;
    game.services.SetCursor(found.place.x, found.place.y);
    // Only an index above CityCount becomes the selected unit. With a CityCount of 40, unit 12
    // moves the cursor but leaves nothing selected.
    game.SelectedUnit = found.unit > game.Units.CityCount ? found.unit : int16_t{0};
    RememberLocation(game, program.Locations);
}

void UnitNoteCommand(Game& game) {
    const int16_t unit = SelectedOrShownUnit(game);
    // The ownership test has to come before the note is looked up, because the unit number is used
    // as an index there.
    if (!IsOwnUnit(game, unit)) return PlayErrorSound(game);
    std::string& note = game.Units.UnitNote[static_cast<size_t>(unit)];
    // A copy, since note is a reference that the next line overwrites, and the messages depend on
    // both texts.
    const std::string old = note;
    note = game.services.InputBox2("Note:", "Notes", old, "");
    if (old.empty() && !note.empty()) return SayText(game, "note added");
    if (!old.empty() && note.empty()) return SayText(game, "Note removed");
    // Reached when both texts are empty or both are filled. An unchanged note is passed over in
    // silence.
    if (note != old) SayText(game, "Note modified");
}

} // namespace

void RunSearchNotesQuitKey(Program& program, Game& game, int16_t value) {
    if (value == kSearch) return SearchCommand(program, game);
    if (value == kNote) return UnitNoteCommand(game);
    // Without a quit hook the key does nothing. Values other than these three are ignored as well.
    if (value == kQuit && program.Keyboard.Hooks.Quit) program.Keyboard.Hooks.Quit();
}

} // namespace vellumar
