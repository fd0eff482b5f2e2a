/*
 * Turns one half or one quarter of the map into a symmetrical whole. MirrorMap asks for the kind
 * of mirroring, copies the units and then the land and terrain to the reflected cells: column x
 * goes to width - x + 1 and row y to height - y + 1. The units come first because their pass can
 * still be refused, and a No there ends the command before any land has changed. Slots emptied on
 * the way stay as gaps until CompactUnitTable runs near the end.
 */
#include "mapbuilder/mirror.h"

#include <string>

#include "app/program.h"
#include "mapbuilder/builder_common.h"
#include "world/game.h"
#include "world/unit_creation.h"

namespace vellumar::mapbuilder {

namespace {

constexpr std::string_view kMirrorQuestion =
    "Would you like to mirror the map.  This is usually done after assigning land, terrain, "
    "cities, and sometimes units, but before naming and unit assignments.";
// MirrorMap tells the two choices apart by their first six characters, so rewording either one
// means changing that test too.
constexpr std::string_view kMirrorTypes =
    "p:Mirroring Type|From left to right (two-sided games)|From the top left quadrant (for "
    "four-sided multi-user games)";

// One copy of unit i for the owner at (x, y); unit i's cell shows unit i again afterwards.
void CopyUnit(Game& game, int16_t unit, int16_t owner, int x, int y) {
    auto& units = game.Units;
    const CellCoord home = units.Position[unit];
    CreateUnit(game, units.UnitType[unit], owner, static_cast<int16_t>(x), static_cast<int16_t>(y),
               0, -1);
    // On an odd width the middle column reflects onto itself (width 21: 21 - 11 + 1 = 11), so a
    // copy can land on the home cell; the original is put back on top last.
    if (game.Map.OnMap(home.x, home.y)) game.Map.At(home).TopUnit = unit;
}

// The question before the first unit outside the kept part is deleted; false ends the
// command.
bool ConfirmDeletion(Game& game, bool& asked, std::string_view before, CellCoord at,
                     std::string_view after, std::string_view heading) {
    // The flag lives in the caller's loop, so one Yes covers all later deletions of the same
    // command.
    if (asked) return true;
    asked = true;
    const std::string text = std::string(before) + std::to_string(at.x) + ", " +
                             std::to_string(at.y) + std::string(after);
    return AskYesNo(game, text, heading);
}

// The loops walk the table by slot number, so the slot is emptied here and the table is closed up
// only after they finish.
void DeleteUnit(Game& game, int16_t unit) {
    game.Units.ClearUnitSlot(unit);
}

// The units of the west half copied east for the opposing players; units further east go.
bool MirrorUnitsTwoSided(Game& game) {
    auto& units = game.Units;
    const double half = game.Map.Width() / 2.0;
    // Taken before the loop, so that copies added past this slot are not mirrored again.
    const int16_t last = units.UnitCount;
    bool asked = false;
    for (int16_t unit = 1; unit <= last; ++unit) {
        if (units.UnitType[unit] < 1) continue;
        const CellCoord at = units.Position[unit];
        if (at.x <= half + 1) {
            CopyUnit(game, unit, MirroredOwner(units.Owner[unit], game.PlayerCount),
                     game.Map.Width() - at.x + 1, at.y);
            continue;
        }
        if (!ConfirmDeletion(game, asked, "A unit or city located at ", at,
                             " has been found outside of the left side  of the map.  If we "
                             "continue, this unit plus all other units found outside of the left "
                             "side will be deleted.  Continue?",
                             "Mirror Warning"))
            return false;
        DeleteUnit(game, unit);
    }
    return true;
}

// The units of the top left quadrant copied to the other three for players 3, 2 and 4.
bool MirrorUnitsFourSided(Game& game) {
    auto& units = game.Units;
    const int width = game.Map.Width(), height = game.Map.Height();
    const double halfWidth = width / 2.0, halfHeight = height / 2.0;
    const int16_t last = units.UnitCount;
    bool asked = false;
    for (int16_t unit = 1; unit <= last; ++unit) {
        if (units.UnitType[unit] < 1) continue;
        const CellCoord at = units.Position[unit];
        if (at.x <= halfWidth + 1 && at.y <= halfHeight + 1) {
            // The original's owner plays no part here, unlike in the two-sided pass. On a 20 x 20
            // map a unit at 3, 4 gives player 3 a copy at 18, 4, player 2 one at 18, 17 and player
            // 4 one at 3, 17.
            CopyUnit(game, unit, 3, width - at.x + 1, at.y);
            CopyUnit(game, unit, 2, width - at.x + 1, height - at.y + 1);
            CopyUnit(game, unit, 4, at.x, height - at.y + 1);
            continue;
        }
        if (!ConfirmDeletion(game, asked, "A unit located at ", at,
                             " has been found outside of the top left quadrant.  If we continue, "
                             "this unit plus all other units found outside of the quadrant will "
                             "be deleted.  Continue?",
                             "Warning"))
            return false;
        DeleteUnit(game, unit);
    }
    return true;
}

// Mine fields, area names and the top unit of the target cell are left as they are.
void CopyCell(MapGrid& map, int fromX, int fromY, int toX, int toY) {
    MapCell& to = map.At(toX, toY);
    const MapCell& from = map.At(fromX, fromY);
    to.Land = from.Land;
    to.Terrain = from.Terrain;
}

// Written west to east, so the east half ends as the image of the unchanged west half.
void MirrorCellsTwoSided(MapGrid& map) {
    // The later columns copy the image back: with width 20, column 3 writes column 18, and column
    // 18 then writes the same values to column 3.
    const int width = map.Width(), height = map.Height();
    for (int x = 1; x <= width; ++x)
        for (int y = 1; y <= height; ++y)
            CopyCell(map, x, y, width - x + 1, y);
}

void MirrorCellsFourSided(MapGrid& map) {
    const int width = map.Width(), height = map.Height();
    // Rounding up takes in the middle line of an odd side: width 21 gives 11, a column that
    // reflects onto itself. Width 20 gives 10.
    const int hw = (width + 1) / 2, hh = (height + 1) / 2; // halves rounded up
    for (int x = 1; x <= hw; ++x) {
        for (int y = 1; y <= hh; ++y) {
            CopyCell(map, x, y, x, height - y + 1);
            CopyCell(map, x, y, width - x + 1, height - y + 1);
            CopyCell(map, x, y, width - x + 1, y);
        }
    }
}

} // namespace

int16_t MirroredOwner(int16_t owner, int16_t playerCount) {
    if (playerCount == 2 || playerCount == 3) {
        if (owner == 1) return 2;
        if (owner == 2) return 1;
        return owner;
    }
    if (playerCount == 4 || playerCount == 5) {
        // Entry 0 only fills the index; owners outside 1 to 4 never reach the table.
        constexpr int16_t kFourSided[] = {0, 3, 4, 1, 2};
        return owner >= 1 && owner <= 4 ? kFourSided[owner] : owner;
    }
    return owner;
}

void MirrorMap(BuilderRun& run) {
    Game& game = run.game;
    if (!AskYesNo(game, kMirrorQuestion, "Mirror")) return;
    const std::string kind = game.services.picklist(kMirrorTypes, 0, kHighText);
    if (kind.empty()) return;
    const bool twoSided = kind.substr(0, 6) == "From l";
    if (!(twoSided ? MirrorUnitsTwoSided(game) : MirrorUnitsFourSided(game))) return;
    if (twoSided)
        MirrorCellsTwoSided(game.Map);
    else
        MirrorCellsFourSided(game.Map);
    CompactUnitTable(game);
    EditCue(game);
    RefreshMapAfterEdit(run);
}

} // namespace vellumar::mapbuilder
