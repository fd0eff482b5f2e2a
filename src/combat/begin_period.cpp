#include "combat/begin_period.h"

#include <algorithm>
#include <vector>

#include "movement/order_commands.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/regions.h"

namespace vellumar {

namespace {

// Units that have repaired another unit in this call; each repairs one unit a period.
using RepairerMarks = std::vector<bool>;

bool IsComputerPlayer(const Game& game, int16_t player) {
    return IsPlayerIndex(player) && game.Players[player].IsComputer != 0;
}

bool CanRepair(const Game& game, int16_t repairer, int16_t unit) {
    return TypeCanRepair(game, game.Units.UnitType[repairer], game.Units.UnitType[unit]) != 0;
}

// One hit back; a unit whole again leaves sentry.
void RepairOneHit(Game& game, int16_t unit) {
    auto& units = game.Units;
    ++units.Hits[unit];
    if (units.Hits[unit] == game.TypeOf(unit).Hits) units.Status[unit] &= ~OnSentry;
}

// A computer player's unit takes its repair from the first unused unit on its cell, of
// any owner and itself included, whose type can repair it.
void RepairComputerUnit(Game& game, int16_t unit, RepairerMarks& used) {
    const auto& units = game.Units;
    for (const int16_t j : units.SlotsAt(units.Position[unit])) {
        if (units.UnitType[j] <= 0 || used[j] || !CanRepair(game, j, unit)) continue;
        RepairOneHit(game, unit);
        used[j] = true;
        return;
    }
}

// A human player's unit is repaired by itself, else by its carrier, else by the unit its
// cell shows; only the first of these that applies is tried.
void RepairHumanUnit(Game& game, int16_t unit, int16_t top, RepairerMarks& used) {
    const auto& units = game.Units;
    if (CanRepair(game, unit, unit)) {
        if (!used[unit]) RepairOneHit(game, unit); // repairing itself uses nothing up
        return;
    }
    int16_t repairer = units.Carrier[unit];
    if (repairer == 0) repairer = top != unit ? top : int16_t{0};
    if (!units.IsUnit(repairer) || used[repairer] || !CanRepair(game, repairer, unit)) return;
    RepairOneHit(game, unit);
    used[repairer] = true;
}

// Whether the hits are no more than a third of the full hits (and above 0): such a unit
// starts the period with one move used.
bool BadlyDamaged(int16_t hits, int16_t fullHits) {
    return hits > 0 && int32_t{hits} * 3 <= int32_t{fullHits};
}

void StartUnitPeriod(Game& game, int16_t player, int16_t unit, RepairerMarks& used) {
    auto& units = game.Units;
    const CellCoord cell = units.Position[unit];
    int16_t top = 0;
    if (game.Map.InGrid(cell.x, cell.y)) {
        RefreshCellOccupant(game, cell.x, cell.y, 0);
        top = game.Map.At(cell).TopUnit;
    }
    const int16_t carrier = units.Carrier[unit];
    if (carrier != 0) {
        if (units.IsUnit(carrier))
            units.SetPosition(unit, units.Position[carrier]);
        else
            units.Carrier[unit] = 0; // the carrier is gone: the unit stays where it is
    }
    const int16_t fullHits = game.TypeOf(unit).Hits;
    if (units.Hits[unit] < fullHits) {
        if (IsComputerPlayer(game, player))
            RepairComputerUnit(game, unit, used);
        else
            RepairHumanUnit(game, unit, top, used);
    }
    const CellCoord now = units.Position[unit];
    units.SectorCode[unit] = SectorOfCell(game, now.x, now.y);
    units.Status[unit] &= ~AwakeHold;
    units.MovesUsed[unit] = BadlyDamaged(units.Hits[unit], fullHits) ? 1 : 0;
}

// The player knows where the other players' cities on his charted cells stand.
void SeeOtherCities(Game& game, int16_t player) {
    auto& units = game.Units;
    for (int16_t city = 1; city <= units.CityCount && city <= units.UnitCount; ++city) {
        if (units.Owner[city] == player || units.UnitType[city] == 0) continue;
        const CellCoord cell = units.Position[city];
        const MapCell* mapCell = game.Map.Find(cell.x, cell.y);
        if (mapCell != nullptr && mapCell->Charted[player] != 0)
            units.SetLastSeen(city, player, cell);
    }
}

// A convoy member faster than the convoy's slowest unit gives up the moves it is ahead.
void SlowConvoys(Game& game, int16_t player) {
    auto& units = game.Units;
    for (int16_t unit = units.CityCount + 1; unit <= units.UnitCount && unit > 0; ++unit) {
        if (units.Owner[unit] != player || units.UnitType[unit] <= 0) continue;
        const int16_t moves = game.TypeOf(unit).Moves;
        if (moves <= 1) continue;
        const int32_t ahead = moves - ConvoySlowestSpeed(game, unit);
        if (ahead > units.MovesUsed[unit]) units.MovesUsed[unit] = static_cast<int16_t>(ahead);
    }
}

} // namespace

void BeginPlayerTurn(Game& game, int16_t player) {
    if (!IsPlayerIndex(player)) return;
    auto& units = game.Units;
    RepairerMarks used(static_cast<size_t>(units.UnitCount) + 1, false);
    std::fill(units.BombardsUsed.begin(), units.BombardsUsed.end(), int16_t{0});
    std::fill(units.CoordinatedAttackCount.begin(), units.CoordinatedAttackCount.end(), int16_t{0});

    for (int16_t unit = 1; unit <= units.UnitCount && unit > 0; ++unit) {
        if (units.UnitType[unit] <= 0) continue;
        const int16_t fullHits = game.TypeOf(unit).Hits;
        if (units.Hits[unit] > fullHits) units.Hits[unit] = fullHits;
        if (units.Owner[unit] == player) StartUnitPeriod(game, player, unit, used);
    }
    SeeOtherCities(game, player);
    if (player == game.LocalPlayer) SlowConvoys(game, player);
}

} // namespace vellumar
