/*
 * Keeps each player's records of where and when he last saw other units, and answers detection
 * questions from the live map and those records. A scan starts at one viewer: its radar, if
 * fitted, charts and renews a square, then its sight renews the nine cells round it. A whole pass
 * repeats this for a player's units and shares a grid of covered cells and an index of records
 * between the scans, then drops records on covered cells that were not renewed this turn. Both
 * ways go through Record and Forget, which must change the index together with the unit table.
 */
#include "world/sightings.h"

#include <algorithm>
#include <string>

#include "audio/announce.h"
#include "movement/status_flags.h"
#include "movement/wake_units.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

// In a whole pass, the units by the cell where the player last saw them, kept in step with
// every record and forget of the pass, so that a radar finds the old records inside its
// square without a walk over the whole table.
class SeenIndex {
  public:
    // The buckets belong to the game and outlive the pass, so they are emptied before being filled
    // from the table. Two indexes alive at once would overwrite each other.
    SeenIndex(Game& game, int16_t player) : buckets_(game.UnitsOnMap.SeenBuckets) {
        width_ = game.Map.Width();
        height_ = game.Map.Height();
        buckets_.resize(static_cast<size_t>(width_ + 1) * (height_ + 1));
        for (auto& bucket : buckets_)
            bucket.clear();
        const auto& units = game.Units;
        for (int16_t u = 1; u <= units.UnitCount; ++u)
            Insert(u, units.LastSeenAt[u][player]);
    }
    // Takes the unit out of its old bucket and puts it in the new one. A move to (0, 0) only takes
    // it out, because Insert ignores cells outside the grid. Equal cells return early, so a unit
    // seen again in place is not listed twice.
    void Move(int16_t unit, CellCoord from, CellCoord to) {
        if (from == to) return;
        if (auto* bucket = MutableBucket(from)) {
            const auto at = std::find(bucket->begin(), bucket->end(), unit);
            if (at != bucket->end()) bucket->erase(at);
        }
        Insert(unit, to);
    }
    const std::vector<int16_t>* Bucket(CellCoord c) const {
        return InGrid(c) ? &buckets_[Index(c)] : nullptr;
    }

  private:
    // Only map cells: a radar square lies on the map, and "no record" (0, 0) is kept out.
    bool InGrid(CellCoord c) const {
        return c.x >= 1 && c.x <= width_ && c.y >= 1 && c.y <= height_;
    }
    // Row 0 and column 0 exist but stay empty, so the 1-based coordinates need no shift: on a map
    // 10 wide, (3, 2) gives 2 x 11 + 3 = 25. Check InGrid first.
    size_t Index(CellCoord c) const { return static_cast<size_t>(c.y) * (width_ + 1) + c.x; }
    std::vector<int16_t>* MutableBucket(CellCoord c) {
        return InGrid(c) ? &buckets_[Index(c)] : nullptr;
    }
    void Insert(int16_t unit, CellCoord c) {
        if (auto* bucket = MutableBucket(c)) bucket->push_back(unit);
    }
    std::vector<std::vector<int16_t>>& buckets_;
    int16_t width_ = 0, height_ = 0;
};

// One scan's fixed values: who sees (P), the unit asked for, and the pass it is in.
struct ScanContext {
    int16_t player;             // P: whose records are kept
    int16_t askedUnit;          // the unit the scan was asked for; 0 in a whole pass
    CellGrid<uint8_t>* covered; // the pass's grid of covered cells; null for one unit
    SeenIndex* seen;            // the pass's index of P's records; null for one unit
};

void Record(Game& game, const ScanContext& scan, int16_t unit) {
    auto& units = game.Units;
    // The old cell is read before SetLastSeen replaces it, since the index needs it to find the
    // bucket that holds the unit.
    const CellCoord seen = units.LastSeenAt[unit][scan.player];
    if (scan.seen) scan.seen->Move(unit, seen, units.Position[unit]);
    units.SetLastSeen(unit, scan.player, units.Position[unit]);
    // The end of a whole pass compares this stamp with the current turn to tell renewed records
    // from old ones.
    units.LastSeenTime[unit][scan.player] = game.TurnNumber;
}

void Forget(Game& game, const ScanContext& scan, int16_t unit) {
    const CellCoord seen = game.Units.LastSeenAt[unit][scan.player];
    if (scan.seen) scan.seen->Move(unit, seen, {});
    game.Units.SetLastSeen(unit, scan.player, {});
    game.Units.LastSeenTime[unit][scan.player] = 0;
}

// This overload leaves the index alone, so it must not be used while viewers are still being
// scanned in a whole pass. It takes the player before the unit, and swapped arguments would still
// compile.
void Forget(Game& game, int16_t player, int16_t unit) {
    game.Units.SetLastSeen(unit, player, {});
    game.Units.LastSeenTime[unit][player] = 0;
}

// A cell without terrain is judged by entry 0, the defaults, whereas UnitTerrainHidesFromSight
// counts such a cell as not hiding.
bool TerrainHidesFromSight(const Game& game, const MapCell& cell) {
    return game.Rules.TerrainOf(cell.Terrain).HiddenFromSight != 0;
}

// Judges the cell alone. UnitTerrainHidesFromRadar also looks at the unit and never hides one that
// is ByAir.
bool TerrainHidesFromRadar(const Game& game, const MapCell* cell) {
    return cell && game.Rules.TerrainOf(cell->Terrain).HiddenFromRadar != 0;
}

void Cover(const ScanContext& scan, int16_t x, int16_t y) {
    if (scan.covered && scan.covered->InGrid(x, y)) scan.covered->At(x, y) = 1;
}

// No land of the 3 x 3 square round the cell is known to the player yet.
bool LandIsNew(const Game& game, int16_t x, int16_t y, int16_t player) {
    for (int cx = x - 1; cx <= x + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (!game.Map.OnMap(cx, cy)) continue;
            const MapCell& cell = game.Map.At(cx, cy);
            if (cell.Land == 0) continue;
            // Either sign makes the land known: an area number above 0 or a charted mark. Water
            // and cells off the map are passed over, so they neither prove nor disprove newness.
            if (cell.AreaNumber[player] > 0 || cell.Charted[player] != 0) return false;
        }
    return true;
}

// Can run several times in one scan, once for each stretch of land not next to land already known.
void AnnounceNewLand(Game& game, int16_t viewer, int16_t x, int16_t y) {
    ClearUnitOrders(game, viewer);
    WakeUnit(game, viewer);
    AnnounceMessage(game,
                    UnitNameForPlayer(game, viewer, -1, 0) + " has spotted new " +
                        game.Rules.General.LandName + FormatAtCoordinates({}, x, y),
                    -1);
}

// Both corners are inclusive. RadarPart clamps them to the map, so a unit without a record, at (0,
// 0), is never held.
struct RadarSquare {
    int16_t x1, y1, x2, y2;
    bool Holds(CellCoord c) const { return c.x >= x1 && c.x <= x2 && c.y >= y1 && c.y <= y2; }
};

void ChartByRadar(Game& game, const ScanContext& scan, int16_t viewer, int16_t owner,
                  const RadarSquare& square) {
    auto& units = game.Units;
    const CellCoord at = units.Position[viewer];
    // A viewer off the grid counts as on water.
    const bool fromWater = !game.Map.InGrid(at.x, at.y) || game.Map.At(at).Land == 0;
    const bool mayAnnounce =
        fromWater && scan.askedUnit > 0 && units.Owner[scan.askedUnit] == game.LocalPlayer;
    for (int16_t x = square.x1; x <= square.x2; ++x)
        for (int16_t y = square.y1; y <= square.y2; ++y) {
            MapCell& cell = game.Map.At(x, y);
            // A cell charted earlier is skipped whole, so radar adds to the covered grid only the
            // cells it charts during this pass.
            if (cell.Charted[owner] != 0 || LineOfSightBlocked(game, viewer, x, y) != 0) continue;
            // Must come before the cell is charted, or LandIsNew would find this very cell known.
            // Once it is charted, a land cell beside it is no longer new, so one coast is not
            // announced cell by cell.
            if (mayAnnounce && cell.Land != 0 && LandIsNew(game, x, y, owner))
                AnnounceNewLand(game, viewer, x, y);
            cell.Charted[owner] = -1;
            Cover(scan, x, y);
        }
}

// Radar contacts need no line of sight: an old record inside the square is dropped when
// the unit now shown on that unit's cell is not hidden from radar, and the units shown in
// the square are recorded unless their cell hides them. Each unit's drop comes before its
// record, and what one unit's step does never depends on another's, so all drops are made
// first and the records then cell by cell.
void ForgetIfRadarWould(Game& game, const ScanContext& scan, int16_t owner, int16_t d) {
    const auto& units = game.Units;
    if (!units.IsUnit(d)) return;
    // This is where the unit really stands, which may be outside the square. Its record is then
    // dropped without the radar step making a new one.
    const CellCoord position = units.Position[d];
    const MapCell* cell = game.Map.Find(position.x, position.y);
    const int16_t top = cell ? cell->TopUnit : 0;
    if (!units.IsValidSlot(top) || units.Owner[top] == owner) return;
    if (UnitTerrainHidesFromRadar(game, top) == 0 && game.TypeOf(top).VisibleOnRadar != 0)
        Forget(game, scan, d);
}

void RecordShownCell(Game& game, const ScanContext& scan, int16_t owner, CellCoord position) {
    auto& units = game.Units;
    const MapCell& cell = game.Map.At(position);
    const int16_t top = cell.TopUnit;
    if (!units.IsValidSlot(top) || units.Owner[top] == owner) return;
    const auto slots = units.SlotsAt(position);
    if (std::none_of(slots.begin(), slots.end(), [&](int16_t d) { return units.UnitType[d] > 0; }))
        return;
    const auto& topType = game.TypeOf(top);
    // Under a top unit without allegiance, the other units in the cell are recorded too, cities
    // excepted. Under any other top unit, only the top one is.
    if (topType.NoAllegiance != 0) {
        for (int16_t k : slots) {
            if (k <= units.CityCount || k == top || units.UnitType[k] <= 0) continue;
            if (game.TypeOf(k).VisibleOnRadar != 0 && UnitTerrainHidesFromRadar(game, k) == 0)
                Record(game, scan, k);
        }
    }
    if (topType.VisibleOnRadar != 0 && !TerrainHidesFromRadar(game, &cell)) Record(game, scan, top);
}

void RadarContacts(Game& game, const ScanContext& scan, int16_t owner, const RadarSquare& square) {
    auto& units = game.Units;
    // The units are copied out first because Forget erases from the same buckets, which would
    // break a loop running over them. Both branches collect the same units, and their order does
    // not matter.
    std::vector<int16_t> inSquare;
    if (scan.seen) {
        for (int16_t x = square.x1; x <= square.x2; ++x)
            for (int16_t y = square.y1; y <= square.y2; ++y)
                if (const auto* bucket = scan.seen->Bucket({x, y}))
                    inSquare.insert(inSquare.end(), bucket->begin(), bucket->end());
    } else {
        for (int16_t d = 1; d <= units.UnitCount; ++d)
            if (square.Holds(units.LastSeenAt[d][scan.player])) inSquare.push_back(d);
    }
    for (int16_t d : inSquare)
        ForgetIfRadarWould(game, scan, owner, d);
    for (int16_t x = square.x1; x <= square.x2; ++x)
        for (int16_t y = square.y1; y <= square.y2; ++y)
            RecordShownCell(game, scan, owner, {x, y});
}

void RadarPart(Game& game, const ScanContext& scan, int16_t viewer, int16_t owner) {
    const auto& units = game.Units;
    // A fitted radar reaches at least the neighbouring cells, even with a range of 0.
    const int16_t range = std::max<int16_t>(game.TypeOf(viewer).RadarRange, 1);
    const CellCoord at = units.Position[viewer];
    // With range 3 at (2, 9) on a 10 x 10 map, the square runs from x 1 to 5 and y 6 to 10.
    const RadarSquare square{
        static_cast<int16_t>(std::max(1, at.x - range)),
        static_cast<int16_t>(std::max(1, at.y - range)),
        static_cast<int16_t>(std::min<int>(game.Map.Width(), at.x + range)),
        static_cast<int16_t>(std::min<int>(game.Map.Height(), at.y + range)),
    };
    ChartByRadar(game, scan, viewer, owner, square);
    RadarContacts(game, scan, owner, square);
}

void SightPart(Game& game, const ScanContext& scan, int16_t viewer, int16_t owner) {
    auto& units = game.Units;
    const int16_t player = scan.player;
    // Dropping round the viewer's last recorded cell comes before recording round its present one,
    // or fresh records would be wiped where the squares overlap. Going from (4, 4) to (5, 4), an
    // enemy at (5, 5) is dropped and recorded again, while one at (3, 4) stays dropped.
    const CellCoord lastSeen = units.LastSeenAt[viewer][player];
    for (int cx = lastSeen.x - 1; cx <= lastSeen.x + 1; ++cx)
        for (int cy = lastSeen.y - 1; cy <= lastSeen.y + 1; ++cy) {
            if (!game.Map.OnMap(cx, cy)) continue;
            const int16_t top = game.Map.At(cx, cy).TopUnit;
            if (top > 0 && top != viewer && units.IsValidSlot(top) && units.Owner[top] != owner)
                Forget(game, scan, top);
        }
    const CellCoord at = units.Position[viewer];
    for (int cx = at.x - 1; cx <= at.x + 1; ++cx)
        for (int cy = at.y - 1; cy <= at.y + 1; ++cy) {
            if (!game.Map.OnMap(cx, cy)) continue;
            const MapCell& cell = game.Map.At(cx, cy);
            // Sight neither covers nor records such a cell, so an old record there is not dropped
            // for lack of renewal on account of sight.
            if (TerrainHidesFromSight(game, cell)) continue;
            Cover(scan, static_cast<int16_t>(cx), static_cast<int16_t>(cy));
            const int16_t top = cell.TopUnit;
            if (top > 0 && top != viewer && units.IsValidSlot(top) && units.Owner[top] != owner)
                Record(game, scan, top);
        }
}

void ScanViewer(Game& game, const ScanContext& scan, int16_t viewer) {
    const auto& units = game.Units;
    if (!units.IsValidSlot(viewer)) return;
    const int16_t owner = units.Owner[viewer];
    if (!IsPlayerIndex(owner)) return;
    // Radar goes first, so that a neighbour whose record it drops can still be recorded by sight.
    if (HasStatus(units.Status[viewer], RadarFitted) && units.UnitType[viewer] > 0)
        RadarPart(game, scan, viewer, owner);
    SightPart(game, scan, viewer, owner);
}

void WholePass(Game& game, int16_t player) {
    auto& units = game.Units;
    auto& covered = game.UnitsOnMap.SightingGrid;
    // The grid is kept in the game between passes, so the last pass's marks must be cleared.
    covered.Reset(game.Map.Width(), game.Map.Height(), 0);
    SeenIndex seen(game, player);
    const ScanContext scan{player, 0, &covered, &seen};
    for (int16_t v = 1; v <= units.UnitCount; ++v)
        if (units.UnitType[v] != 0 && units.Owner[v] == player) ScanViewer(game, scan, v);
    // What the pass watched and did not see this period is no longer there.
    for (int16_t e = units.CityCount + 1; e <= units.UnitCount; ++e) {
        if (e <= 0 || units.UnitType[e] == 0 || units.Owner[e] == player) continue;
        // Records of units that radar cannot show are spared here, even on a covered cell.
        if (game.TypeOf(e).VisibleOnRadar == 0) continue;
        const CellCoord seen = units.LastSeenAt[e][player];
        // In turn 7, a record from turn 6 on a covered cell goes, while one stamped 7 stays,
        // whether this pass or an earlier scan in the turn made it.
        if (covered.InGrid(seen.x, seen.y) && covered.At(seen.x, seen.y) != 0 &&
            units.LastSeenTime[e][player] != game.TurnNumber)
            Forget(game, player, e);
    }
}

} // namespace

void UpdateSightings(Game& game, int16_t unit, int16_t player) {
    const auto& units = game.Units;
    if (unit > 0) {
        if (!units.IsUnit(unit) || !IsPlayerIndex(units.Owner[unit])) return;
        const ScanContext scan{units.Owner[unit], unit, nullptr, nullptr};
        // The viewer is the unit CellOccupant gives, but records go to the asked unit's owner, and
        // the asked unit decides whether land is announced.
        ScanViewer(game, scan, CellOccupant(game, unit, -1));
        return;
    }
    if (unit == 0 && player >= 1 && IsPlayerIndex(player)) WholePass(game, player);
}

void ForgetUnitSightings(Game& game, int16_t unit) {
    const auto& units = game.Units;
    if (!units.IsUnit(unit)) return;
    // Position, Carrier and the cell's TopUnit are all read here, so call this after they have
    // been brought up to date.
    const CellCoord at = units.Position[unit];
    const MapCell* cell = game.Map.Find(at.x, at.y);
    const int16_t top = cell ? cell->TopUnit : 0;
    const bool held = UnitCanHoldUnit(game, top, unit) != 0 && game.TypeOf(top).NoAllegiance == 0;
    const bool hidden = cell && TerrainHidesFromSight(game, *cell);
    if (units.Carrier[unit] <= 0 && !hidden && !held) return;
    const int16_t last = std::min<int16_t>(game.PlayerCount, kMaxPlayers);
    for (int16_t p = 1; p <= last; ++p)
        Forget(game, p, unit);
}

int16_t PlayerUnitAdjacent(const Game& game, int16_t x, int16_t y, int16_t player) {
    // The local player is put in before the test for 0, so a local player of 0 also gives false.
    if (player == -1) player = game.LocalPlayer;
    if (player == 0 || !IsPlayerIndex(player)) return 0;
    for (int cx = x - 1; cx <= x + 1; ++cx)
        for (int cy = y - 1; cy <= y + 1; ++cy) {
            if (IsOffMap(game, cx, cy)) continue;
            const int16_t top = game.Map.At(cx, cy).TopUnit;
            if (top > 0 && game.Units.IsValidSlot(top) && game.Units.Owner[top] == player &&
                UnitTerrainHidesFromSight(game, top) == 0)
                return -1;
        }
    return 0;
}

int16_t IsUnitDetectedByPlayer(const Game& game, int16_t unit) {
    const auto& units = game.Units;
    if (!units.IsUnit(unit)) return 0;
    const CellCoord at = units.Position[unit];
    // Being next to one of his units is enough by itself: neither terrain that hides the target
    // nor its VisibleOnRadar is considered.
    if (PlayerUnitAdjacent(game, at.x, at.y, -1) != 0) return -1;
    if (UnitTerrainHidesFromRadar(game, unit) != 0 || game.TypeOf(unit).VisibleOnRadar == 0)
        return 0;
    for (int16_t v = 1; v <= units.UnitCount; ++v) {
        if (units.UnitType[v] <= 0 || units.Owner[v] != game.LocalPlayer) continue;
        // Goes by the type's RadarRange without asking for the RadarFitted status, and cities
        // count as well. The distance is tested first, which saves walking the line for units too
        // far away.
        if (UnitDistance(game, v, unit) <= game.TypeOf(v).RadarRange &&
            LineOfSightBlocked(game, v, at.x, at.y) == 0)
            return -1;
    }
    return 0;
}

int16_t CellInOwnRadarCover(const Game& game, int16_t x, int16_t y) {
    const auto& units = game.Units;
    for (int16_t v = units.CityCount + 1; v <= units.UnitCount; ++v) {
        if (v <= 0 || units.UnitType[v] <= 0 || units.Owner[v] != game.LocalPlayer) continue;
        if (!HasStatus(units.Status[v], RadarFitted)) continue;
        const int16_t d = CellDistance(units.Position[v], {x, y});
        // Distance 1 passes whatever the range, matching the least range of 1 in RadarPart. A
        // clear line is still required.
        if ((d <= game.TypeOf(v).RadarRange || d == 1) && LineOfSightBlocked(game, v, x, y) == 0)
            return -1;
    }
    return 0;
}

int16_t CellHasLastSeenEnemy(const Game& game, int16_t x, int16_t y) {
    const auto& units = game.Units;
    const int16_t local = game.LocalPlayer;
    // Units without a record hold (0, 0), so a cell off the map must be refused before the
    // comparison.
    if (!game.Map.OnMap(x, y) || !IsPlayerIndex(local)) return 0;
    // The age of the record is not looked at: a sighting from many turns ago counts like one from
    // this turn.
    for (int16_t u = 1; u <= units.UnitCount; ++u)
        if (units.UnitType[u] > 0 && units.Owner[u] != local &&
            units.LastSeenAt[u][local] == CellCoord{x, y})
            return -1;
    return 0;
}

} // namespace vellumar
