#include <algorithm>
#include <string>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/combat_events.h"
#include "gamestate/unit_section.h"
#include "movement/cell_entry.h"
#include "net/unit_state_messages.h"
#include "reports/unit_names.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/unit_naming.h"

namespace vellumar {

namespace {

constexpr int16_t kAllPlayersOutOfDate = 62; // SyncPending bits of players 1..5

bool IsComputerPlayer(const Game& game, int16_t player) {
    return player >= 1 && player <= kMaxPlayers && game.Players[player].IsComputer != 0;
}

// A unit left on a cell whose shown unit belongs to another player goes to the first cell
// of the 3 x 3 block round it (columns west to east, rows south to north) it may enter.
void MoveOffHeldCell(Game& game, int16_t unit) {
    UnitTable& units = game.Units;
    const CellCoord cell = units.Position[unit];
    const MapCell* mapCell = game.Map.Find(cell.x, cell.y);
    if (mapCell == nullptr) return;
    const int16_t shown = mapCell->TopUnit;
    const UnitTypeDefinition& shownType = game.TypeOf(shown);
    if (units.Owner[unit] == 1 && shownType.CityType != 0) return;
    if (shownType.NoAllegiance != 0) return;
    if (!units.IsUnit(shown) || units.Owner[shown] <= 0 || units.Owner[shown] == units.Owner[unit])
        return;
    for (int16_t x = cell.x - 1; x <= cell.x + 1; ++x) {
        for (int16_t y = cell.y - 1; y <= cell.y + 1; ++y) {
            // A peer's unit: the local player is not asked about its mine fields.
            if (CheckCellEntrySilent(game, unit, x, y) == 0) continue;
            if (CheckEnterOccupiedCell(game, unit, x, y) != 0) continue;
            units.SetPosition(unit, {x, y});
            SendUnitState(game, unit);
            return;
        }
    }
}

// The local player's unit in the lowest non-city slot next to the unit, or 0. Only the
// eight cells round it are looked at, through the per-cell index.
int16_t AdjacentLocalUnit(const Game& game, int16_t unit) {
    const UnitTable& units = game.Units;
    const CellCoord cell = units.Position[unit];
    int16_t found = 0;
    for (int16_t x = cell.x - 1; x <= cell.x + 1; ++x) {
        for (int16_t y = cell.y - 1; y <= cell.y + 1; ++y) {
            if (x == cell.x && y == cell.y) continue;
            for (const int16_t other : units.SlotsAt({x, y})) {
                if (other <= units.CityCount || units.UnitType[other] == 0) continue;
                if (units.Owner[other] != game.LocalPlayer) continue;
                if (units.Owner[other] == units.Owner[unit]) continue;
                if (found == 0 || other < found) found = other;
                break; // slots of a cell come in ascending order
            }
        }
    }
    return found;
}

void NoticeArrivalNextToOwnUnit(Game& game, int16_t unit) {
    if (game.Movement.MoveLock != 0) return;
    if (game.GameWide.PlacementPhase != 0) return;
    const int16_t own = AdjacentLocalUnit(game, unit);
    if (own == 0) return;
    const CellCoord cell = game.Units.Position[unit];
    const std::string text = "Note that " + UnitNameForPlayer(game, unit) +
                             FormatAtCoordinates(cell, cell.x, cell.y) + " is adjacent to " +
                             UnitNameForPlayer(game, own) + ".";
    // A peer resends a unit's state often; the same notice twice in a row is heard once.
    if (text != game.Combat.History.Events[0].Text) {
        AnnounceMessage(game, text, -1);
        const CellCoord ownCell = game.Units.Position[own];
        RecordCombatEvent(game, own, unit, cell, text, 0, ownCell.x, ownCell.y);
    }
    PlayEnemyNearCue(game);
}

} // namespace

int16_t ApplyUnitRecord(Game& game, std::string_view data, int32_t& position, bool refresh) {
    const auto record = ReadUnitStateRecord(game, data, position);
    if (!record) return 1;
    UnitTable& units = game.Units;
    const int16_t unit = record->Unit;
    if (unit > units.UnitCount && !units.ResizeUnitArraysPreserve(unit)) return 1;
    const int16_t oldType = units.UnitType[unit];
    const CellCoord oldCell = units.Position[unit];
    const int16_t oldHits = units.Hits[unit];
    const int16_t oldOwner = units.Owner[unit];
    if (!StoreUnitStateRecord(game, *record)) return 1;

    if (record->Hits < oldHits && IsComputerPlayer(game, oldOwner) && game.LocalPlayer == 1)
        game.Computer.AttackedComputerUnit = unit;
    if (oldType != 0 && oldCell.x != 0 && CellDistance(oldCell, units.Position[unit]) > 0) {
        if (units.Owner[unit] == game.LocalPlayer) {
            units.SetPosition(unit, oldCell);
            SendUnitState(game, unit);
        } else {
            AlertNearbySentries(game, unit);
        }
    }
    MoveOffHeldCell(game, unit);
    if (game.LocalPlayer == 1) units.SyncPending[unit] = kAllPlayersOutOfDate;
    const CellCoord finalCell = units.Position[unit];
    if (refresh && finalCell != oldCell) {
        RefreshCellOccupant(game, finalCell.x, finalCell.y, -1);
        RefreshCellOccupant(game, oldCell.x, oldCell.y, -1);
        RefreshCellOccupant(game, game.MapCursor.x, game.MapCursor.y, -1);
    }
    if (units.Owner[unit] != game.LocalPlayer) NoticeArrivalNextToOwnUnit(game, unit);
    return 0;
}

} // namespace vellumar
