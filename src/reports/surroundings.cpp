/*
 * Speaks what lies round a cell, and looks or moves the cursor along one compass direction.
 * SpeakSurroundings gathers the eight neighbours into a Probe, then words it as borders, units and
 * runs of ground, probing again for the other kind of ground when uncharted cells leave the
 * picture incomplete. JumpCursor renumbers the local player's areas first, because both its unit
 * search and its walk compare area numbers with that of the start cell. The two share the compass
 * table, whose directions are used from 1 to 8 so that 0 can mean no direction.
 */
#include "reports/surroundings.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "audio/cues.h"
#include "movement/status_flags.h"
#include "reports/cell_report.h"
#include "reports/compass.h"
#include "reports/unit_names.h"
#include "world/area_names.h"
#include "world/regions.h"
#include "world/sightings.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"

namespace vellumar {

namespace {

constexpr int kDirections = 8;

struct Entry {
    std::string text;
    int16_t owner = 0;
};

// What one pass over the eight neighbours found.
struct Probe {
    // Both arrays are indexed by direction, 1 to 8, and slot 0 stays false. `same` is set only for
    // charted cells on the map, so a false there can also mean uncharted or beyond the border.
    std::array<bool, kDirections + 1> uncharted{};
    std::array<bool, kDirections + 1> same{};
    int unchartedCount = 0;
    std::vector<Entry> entries;
};

// Joins texts with ", " and a final " and ".
std::string JoinList(const std::vector<std::string>& items) {
    std::string text;
    for (size_t i = 0; i < items.size(); ++i) {
        text += items[i];
        const size_t left = items.size() - i - 1;
        if (left == 1) text += " and ";
        if (left > 1) text += ", ";
    }
    return text;
}

bool LocalOwns(const Game& game, int16_t unit) {
    return unit != 0 && game.Units.Owner[unit] == game.LocalPlayer;
}

std::string NeighbourName(const Game& game, int16_t unit) {
    return UnitDisplayName(game, unit, 0, NameModeFull, -1, 0);
}

// The entry of one neighbour cell, if any.
bool ProbeUnit(const Game& game, CellCoord p, int16_t mode, std::string_view direction,
               Entry& entry) {
    const UnitTable& units = game.Units;
    const int16_t local = game.LocalPlayer;
    int16_t u = game.Map.At(p).TopUnit;
    // A carried unit or a bad slot counts as an empty cell, which leads to the search of
    // remembered sightings below.
    if (!units.IsValidSlot(u) || (u != 0 && units.Carrier[u] != 0)) u = 0;
    const bool seenNow = u != 0 && units.LastSeenTime[u][local] == game.TurnNumber &&
                         units.LastSeenAt[u][local].x > 0;
    // Another player's unit is named as present when it was sighted this turn or
    // PlayerUnitAdjacent vouches for it. Failing both, or with the cell empty, only earlier
    // sightings count: the lowest slot last seen here wins, and `mode` plays no part since own
    // units are skipped.
    if (!seenNow && !LocalOwns(game, u) &&
        !(u != 0 && PlayerUnitAdjacent(game, p.x, p.y, -1) != 0)) {
        for (int16_t k = 1; k <= units.UnitCount; ++k) {
            if (units.UnitType[k] == 0 || units.Owner[k] == local) continue;
            if (units.LastSeenAt[k][local] != p) continue;
            entry = {"Previously seen " + NeighbourName(game, k) + " to the " +
                         std::string(direction),
                     units.Owner[k]};
            return true;
        }
        return false;
    }
    // A unit hidden by its terrain drops out here even if it passed the test above, and no earlier
    // sighting is looked up in its place.
    if (u != 0 && !LocalOwns(game, u) && UnitTerrainHidesFromSight(game, u) != 0) u = 0;
    if (u == 0 || units.UnitType[u] == 0) return false;
    if (mode != 0 && mode != 2 && LocalOwns(game, u)) return false;
    entry = {NeighbourName(game, u) + " to the " + std::string(direction), units.Owner[u]};
    return true;
}

Probe ProbeNeighbours(const Game& game, CellCoord centre, int16_t kind, int16_t mode) {
    Probe probe;
    for (int d = 1; d <= kDirections; ++d) {
        const CellCoord p{static_cast<int16_t>(centre.x + kCompass[d].dx),
                          static_cast<int16_t>(centre.y + kCompass[d].dy)};
        // Cells off the map are neither uncharted nor of the same kind, so a run of ground ends at
        // the border.
        if (!game.Map.OnMap(p.x, p.y)) continue;
        const MapCell& cell = game.Map.At(p);
        if (cell.Charted[game.LocalPlayer] == 0) {
            probe.uncharted[d] = true;
            ++probe.unchartedCount;
            continue;
        }
        probe.same[d] = cell.Land == kind;
        Entry entry;
        if (ProbeUnit(game, p, mode, kCompass[d].name, entry)) probe.entries.push_back(entry);
    }
    return probe;
}

// One sentence a border, a blank between two of them (a corner touches two borders).
std::string BorderText(const Game& game, CellCoord c) {
    const std::pair<bool, std::string_view> borders[] = {
        {c.y == game.Map.Height(), "Border to the north."},
        {c.x == 1, "Border to the west."},
        {c.x == game.Map.Width(), "Border to the east."},
        {c.y == 1, "Border to the south."},
    };
    std::string text;
    for (const auto& [touches, sentence] : borders) {
        if (!touches) continue;
        if (!text.empty()) text += ' ';
        text += sentence;
    }
    return text;
}

// The runs of same-kind directions round the compass; count -1 for none, 8 for all.
int RunsOfSameKind(const Probe& probe, std::vector<std::string>& runs) {
    const int same = static_cast<int>(std::count(probe.same.begin() + 1, probe.same.end(), true));
    if (same == 0) return -1;
    if (same == kDirections) return kDirections;
    auto wrap = [](int d) { return (d + kDirections - 1) % kDirections + 1; };
    // Walking back to a direction not of the kind keeps a run across north in one piece; the two
    // returns above guarantee there is one. With 8, 1 and 2 set, `start` goes 1, 8, 7, and the
    // loop then opens the run at 8 and closes it at 2.
    int start = 1;
    while (probe.same[start])
        start = wrap(start - 1);
    int runStart = 0;
    for (int i = 1; i <= kDirections; ++i) {
        const int d = wrap(start + i);
        if (probe.same[d] && runStart == 0) runStart = d;
        const bool endsHere = probe.same[d] && !probe.same[wrap(d + 1)];
        if (!endsHere) continue;
        runs.push_back(runStart == d ? "to the " + std::string(kCompass[d].name)
                                     : "from the " + std::string(kCompass[runStart].name) + " to " +
                                           std::string(kCompass[d].name));
        runStart = 0;
    }
    return static_cast<int>(runs.size());
}

void AddEntries(const Game& game, const Probe& probe, std::vector<std::string>& unitItems) {
    // Two rounds put the others' units before the own ones, each group in compass order.
    for (bool own : {false, true})
        for (const Entry& e : probe.entries)
            if ((e.owner == game.LocalPlayer) == own) unitItems.push_back(e.text);
}

} // namespace

void SpeakSurroundings(Game& game, int16_t unit, int16_t mode) {
    if (game.Options.SpeechSystem == 0 || !IsPlayerIndex(game.LocalPlayer)) return;
    CellCoord centre = game.MapCursor;
    if (unit != 0) {
        if (!game.Units.IsUnit(unit)) return;
        centre = game.Units.Position[unit];
    }
    if (!game.Map.OnMap(centre.x, centre.y)) return;
    int16_t kind = game.Map.At(centre).Land;
    if (unit != 0) {
        // For a unit the ground described is land (-1); a sea unit that does not fly, in a cell
        // showing a city, hears of the water (0) instead.
        const auto& def = game.TypeOf(unit);
        const int16_t shown = game.Map.At(centre).TopUnit;
        const bool shipInPort = def.BySea != 0 && def.ByAir == 0 && game.Units.IsUnit(shown) &&
                                game.TypeOf(shown).CityType != 0;
        kind = shipInPort ? 0 : -1;
    }
    const bool describeGround = mode == 0 || mode == 1;
    std::vector<std::string> unitItems;
    std::string terrain;
    const auto word = [&]() {
        return kind != 0 ? game.Rules.General.LandName : game.Rules.General.WaterName;
    };
    // The second pass comes only when uncharted cells remain, and asks for the other kind of
    // ground. Borders and units are spoken in the first alone, although the entries are gathered
    // again.
    for (int pass = 1; pass <= 2; ++pass) {
        const Probe probe = ProbeNeighbours(game, centre, kind, mode);
        if (pass == 1) {
            const std::string borders = BorderText(game, centre);
            if (!borders.empty()) game.services.Say(borders, 0);
        }
        AddEntries(game, probe, unitItems);
        if (pass == 1 && !unitItems.empty()) game.services.Say(JoinList(unitItems) + ".  ", 0);
        std::vector<std::string> runs;
        const int runCount = describeGround ? RunsOfSameKind(probe, runs) : 0;
        const int uncharted = probe.unchartedCount;
        if (uncharted == 0 && runCount == kDirections) {
            game.services.Say("All " + word() + ".", 0);
            return;
        }
        if (runCount <= 0 && uncharted == 0) break;
        if (runCount > 0) terrain = "There is " + word() + " " + JoinList(runs);
        // With the ground described, `runCount` is -1 when no neighbour is of the kind, so eight
        // uncharted cells add up to 7 and still go on to the second pass, which says "All is
        // uncharted".
        if (pass == 1 && uncharted > 0 && runCount + uncharted != kDirections) {
            if (!terrain.empty()) game.services.Say(terrain, 0);
            terrain.clear();
            kind = kind != 0 ? 0 : -1;
            continue;
        }
        if (uncharted > 0)
            terrain +=
                uncharted == kDirections ? "All is uncharted" : " The remainder is uncharted";
        game.services.Say(terrain + ".", 0);
        break;
    }
    // Uncharted cells always leave text in `terrain`, so this is said only when the neighbours on
    // the map are all charted and neither units nor ground were described.
    if (unitItems.empty() && terrain.empty()) game.services.Say("All is clear.", 0);
}

namespace {

// The direction of a key, 0 for none; the heading key speaks the direction it found.
int DirectionOfKey(Game& game, int16_t key) {
    // The position in the table is the direction number, so its order must stay that of the
    // compass table; slot 0 is a filler the loop skips.
    static constexpr std::array<int16_t, 9> kKeys{
        0,          kJumpNorth,     kJumpNorthEast, kJumpEast,     kJumpSouthEast,
        kJumpSouth, kJumpSouthWest, kJumpWest,      kJumpNorthWest};
    for (int d = 1; d <= kDirections; ++d)
        if (kKeys[d] == key) return d;
    if (key != kJumpHeading) return 0;
    const UnitTable& units = game.Units;
    const int16_t unit =
        game.SelectedUnit > 0 ? game.SelectedUnit : game.Map.At(game.MapCursor).TopUnit;
    if (!units.IsUnit(unit)) return 0;
    HeadingStep step = HeadingOf(units.Status[unit]);
    // With a path set, the sign of each difference replaces the stored heading: from (10,10) to
    // (14,9) gives (1,-1).
    if (HasStatus(units.Status[unit], PathSet)) {
        const auto sign = [](int v) { return static_cast<int16_t>((v > 0) - (v < 0)); };
        step = {sign(units.Destination[unit].x - units.Position[unit].x),
                sign(units.Destination[unit].y - units.Position[unit].y)};
    }
    for (int d = 1; d <= kDirections; ++d) {
        if (kCompass[d].dx != step.dx || kCompass[d].dy != step.dy) continue;
        game.services.Say(kCompass[d].name, 0);
        return d;
    }
    return 0;
}

struct Sighting {
    int16_t distance;
    std::string name;
};

// The units in the direction's 45 degrees within the start area, nearest first.
std::vector<Sighting> UnitsInDirection(const Game& game, int d, int16_t startArea) {
    const UnitTable& units = game.Units;
    const int16_t local = game.LocalPlayer;
    const CellCoord cursor = game.MapCursor;
    // Each sector is centred on its direction: d = 3 covers 67.5 to 112.5. For d = 1 `lo` becomes
    // 337.5, above `hi` at 22.5, so that sector crosses zero and is tested in two halves below.
    float lo = (d - 1) * 45.0f - 22.5f;
    const float hi = lo + 45.0f;
    if (lo < 0) lo += 360.0f;
    std::vector<Sighting> found;
    for (int16_t k = 1; k <= units.UnitCount; ++k) {
        // Own units are taken where they stand, the others where the local player last saw them;
        // an x of 0 or less is skipped before the map is read.
        const CellCoord cell =
            units.Owner[k] == local ? units.Position[k] : units.LastSeenAt[k][local];
        if (cell.x <= 0 || !game.Map.InGrid(cell.x, cell.y)) continue;
        if (game.Map.At(cell).AreaNumber[local] != startArea) continue;
        const float raw = VectorToBearing(static_cast<float>(cell.x - cursor.x),
                                          static_cast<float>(cell.y - cursor.y));
        // A bearing of exactly 22.5 belongs to d = 2 and not to north, while 67.5 falls in both d
        // = 2 and d = 3.
        const auto bearing = static_cast<float>(std::nearbyint(raw * 10.0) / 10.0);
        const bool inSector =
            d == 1 ? (bearing > 337.5f || bearing < 22.5f) : (lo <= bearing && bearing <= hi);
        if (inSector && units.UnitType[k] > 0)
            found.push_back({CellDistance(cursor, cell), UnitNameForPlayer(game, k, -1, 0)});
    }
    // Stable, so units at the same distance keep their slot order.
    std::stable_sort(found.begin(), found.end(),
                     [](const Sighting& a, const Sighting& b) { return a.distance < b.distance; });
    return found;
}

std::string Num(int value) {
    return std::to_string(value);
}

} // namespace

void JumpCursor(Game& game, int16_t key, int16_t mode) {
    if (!IsPlayerIndex(game.LocalPlayer) || !game.Map.OnMap(game.MapCursor.x, game.MapCursor.y))
        return;
    const int16_t local = game.LocalPlayer;
    NumberMapAreas(game, local);
    const CellCoord cursor = game.MapCursor;
    const int16_t startArea = game.Map.At(cursor).AreaNumber[local];
    const int d = DirectionOfKey(game, key);
    if (d == 0) {
        PlayErrorSound(game);
        return;
    }
    const std::vector<Sighting> sightings = UnitsInDirection(game, d, startArea);
    if (mode == kJumpList)
        for (const Sighting& s : sightings)
            if (s.distance > 0) game.services.Say(s.name + " distance " + Num(s.distance) + ".", 0);

    CellCoord stop = cursor;
    // Steps before testing, so the walk ends on the first cell beyond the area, at least one step
    // away: going east from x 5 in an area reaching x 8, `stop` ends at x 9. OnMap is tested
    // before At, so no cell off the map is read.
    do {
        stop.x = static_cast<int16_t>(stop.x + kCompass[d].dx);
        stop.y = static_cast<int16_t>(stop.y + kCompass[d].dy);
    } while (game.Map.OnMap(stop.x, stop.y) && game.Map.At(stop).AreaNumber[local] == startArea);
    const int16_t distance = CellDistance(cursor, stop);
    const bool offMap = !game.Map.OnMap(stop.x, stop.y);
    const auto placeName = [&]() {
        int16_t ask = 0;
        std::string name = AreaNameAt(game, stop.x, stop.y, ask);
        return name;
    };
    if (mode == kJumpMove) {
        // The last step left the map, so the stop is held to the edge before it becomes the
        // cursor, and that step is not counted in what is spoken.
        if (offMap) {
            stop.x = std::clamp<int16_t>(stop.x, 1, game.Map.Width());
            stop.y = std::clamp<int16_t>(stop.y, 1, game.Map.Height());
        }
        game.MapCursor = stop;
        game.services.SetCursor(stop.x, stop.y);
        if (offMap) {
            game.services.Say("Edge of map. Jumped " + Num(distance - 1) + ".", 0);
        } else if (game.Map.At(stop).AreaNumber[local] == 0) {
            game.services.Say("Uncharted area. Jumped " + Num(distance) + ".", 0);
        } else if (const std::string name = placeName(); !name.empty()) {
            game.services.Say(name + ", Jumped " + Num(distance) + ".", 0);
        } else {
            game.services.Say(
                CellTerrainName(game, stop.x, stop.y) + ", jumped " + Num(distance) + ".", 0);
        }
        return;
    }
    if (mode != kJumpList) return;
    if (offMap) {
        game.services.Say("Edge of map in " + Num(distance) + ".", 0);
    } else if (game.Map.At(stop).AreaNumber[local] == 0) {
        game.services.Say("Uncharted area distance " + Num(distance) + ".", 0);
    } else {
        std::string name = placeName();
        if (name.empty()) name = CellTerrainName(game, stop.x, stop.y);
        game.services.Say(name + " distance " + Num(distance) + ".", 0);
    }
}

} // namespace vellumar
