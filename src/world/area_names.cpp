/*
 * Names areas and single cells of the map out of one table of parallel lists, in which slot 0
 * stands for no name. An area's name hangs on an anchor cell: lookups compare the area number
 * under the anchor with that of the cell asked about, so the table itself stores no area numbers.
 * A cell's own name has an anchor with x 0 and is reached through the cell's AreaNameIndex
 * instead. AreaNameAt collects an area's names and then returns one, asks the player, or has a new
 * one made and stored through SetAreaName. KeepTableShape has to run before slots are read or
 * added.
 */
#include "world/area_names.h"

#include <cctype>
#include <string_view>
#include <vector>

#include "audio/cues.h"
#include "movement/status_flags.h"
#include "world/regions.h"
#include "world/unit_naming.h"

namespace vellumar {

namespace {

constexpr int16_t kFreeAnchorRow = 101; // the anchor row every free slot passed gets
// Set in SyncPending by RenameUnit when a unit of the local player has been given a name.
constexpr int16_t kNameSyncBit = 0x40;
// Limits the names put into one pick list; AreaNameAt overwrites the last entry once this many are
// collected.
constexpr size_t kMaxOfferedNames = 10;

// Strips spaces only, not tabs. For "  Ab " the first other character is at 2 and the last at 3,
// so 3 - 2 + 1 = 2 characters are kept; a text of spaces alone gives "".
std::string Trim(std::string_view text) {
    const auto first = text.find_first_not_of(' ');
    if (first == std::string_view::npos) return {};
    return std::string(text.substr(first, text.find_last_not_of(' ') - first + 1));
}

// When this holds, AreaNameAt and NameAreaAtCursor compare areas by numbering 0 instead of the
// local player's own numbering.
bool TrueMapNames(const Game& game) {
    return game.MapRules.SeeAllTerrain != 0 || game.BuiltMapGame != 0;
}

// The area number of a cell as `player` numbers it; 0 for a cell outside the grid (an
// anchor loaded from a file may lie anywhere).
int16_t AreaOf(const Game& game, CellCoord cell, int16_t player) {
    const MapCell* mapCell = game.Map.Find(cell.x, cell.y);
    return mapCell && IsPlayerIndex(player) ? mapCell->AreaNumber[player] : 0;
}

// The local player knows the cell: it is charted and lies in one of his areas.
bool LocalPlayerKnowsCell(const Game& game, int16_t x, int16_t y) {
    if (!game.Map.OnMap(x, y) || !IsPlayerIndex(game.LocalPlayer)) return false;
    const MapCell& cell = game.Map.At(x, y);
    return cell.AreaNumber[game.LocalPlayer] != 0 && cell.Charted[game.LocalPlayer] != 0;
}

// The new count is also the new slot's index, which holds only while each list has AreaNameCount +
// 1 entries: with 3 names the lists have 4 entries and the new slot is 4. Callers therefore run
// KeepTableShape first.
int16_t AddSlot(AreaNameTable& table) {
    ++table.AreaNameCount;
    table.AreaNames.emplace_back();
    table.AreaNameAnchor.emplace_back();
    table.AreaNameSettled.push_back(0);
    return table.AreaNameCount;
}

// Keeps the three lists at 0..AreaNameCount whatever a loader left in them.
void KeepTableShape(AreaNameTable& table) {
    // A count below -1 would turn into an enormous size in the unsigned conversion below, and -1
    // would remove slot 0.
    if (table.AreaNameCount < 0) table.AreaNameCount = 0;
    const size_t size = static_cast<size_t>(table.AreaNameCount) + 1;
    table.AreaNames.resize(size);
    table.AreaNameAnchor.resize(size);
    table.AreaNameSettled.resize(size);
}

// An anchor x of 0 is what marks a slot as naming no area, so y may keep its old value.
void FreeSlot(AreaNameTable& table, int16_t slot) {
    table.AreaNames[slot].clear();
    table.AreaNameSettled[slot] = 0;
    table.AreaNameAnchor[slot].x = 0;
}

std::string WordFor(const Game& game, int16_t x, int16_t y) {
    // A cell outside the grid counts as water.
    const bool land = game.Map.InGrid(x, y) && game.Map.At(x, y).Land != 0;
    return land ? game.Rules.General.LandName : game.Rules.General.WaterName;
}

// The name of the cell itself (a cell name), empty when it has none.
std::string CellOwnName(const Game& game, int16_t x, int16_t y) {
    // The cell must be on the map, which AreaNameAt has tested before it calls this. An index of 0
    // or one beyond the list yields no name.
    const int16_t index = game.Map.At(x, y).AreaNameIndex;
    const auto& names = game.UnitsOnMap.Areas.AreaNames;
    return index > 0 && index < static_cast<int>(names.size()) ? names[index] : std::string();
}

// Several names for one area: the player keeps one; the others go. "" when Cancel
// removed them all.
std::string SettleSeveralNames(Game& game, int16_t x, int16_t y,
                               const std::vector<std::string>& offered) {
    // While moves are locked the player is not asked; the table stays as it is, so the choice
    // comes up again at a later lookup.
    if (game.Movement.MoveLock != 0) return offered.front();
    const auto& general = game.Rules.General;
    std::string spec = "p:The " + general.LandName + "  or " + general.WaterName +
                       " has been given more than one name. Please select one.";
    for (const std::string& name : offered)
        spec += "|" + name;
    const std::string answer = game.services.picklist(spec, 0, "X");
    // The answer "X" also leaves all the names in place and uses the first one for this call only.
    if (answer == "X") return offered.front();

    auto& table = game.UnitsOnMap.Areas;
    const int16_t area = AreaOf(game, {x, y}, game.LocalPlayer);
    std::string result;
    bool kept = false;
    for (int16_t s = 1; s <= table.AreaNameCount; ++s) {
        const CellCoord anchor = table.AreaNameAnchor[s];
        if (anchor.x <= 0 || AreaOf(game, anchor, game.LocalPlayer) != area) continue;
        if (!kept) {
            // An empty answer is stored like any other. The slot then counts as free, and the next
            // AreaNameAt resets its anchor and its mark.
            table.AreaNames[s] = answer;
            table.AreaNameSettled[s] = -1;
            result = answer;
            kept = true;
        } else {
            FreeSlot(table, s);
        }
    }
    return result;
}

// PromptAreaName with the name to propose; an empty proposal draws one.
std::string MakeAreaName(Game& game, int16_t x, int16_t y, int16_t& provisional,
                         const std::string& proposal) {
    // The builder names areas with its own command; a key it hands to the game's keys
    // (a cursor move) must not ask either, so a map open in it counts as its keyboard.
    if (game.MapBuilderActive != 0 || game.MapBuilderMode != 0 || game.Movement.MoveLock != 0)
        return {};
    if (!game.Map.OnMap(x, y)) return {};
    if (game.MapRules.SeeAllTerrain == 0 && !LocalPlayerKnowsCell(game, x, y)) return {};
    const std::string word = WordFor(game, x, y);
    std::string name;
    const int16_t method = game.Options.AreaNamingMethod();
    if (method == kNamingGeneric) {
        // With provisional cleared, SetAreaName marks the plain word as settled, so AreaNameAt
        // does not ask about it later.
        provisional = 0;
        name = word;
    } else {
        // A proposal is taken whole because it already carries its word; only a freshly drawn name
        // gets the word appended.
        name = proposal.empty() ? RandomGeneratedName(game) + " " + word : proposal;
        if (method == kNamingPrompted && provisional == 0) {
            const std::string answer = game.services.InputBox2(
                "Please enter a name for the " + word + " " + ":", "Enter Name", name, "");
            // An answer of spaces alone keeps the proposed name. Any other answer is used
            // untrimmed.
            if (!Trim(answer).empty()) name = answer;
            PlaySuccessCue(game, -800);
        }
    }
    SetAreaName(game, name, x, y, provisional);
    return name;
}

} // namespace

std::string AreaNameAt(Game& game, int16_t x, int16_t y, int16_t& noPrompt) {
    if (!game.Map.OnMap(x, y)) return {};
    const bool seeAll = game.MapRules.SeeAllTerrain != 0;
    if (!seeAll) {
        // Has to come before the test below, which reads the player's area numbers.
        NumberMapAreas(game, game.LocalPlayer);
        if (!LocalPlayerKnowsCell(game, x, y)) return {};
    }
    auto& table = game.UnitsOnMap.Areas;
    KeepTableShape(table);
    const bool trueMap = TrueMapNames(game);
    const int16_t numbering = trueMap ? 0 : game.LocalPlayer;
    const int16_t area = AreaOf(game, {x, y}, numbering);

    std::vector<std::string> offered;
    int candidates = 0;
    int16_t settled = 0;
    for (int16_t s = 1; s <= table.AreaNameCount; ++s) {
        // An empty name means a free slot. Clearing its anchor makes the anchor test below pass
        // over it.
        if (table.AreaNames[s].empty()) {
            table.AreaNameAnchor[s].x = 0;
            table.AreaNameSettled[s] = 0;
        }
        const CellCoord anchor = table.AreaNameAnchor[s];
        if (anchor.x <= 0 || AreaOf(game, anchor, numbering) != area) continue;
        ++candidates;
        // The list stops at ten while candidates counts on: with twelve names the tenth entry is
        // overwritten twice and ends as the twelfth name.
        if (offered.size() < kMaxOfferedNames)
            offered.push_back(table.AreaNames[s]);
        else
            offered.back() = table.AreaNames[s];
        // Holds the mark of the last match, which is enough because it is read only when there is
        // exactly one.
        settled = table.AreaNameSettled[s];
    }
    if (candidates == 1) {
        // A settled name is final here, and a provisional one is accepted as it stands when the
        // caller wants no question.
        if (noPrompt != 0 || settled != 0) return offered.front();
        // The provisional name has been heard already (a city's naming question says it):
        // it is the name proposed, so that one land keeps one name.
        int16_t ask = 0;
        // Passing a separate zero leaves the caller's noPrompt untouched and makes SetAreaName
        // settle the name this time.
        return MakeAreaName(game, x, y, ask, offered.front());
    }
    if (candidates == 0) {
        // A name the map builder gave the cell's part of the area is its name: asking for
        // another would give the area two.
        if (std::string own = CellOwnName(game, x, y); !own.empty()) return own;
        // The caller's variable is passed on by reference, so the Generic method sets it to 0 for
        // the caller as well.
        return PromptAreaName(game, x, y, noPrompt);
    }
    return SettleSeveralNames(game, x, y, offered);
}

std::string PromptAreaName(Game& game, int16_t x, int16_t y, int16_t& provisional) {
    return MakeAreaName(game, x, y, provisional, {});
}

void SetAreaName(Game& game, const std::string& text, int16_t x, int16_t y, int16_t provisional) {
    if (text.empty() || !game.Map.OnMap(x, y)) return;
    const int16_t numbering = game.MapRules.SeeAllTerrain != 0 ? 0 : game.LocalPlayer;
    const int16_t area = AreaOf(game, {x, y}, numbering);
    // Area 0 means the cell belongs to no area; storing a name there would tie it to nothing.
    if (area == 0) return;
    auto& table = game.UnitsOnMap.Areas;
    KeepTableShape(table);
    int16_t chosen = 0;
    // One pass both removes the area's old names and picks the slot to write. A slot that named
    // the area replaces an earlier free choice: with slot 2 free and slot 5 naming this area,
    // chosen goes from 2 to 5.
    for (int16_t s = 1; s <= table.AreaNameCount; ++s) {
        if (!table.AreaNames[s].empty()) {
            const CellCoord anchor = table.AreaNameAnchor[s];
            // Named slots without an anchor hold cells' own names and must survive the naming of
            // an area.
            if (anchor.x < 1) continue;
            const int16_t other = AreaOf(game, anchor, numbering);
            // A name whose anchor has area number 0 in this numbering is freed along with this
            // area's own names.
            if (other != area && other != 0) continue;
            FreeSlot(table, s);
            table.AreaNameAnchor[s] = {};
            chosen = s;
        } else {
            table.AreaNameAnchor[s] = {0, kFreeAnchorRow};
            table.AreaNameSettled[s] = 0;
            if (chosen == 0) chosen = s;
        }
    }
    if (chosen == 0) chosen = AddSlot(table);
    table.AreaNames[chosen] = text;
    table.AreaNameAnchor[chosen] = {x, y};
    // Nothing to do for a provisional name: a freed, free or added slot already has the mark 0.
    if (provisional == 0) table.AreaNameSettled[chosen] = -1;
}

// Runs in three passes: reset the empty slots, note which slots cells refer to, then free the
// named slots that neither a cell nor an anchor holds. The caller must write the returned slot
// into a cell before the next call, or that call finds it unused and frees it.
int16_t FindOrAddAreaName(Game& game, const std::string& text) {
    if (text.empty()) return 0;
    auto& table = game.UnitsOnMap.Areas;
    KeepTableShape(table);
    int16_t candidate = 0;
    for (int16_t s = 1; s <= table.AreaNameCount; ++s) {
        if (!table.AreaNames[s].empty()) continue;
        table.AreaNameAnchor[s] = {0, kFreeAnchorRow};
        table.AreaNameSettled[s] = 0;
        if (candidate == 0) candidate = s;
    }
    std::vector<bool> usedByCell(static_cast<size_t>(table.AreaNameCount) + 1, false);
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x) {
            int16_t& index = game.Map.At(x, y).AreaNameIndex;
            // Stale indices are cleared before a slot is reused. A cell still pointing at an empty
            // slot would otherwise take on whatever name is written there next.
            if (index < 0 || index > table.AreaNameCount ||
                (index > 0 && table.AreaNames[index].empty()))
                index = 0;
            if (index > 0) usedByCell[index] = true;
        }
    int16_t sameText = 0;
    for (int16_t s = 1; s <= table.AreaNameCount; ++s) {
        if (usedByCell[s] || table.AreaNameAnchor[s].x != 0) {
            // Only a slot that cells already use is shared; an area with the same text but no cell
            // keeps its slot to itself.
            if (usedByCell[s] && table.AreaNames[s] == text) sameText = s;
            continue;
        }
        table.AreaNames[s].clear();
        table.AreaNameAnchor[s].y = kFreeAnchorRow;
        table.AreaNameSettled[s] = 0;
        if (candidate == 0) candidate = s;
    }
    // Sharing an existing slot wins over filling a free one, so cells with equal names use one
    // entry.
    if (sameText != 0) candidate = sameText;
    if (candidate == 0) candidate = AddSlot(table);
    table.AreaNames[candidate] = text;
    // The zero anchor keeps this name out of the area lookups.
    table.AreaNameAnchor[candidate] = {};
    table.AreaNameSettled[candidate] = -1;
    return candidate;
}

namespace {

void NameAreaAtCursor(Game& game, const std::string& word) {
    const CellCoord cursor = game.MapCursor;
    int16_t area;
    int16_t numbering = 0;
    if (TrueMapNames(game)) {
        area = AreaOf(game, cursor, 0);
    } else {
        NumberMapAreas(game, game.LocalPlayer);
        numbering = game.LocalPlayer;
        area = AreaOf(game, cursor, numbering);
    }
    auto& table = game.UnitsOnMap.Areas;
    KeepTableShape(table);
    int16_t slot = 0;
    for (int16_t s = 1; s <= table.AreaNameCount; ++s) {
        const CellCoord anchor = table.AreaNameAnchor[s];
        // There is no early exit, so with several names for the area the last slot is the one
        // renamed.
        if (anchor.x > 0 && AreaOf(game, anchor, numbering) == area) slot = s;
    }
    // The slot is added before the question, since its generated name is the text proposed in the
    // input box.
    if (slot == 0) {
        slot = AddSlot(table);
        const bool land = game.Map.InGrid(cursor.x, cursor.y) && game.Map.At(cursor).Land != 0;
        table.AreaNames[slot] = RandomGeneratedName(game) + (land ? "" : " Sea");
    }
    const std::string answer = game.services.InputBox2("Name this " + word + ":", "Enter Name",
                                                       table.AreaNames[slot], "X");
    if (answer == "X") return;
    // An empty answer accepts the proposed name, which is settled below just like a typed one.
    if (!answer.empty()) table.AreaNames[slot] = answer;
    table.AreaNameSettled[slot] = -1;
    // The anchor moves to the cursor, which lies in the same area or gives a new slot its first
    // anchor.
    table.AreaNameAnchor[slot] = cursor;
    PlaySuccessCue(game, -800);
}

void NameCursorCell(Game& game) {
    const std::string answer =
        game.services.InputBox2("Enter the name for this cell:", "Enter Name", "", "");
    // An empty answer yields slot 0, and writing that into the cell removes its own name.
    const int16_t slot = FindOrAddAreaName(game, answer);
    if (MapCell* cell = game.Map.Find(game.MapCursor.x, game.MapCursor.y))
        cell->AreaNameIndex = slot;
    PlaySuccessCue(game, -800);
}

void ChangeNamingMethod(Game& game, int16_t unit) {
    auto& units = game.Units;
    const int16_t type = units.UnitType[unit];
    if (game.TypeOf(unit).CityType != 0) {
        const int16_t method = AskNamingMethod(game, type);
        // Cities share one naming method, kept among the options; kNamingUnset as an answer leaves
        // it unchanged.
        if (method != kNamingUnset) game.Options.NumericOptions[9] = method;
        return;
    }
    // TypeCounters is indexed by type below, so a type beyond its range stops here.
    if (type > kMaxUnitTypes) return;
    // The type's method is reset and the unit marked before ChooseUnitName is called, so it starts
    // with no method chosen for the type.
    game.TypeCounters[type].NamingMethod = kNamingUnset;
    units.Status[unit] |= NamePending;
    ChooseUnitName(game, unit);
}

void RenameUnit(Game& game, int16_t unit) {
    auto& units = game.Units;
    const std::string before = units.UnitName[unit];
    const std::string prompt = "Name " + game.TypeOf(unit).Name + ":";
    // An unnamed unit is asked again, but not by a program that is ending.
    do {
        // Taken anew in each round, because the answer overwrites the name and a blank one has to
        // be undone.
        const std::string remembered = units.UnitName[unit];
        units.UnitName[unit] = game.services.InputBox2(prompt, "Enter Name", remembered, "");
        if (Trim(units.UnitName[unit]).empty())
            units.UnitName[unit] = remembered;
        else if (units.Owner[unit] == game.LocalPlayer)
            units.SyncPending[unit] |= kNameSyncBit;
    } while (units.UnitName[unit].empty() && !game.services.Ending());
    // Compared with the name from before the first question, so confirming the old name plays no
    // cue.
    if (units.UnitName[unit] != before) PlaySuccessCue(game, -800);
}

} // namespace

void NameUnitOrCell(Game& game, int16_t command) {
    const CellCoord cursor = game.MapCursor;
    // A selected unit takes precedence over the cursor. The cell's top unit is used only where the
    // local player has charted, so the command does not give away units on unknown cells.
    int16_t unit = game.SelectedUnit;
    if (unit == 0 && game.Map.OnMap(cursor.x, cursor.y) && IsPlayerIndex(game.LocalPlayer) &&
        game.Map.At(cursor).Charted[game.LocalPlayer] != 0)
        unit = game.Map.At(cursor).TopUnit;
    if (!game.Units.IsUnit(unit)) unit = 0;

    if (unit == 0) {
        if (command == kNameCommand)
            NameAreaAtCursor(game, WordFor(game, cursor.x, cursor.y));
        else
            NameCursorCell(game);
        return;
    }
    if (command == kShiftNameCommand)
        ChangeNamingMethod(game, unit);
    else
        RenameUnit(game, unit);
}

} // namespace vellumar
