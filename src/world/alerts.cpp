/*
 * Decides when an enemy sighting interrupts units, and tells the local player about it.
 * AlertNearbySentries starts from a unit that moved and looks for the local player's units that
 * should react to it. ScanAfterMove starts from the moved unit itself, gathers what lies beside it
 * and on its radar in a ScanFindings, and stops the unit if something new turned up.
 * NoSightingWake, AlertsOffTime and the AlertState last beyond one call and keep the same sighting
 * from being announced over and over.
 */
#include "world/alerts.h"

#include <algorithm>
#include <string>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/combat_events.h"
#include "movement/cell_entry.h"
#include "movement/move_queue.h"
#include "movement/status_flags.h"
#include "movement/wake_units.h"
#include "reports/surroundings.h"
#include "reports/unit_names.h"
#include "world/attack_flags.h"
#include "world/cell_occupants.h"
#include "world/terrain_rules.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

std::string Name(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0);
}

std::string At(CellCoord cell) {
    return FormatAtCoordinates(cell, -1, 0);
}

// Owner 0 marks a unit that belongs to no player.
bool IsFreeCity(const Game& game, int16_t unit) {
    return game.Units.Owner[unit] == 0 && game.TypeOf(unit).CityType != 0;
}

// The order of the arguments matters: the table is read by the attacker's type first, so swapping
// them asks the opposite question. The flags say what is impossible, so a set bit forbids
// something.
int16_t Attack(const Game& game, int16_t attacker, int16_t target) {
    return game.Rules.Attacks.At(game.Units.UnitType[attacker], game.Units.UnitType[target]);
}

// Some unit hostile to the local player sees the mover: beside it, or by radar.
bool MoverIsWatched(const Game& game, int16_t moved) {
    // Sight and radar are judged apart. Sight needs a distance of 1 and terrain that does not hide
    // the mover; radar needs a fitted set, the watcher's range, a clear line and a mover that
    // shows on radar. Terrain that hides from one can leave the other working.
    const auto& units = game.Units;
    const bool hiddenFromSight = UnitTerrainHidesFromSight(game, moved) != 0;
    const bool onRadar =
        UnitTerrainHidesFromRadar(game, moved) == 0 && game.TypeOf(moved).VisibleOnRadar != 0;
    const CellCoord at = units.Position[moved];
    // Starts behind CityCount, so the units numbered up to it do not count as watchers.
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount; ++i) {
        if (i <= 0 || units.UnitType[i] <= 0) continue;
        if (PlayersAreEnemies(game, units.Owner[i], game.LocalPlayer) == 0) continue;
        const int16_t carrier = units.Carrier[i];
        // A unit carried by anything but a city sees nothing; one inside a city still watches.
        if (carrier > 0 && game.TypeOf(carrier).CityType == 0) continue;
        const int16_t d = UnitDistance(game, moved, i);
        if (d == 1 && !hiddenFromSight) return true;
        if (onRadar && HasStatus(units.Status[i], RadarFitted) && d <= game.TypeOf(i).RadarRange &&
            LineOfSightBlocked(game, i, at.x, at.y) == 0)
            return true;
    }
    return false;
}

bool WithinReach(const Game& game, int16_t moved, int16_t j) {
    // Reach in one direction is enough. At distance 3, a unit with 3 moves left makes this true
    // even when the other has none.
    const int16_t d = UnitDistance(game, moved, j);
    return d <= UnitMovesLeft(game, j) || d <= UnitMovesLeft(game, moved) ||
           d < UnitBombardsLeft(game, j) || d <= UnitBombardsLeft(game, moved);
}

bool NeitherCanFight(const Game& game, int16_t a, int16_t b) {
    // Both bits must be set in both directions. Testing for either bit alone would drop pairs in
    // which one side cannot attack but can still bombard.
    constexpr int16_t kNeither = kAttackImpossible | kNoBombard;
    return (Attack(game, a, b) & kNeither) == kNeither &&
           (Attack(game, b, a) & kNeither) == kNeither;
}

// The first unit on j's cell able to attack or bombard the mover; j when none is.
int16_t RespondingUnit(Game& game, int16_t j, int16_t moved) {
    auto& units = game.Units;
    const CellCoord target = units.Position[moved];
    const auto slots = units.SlotsAt(units.Position[j]);
    // Works on a copy of the slots, so the loop does not depend on the cell's list staying
    // unchanged while the game is passed to the checks.
    for (int16_t k : std::vector<int16_t>(slots.begin(), slots.end())) {
        if (k <= units.CityCount || units.UnitType[k] <= 0) continue;
        const int16_t flags = Attack(game, k, moved);
        // Attacking is tried first; bombarding counts only when attacking is ruled out, and then
        // needs the target in range and a bombard left.
        const bool canAttack =
            (flags & kAttackImpossible) == 0 && CheckCellEntry(game, k, target.x, target.y) != 0;
        const bool canBombard = !canAttack && (flags & kNoBombard) == 0 &&
                                BombardInRange(game, k, target.x, target.y) != 0 &&
                                UnitBombardsLeft(game, k) != 0;
        if (canAttack || canBombard) return k;
    }
    return j;
}

// Indexes by LocalPlayer without a check, which AlertNearbySentries has made before it gets here.
void RecordForLocalPlayer(Game& game, int16_t unit) {
    auto& units = game.Units;
    units.SetLastSeen(unit, game.LocalPlayer, units.Position[unit]);
    units.LastSeenTime[unit][game.LocalPlayer] = game.TurnNumber;
}

} // namespace

// Wakes or alerts the local player's units that could fight the mover. Nothing happens unless a
// unit hostile to the local player watches the mover. The mover may belong to the local player as
// well: its sighting is then recorded, but none of the player's units is woken.
void AlertNearbySentries(Game& game, int16_t moved) {
    auto& units = game.Units;
    if (!units.IsUnit(moved) || !IsPlayerIndex(game.LocalPlayer)) return;
    if (!MoverIsWatched(game, moved)) return;
    // Marks cells already dealt with, so a stack of units answers once. It is reset on entry
    // because the grid lives in the game and still holds the marks of the previous call.
    auto& flagged = game.UnitsOnMap.AlertGrid;
    flagged.Reset(game.Map.Width(), game.Map.Height(), 0);
    AlertState& alert = game.UnitsOnMap.Alerts;
    bool cuePlayed = false;
    for (int16_t j = units.CityCount + 1; j <= units.UnitCount; ++j) {
        if (j <= 0 || units.UnitType[j] <= 0 || units.Owner[j] != game.LocalPlayer) continue;
        // Units asleep for this turn or with alerts switched off are passed over before the
        // costlier checks.
        if (units.SleepsThisTurn[j] != 0 || units.AlertsOffTime[j] >= 1) continue;
        if (!WithinReach(game, moved, j) || NeitherCanFight(game, moved, j)) continue;
        // Comes before the cell test, so the sighting is recorded even when this unit's cell is
        // already marked.
        RecordForLocalPlayer(game, moved);
        const CellCoord cell = units.Position[j];
        if (!flagged.InGrid(cell.x, cell.y) || flagged.At(cell.x, cell.y) != 0) continue;
        flagged.At(cell.x, cell.y) = 1;
        if (units.Owner[j] == units.Owner[moved]) continue;

        // From here on k acts for the cell and may differ from j: a unit that can strike the mover
        // is preferred to the one that happened to be found first.
        const int16_t k = RespondingUnit(game, j, moved);
        if (HasStatus(units.Status[k], OnSentry)) {
            // The orders go first, so that the unit enters the queue without its sentry duty.
            ClearUnitOrders(game, k);
            const std::string text =
                Name(game, k) + At(units.Position[k]) + " awakened by " + Name(game, moved);
            AnnounceMessage(game, text, -1);
            RecordCombatEvent(game, k, moved, units.Position[moved], text, 0, units.Position[k].x,
                              units.Position[k].y);
            // At most one cue sounds per call, however many units wake up. Woken sentries are
            // announced one by one, but once the cue has played, a unit not on sentry is queued
            // without a message.
            if (!cuePlayed) PlayRadarDetectCue(game);
            cuePlayed = true;
        } else if (!cuePlayed) {
            const std::string text =
                Name(game, j) + At(units.Position[k]) + " is alerted to " + Name(game, moved);
            // The same text in the same turn is not announced twice; the cue below still plays.
            if (text != alert.LastAlertText || alert.LastAlertTime != game.TurnNumber) {
                AnnounceMessage(game, text, -1);
                alert.LastAlertText = text;
                alert.LastAlertCell = units.Position[k];
                alert.LastAlertUnit = k;
                alert.LastAlertTime = game.TurnNumber;
            }
            PlayRadarDetectCue(game);
            cuePlayed = true;
        }
        // Reached by woken and alerted units alike, so both come up for the player's attention.
        QueueUnitFirst(game, k);
    }
}

namespace {

// Filled by the two scans and read by ScanAfterMove and StopNotice. A contact can be set while
// newContact is false: that unit was seen again but has been reported before.
struct ScanFindings {
    bool adjacentEnemy = false;
    bool newContact = false;
    int16_t contact = 0;
};

// True when none of the land in the 3 by 3 block around the cell is known to the local player, so
// another cell of a coast already found is not called new. Cells off the map are skipped.
bool LandIsNewToLocalPlayer(const Game& game, int cx, int cy) {
    const int16_t local = game.LocalPlayer;
    for (int x = cx - 1; x <= cx + 1; ++x)
        for (int y = cy - 1; y <= cy + 1; ++y) {
            if (!game.Map.OnMap(x, y)) continue;
            const MapCell& cell = game.Map.At(x, y);
            if (cell.Land != 0 && (cell.AreaNumber[local] > 0 || cell.Charted[local] != 0))
                return false;
        }
    return true;
}

void ScanNeighbourhood(Game& game, int16_t moved, ScanFindings& found) {
    auto& units = game.Units;
    const CellCoord at = units.Position[moved];
    const int16_t local = game.LocalPlayer;
    // A position outside the grid counts as water.
    const bool fromWater = !game.Map.InGrid(at.x, at.y) || game.Map.At(at).Land == 0;
    const auto& movedType = game.TypeOf(moved);
    for (int cx = at.x - 1; cx <= at.x + 1; ++cx)
        for (int cy = at.y - 1; cy <= at.y + 1; ++cy) {
            if (!game.Map.OnMap(cx, cy)) continue;
            const MapCell& cell = game.Map.At(cx, cy);
            const int16_t top = cell.TopUnit;
            // Looks at the top unit of a cell only. Enmity is judged against the mover's owner,
            // not the local player.
            if (units.IsUnit(top) && UnitTerrainHidesFromSight(game, top) == 0 &&
                PlayersAreEnemies(game, units.Owner[top], units.Owner[moved]) != 0 &&
                game.TypeOf(top).NoAllegiance == 0 &&
                !HasStatus(units.Status[top], NoSightingWake)) {
                // A free city this unit cannot take alerts once, not again.
                if (IsFreeCity(game, top) && movedType.CanTakeCity == 0)
                    units.Status[top] |= NoSightingWake;
                found.adjacentEnemy = true;
            }
            // New land is reported only to a unit coming from water. The stop happens right here
            // and not through the findings, so ScanAfterMove can still return 0 after it.
            if (cell.Charted[local] == 0 && fromWater && cell.Land != 0 &&
                LandIsNewToLocalPlayer(game, cx, cy)) {
                ClearUnitOrders(game, moved);
                WakeUnit(game, moved);
                AnnounceMessage(
                    game,
                    Name(game, moved) + " has spotted new " + game.Rules.General.LandName + " " +
                        FormatAtCoordinates({}, static_cast<int16_t>(cx), static_cast<int16_t>(cy)),
                    -1);
            }
        }
}

// Compares with the moves and range of the types, not with what is left this turn as WithinReach
// does. At distance 6, Moves 4 on one side and MaxRange 8 on the other is enough.
bool WithinMoveOrRange(const UnitTypeDefinition& a, const UnitTypeDefinition& b, int16_t d) {
    return d <= a.Moves || d <= a.MaxRange || d <= b.Moves || d <= b.MaxRange;
}

void ScanRadarContacts(Game& game, int16_t moved, ScanFindings& found) {
    auto& units = game.Units;
    // With the quiet flag set or the enemy cues switched off, radar contacts do not stop a unit;
    // adjacent enemies still do.
    if (game.Announcements.QuietFlag != 0 || game.Options.EnemyAlertCues() == 0) return;
    if (!HasStatus(units.Status[moved], RadarFitted)) return;
    const auto& movedType = game.TypeOf(moved);
    const CellCoord at = units.Position[moved];
    const int16_t local = game.LocalPlayer;
    AlertState& alert = game.UnitsOnMap.Alerts;
    // Starts at 1, so cities are scanned too, unlike in AlertNearbySentries.
    for (int16_t v = 1; v <= units.UnitCount; ++v) {
        if (units.UnitType[v] == 0 || UnitTerrainHidesFromRadar(game, v) != 0) continue;
        if (PlayersAreEnemies(game, units.Owner[v], units.Owner[moved]) == 0) continue;
        const auto& type = game.TypeOf(v);
        if (type.NoAllegiance != 0 || type.VisibleOnRadar == 0) continue;
        if (UnitDistance(game, v, moved) > movedType.RadarRange) continue;
        // The distance is measured to where the local player last saw the unit, the line of sight
        // below to where it really is. One never seen is skipped, and so is one last seen on the
        // cell the mover is heading for.
        const CellCoord seen = units.LastSeenAt[v][local];
        if (seen.x <= 0 || seen == units.Destination[moved]) continue;
        if (!WithinMoveOrRange(type, movedType, CellDistance(seen, at))) continue;
        const CellCoord position = units.Position[v];
        if (LineOfSightBlocked(game, moved, position.x, position.y) != 0) continue;
        if (HasStatus(units.Status[v], NoSightingWake)) continue;

        if (IsFreeCity(game, v) && movedType.CanTakeCity == 0) units.Status[v] |= NoSightingWake;
        // Later matches overwrite earlier ones, so the notice names the contact with the highest
        // number.
        found.contact = v;
        RefreshCellOccupant(game, position.x, position.y, -1);
        // The list belongs to one unit at a time. When another unit scans, it starts empty, so a
        // contact reported for unit 7 is new again for unit 8.
        if (alert.RadarReportedFor != moved) {
            alert.RadarReportedUnits.clear();
            alert.RadarReportedFor = moved;
        }
        auto& reported = alert.RadarReportedUnits;
        if (std::find(reported.begin(), reported.end(), v) == reported.end()) {
            reported.push_back(v);
            found.newContact = true;
        }
    }
}

// An adjacent enemy takes precedence over a radar contact. Without one, found.contact must be set,
// which holds because the caller goes on only with an adjacent enemy or a new contact.
std::string StopNotice(const Game& game, int16_t moved, int16_t directMove,
                       const ScanFindings& found) {
    const auto& units = game.Units;
    const std::string name = Name(game, moved);
    const CellCoord at = units.Position[moved];
    if (found.adjacentEnemy)
        return directMove != 0 ? name + " is alerted  " + At(at)
                               : name + " awakened " + At(at) + ".";
    const int16_t c = found.contact;
    const std::string distance = " distance " + std::to_string(UnitDistance(game, moved, c));
    if (directMove != 0)
        return name + " detects " + Name(game, c) + At(units.Position[c]) + distance;
    const std::string& ownName = units.UnitName[c];
    // A contact whose own name is blank gives no text; the caller then announces nothing but stops
    // the unit all the same.
    if (ownName.find_first_not_of(' ') == std::string::npos) return {};
    return name + " awakened by " + ownName + At(units.Position[c]) + distance;
}

} // namespace

// Returns -1 when the unit was stopped by an enemy and 0 otherwise. A directMove of 0 means that
// the unit was moving on its orders, which are then cleared; otherwise they are left alone.
int16_t ScanAfterMove(Game& game, int16_t moved, int16_t directMove) {
    auto& units = game.Units;
    if (!units.IsUnit(moved) || !IsPlayerIndex(game.LocalPlayer)) return 0;
    if (units.SleepsThisTurn[moved] != 0 || units.AlertsOffTime[moved] > 0) return 0;
    ScanFindings found;
    ScanNeighbourhood(game, moved, found);
    ScanRadarContacts(game, moved, found);

    const int16_t c = found.contact;
    if ((c != 0 && units.AlertsOffTime[c] != 0) || (!found.adjacentEnemy && !found.newContact))
        return 0;
    // On turn 12 the city gets 13. Any value other than 0 makes the test above end later calls
    // that have this city as their contact.
    if (c != 0 && IsFreeCity(game, c))
        units.AlertsOffTime[c] = static_cast<int16_t>(game.TurnNumber + 1);
    const std::string text = StopNotice(game, moved, directMove, found);
    if (!text.empty()) AnnounceMessage(game, text, -1);
    // Stopped on its orders, the unit is the player's from now on: left with them, the next
    // tick would step it on, or stop it here again with the same alert.
    if (directMove == 0) ClearUnitOrders(game, moved);
    WakeUnit(game, moved);
    game.SelectedUnit = moved;
    if (game.Announcements.QuietFlag == 0 && game.Options.EnemyAlertCues() != 0) {
        // One kind of cue per stop: an enemy beside the unit is the more pressing news, so the
        // radar cue is left for stops without one.
        if (found.adjacentEnemy) {
            PlayEnemyNearCue(game);
            SpeakSurroundings(game, moved, 3);
            game.UnitsOnMap.Alerts.SurroundingsSpoken = -1;
        } else {
            PlayRadarDetectCue(game);
        }
    }
    return -1;
}

} // namespace vellumar
