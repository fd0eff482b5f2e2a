/*
 * Decides what a computer transport does next, as a cycle of missions: head for a loading area,
 * load, sail to a drop-off, unload and start again. ComputerMoveTransport runs DecisionPass up to
 * three times, each pass refreshing the load figures and running the steps that match the current
 * mission. A step answers Continue to let later steps of the table run, NewPass to start over with
 * a changed mission, or Close to finish. CloseDecision then handles repairs and leaving a city.
 * The steps talk to each other only through the unit's mission, destination, order time and status
 * marks, which outlive the call.
 */
#include "ai/transport_tactics.h"

#include <string>

#include "ai/missions.h"
#include "ai/region_judgement.h"
#include "ai/repairs.h"
#include "ai/tactic_common.h"
#include "ai/transport_helpers.h"
#include "movement/path_pool.h"
#include "world/cell.h"
#include "world/cell_occupants.h"
#include "world/path_search.h"

namespace vellumar {

namespace {

constexpr int16_t kCrowdingType = 6; // the unit-type number, whatever the rule set puts there
constexpr int16_t kLoadingPeriods = 20;
constexpr int16_t kReplanPeriods = 10;
constexpr int16_t kDropOffPeriods = 10;
constexpr int16_t kUnloadingPeriods = 7;
constexpr int kPasses = 3;

// How a decision step goes on.
enum class Next { Continue, NewPass, Close };

// The transport under decision with its load. DecisionPass must fill room and capacity before the
// load questions mean anything.
struct TransportView {
    Game& game;
    int16_t t;
    int16_t owner;
    double room = 0;     // CarrierRoomLeft
    double capacity = 0; // MaxContents

    bool Empty() const { return room >= capacity; }
    bool HasCargo() const { return room < capacity; }
    // With capacity 6, room 3 is at least half but not more than half; room 2 is both.
    bool AtLeastHalf() const { return room <= capacity / 2; }
    bool MoreThanHalf() const { return room < capacity / 2; }
    bool Full() const { return room <= 0; }
    int16_t Mission() const { return game.Units.Mission[t]; }
    // Strict: an order of turn 10 with 7 periods has lasted too long from turn 18 on, not in turn
    // 17.
    bool LastedMoreThan(int16_t periods) const {
        return game.Units.OrderTime[t] + periods < game.TurnNumber;
    }
    // An x of 0 marks a missing destination; y keeps its old value, so tests for a goal must look
    // at x.
    void ClearGoal() {
        FreeUnitPath(game, t);
        game.Units.Destination[t].x = 0;
    }
    void Set(int16_t mission, std::string_view text) { SetUnitMission(game, t, mission, text); }
    void Mark(int32_t bit) { game.Units.Status[t] |= bit; }
};

// The owner's best city of the best source region, or 0; the area score is the charted
// size over the distance to its nearest own city.
int16_t ChooseLoadingCity(TransportView& v) {
    Game& game = v.game;
    const UnitTable& units = game.Units;
    const CellCoord at = units.Position[v.t];
    double bestScore = 0;
    int16_t chosen = 0;
    const int16_t areas = game.PlayerAreas[v.owner].AreaCount;
    for (int16_t r = 1; r <= areas; ++r) {
        if (Entry(game.Computer.Areas[v.owner].AreaIsLand, r) == 0 ||
            AiClassifyRegion(game, v.owner, r) >= 0)
            continue;
        const int16_t size = OwnAreaSize(game, v.owner, r),
                      trueSize = OwnAreaTrueSize(game, v.owner, r);
        // An area whose true size is 0 counts as fully charted, which also avoids dividing by 0.
        const double share = trueSize > 0 ? static_cast<double>(size) / trueSize : 1.0;
        // An area passes when more than 80 percent is charted or more than 400 cells are known: 90
        // of 100 passes, 300 of 1000 does not.
        if (share <= 0.8 && size <= 400) continue;
        int16_t best = 100, city = 0;
        for (int16_t c = 1; c <= units.CityCount; ++c) {
            const CellCoord p = units.Position[c];
            if (units.Owner[c] != v.owner || AreaOfCell(game, v.owner, p.x, p.y) != r) continue;
            const int16_t d = CellDistance(at, p);
            if (d >= best) continue;
            const auto producing = static_cast<int16_t>(units.Production[c]);
            // A city producing something this transport cannot carry counts as 10 cells farther
            // away, so a city at distance 8 enters the score as 18.
            best = TypeCanContain(game, units.UnitType[v.t], producing) != 0
                       ? d
                       : static_cast<int16_t>(d + 10);
            city = c;
        }
        // The + 10 keeps the divisor above 0 and softens short distances: 300 cells at distance 10
        // score 15, and 500 cells at distance 40 score 10.
        const double score = size / (best + 10.0);
        if (bestScore < score) bestScore = score, chosen = city;
    }
    return chosen;
}

Next HeadForLoadingArea(TransportView& v) {
    Game& game = v.game;
    UnitTable& units = game.Units;
    // With more than half the room taken, the next pass finds mission Nothing with cargo and looks
    // for a drop-off instead.
    if (v.MoreThanHalf()) {
        v.Set(kMissionNothing, "Changing mind, too many troops to head to loading area");
        v.ClearGoal();
        return Next::NewPass;
    }
    const CellCoord goal = units.Destination[v.t];
    if (goal.x > 0 && goal == units.Position[v.t]) {
        int16_t x = 0, y = 0;
        const int16_t area = AiFindMarkedCellNear(game, v.t, x, y);
        // The transport has arrived; loading starts only if the marked cell's area is classed
        // below 1. Otherwise mission Nothing lets the next pass pick a new goal.
        if (area > 0 && AiClassifyRegion(game, v.owner, area) < 1) {
            v.ClearGoal();
            v.Mark(SeekShore);
            v.Set(kMissionLoadingUnits, "");
        } else {
            v.Set(kMissionNothing, " Found land, but not the right one");
        }
        // Loading stands before this step in the table, so it needs a new pass to run.
        return Next::NewPass;
    }
    if (goal.x > 0 && v.LastedMoreThan(kReplanPeriods)) return Next::Close;
    v.ClearGoal();
    const int16_t city = ChooseLoadingCity(v);
    if (city == 0) {
        v.Set(kMissionMovingRandomly, "");
        v.ClearGoal();
        return Next::Close;
    }
    const double quarter = static_cast<double>(game.Map.Width()) * game.Map.Height() / 4.0;
    // A city on a region larger than a quarter of the map can be entered directly. For others the
    // goal is a cell just outside the city's land area.
    if (units.RegionSize[city] > quarter) {
        FreeUnitPath(game, v.t);
        units.Destination[v.t] = units.Position[city];
    } else {
        const CellCoord c = units.Position[city];
        // The destination is passed by reference, so FindDropOffApproach writes the goal straight
        // into the unit table.
        FindDropOffApproach(game, v.t, units.Position[v.t], units.Destination[v.t],
                            AreaOfCell(game, v.owner, c.x, c.y));
    }
    return Next::Continue;
}

Next Loading(TransportView& v) {
    // From half full on, each call checks whether there is somewhere to go. ChooseTransportGoal
    // changes the mission itself, so with a peaceful landing spot the sailing step follows in this
    // same pass.
    if (v.AtLeastHalf()) {
        // Cleared first so that the test below sees the answer of this call.
        v.game.Computer.TransportGoalHostile = 0;
        ChooseTransportGoal(v.game, v.t);
        if (v.game.Computer.TransportGoalHostile != 0) {
            // For an enemy city or an escort only a full transport sails; a half full one goes
            // back to loading, and its new destination is dropped.
            if (v.Full()) return Next::Close;
            v.Set(kMissionLoadingUnits, "");
            v.game.Units.Destination[v.t].x = 0;
        }
    }
    // After more than 20 periods the transport stops waiting for troops and drifts, and a later
    // call starts the cycle anew.
    if (v.LastedMoreThan(kLoadingPeriods)) {
        v.Set(kMissionMovingRandomly, "");
        v.ClearGoal();
        return Next::Close;
    }
    v.Mark(SeekShore);
    return Next::Continue;
}

Next SailingToDropOff(TransportView& v) {
    Game& game = v.game;
    if (v.Empty()) {
        v.Set(kMissionNothing, "Too few troops on board...wonder why");
        v.ClearGoal();
        return Next::NewPass;
    }
    const CellCoord at = game.Units.Position[v.t];
    // One cell away is near enough, since the goal can be a land or city cell that the transport
    // need not enter.
    if (CellDistance(at, game.Units.Destination[v.t]) <= 1) {
        for (int16_t x = at.x - 1; x <= at.x + 1; ++x)
            for (int16_t y = at.y - 1; y <= at.y + 1; ++y) {
                if (IsOffMap(game, x, y) || game.Map.At(x, y).Land == 0) continue;
                const int16_t area = AreaOfCell(game, v.owner, x, y);
                // Land in an area the owner has no number for is accepted; numbered areas must be
                // classed above 0.
                if (area != 0 && AiClassifyRegion(game, v.owner, area) <= 0) continue;
                v.Mark(SeekShore);
                v.Set(kMissionUnloadingUnits, "");
                // The unloading step comes later in the table, so it runs in this pass.
                return Next::Continue;
            }
    }
    if (v.LastedMoreThan(kDropOffPeriods)) {
        // The sailing took more than 10 periods. Mission Nothing makes the next pass choose a goal
        // again from the present position.
        v.ClearGoal();
        v.Set(kMissionNothing, "Check for something better to drop troops, found nothing yet");
        return Next::NewPass;
    }
    return Next::Close;
}

Next Unloading(TransportView& v) {
    Game& game = v.game;
    const UnitTable& units = game.Units;
    bool cargo = false;
    // Cities fill slots 1 to CityCount, so the search for cargo begins after them.
    for (int16_t u = units.CityCount + 1; u <= units.UnitCount; ++u) {
        if (units.Owner[u] != v.owner || UnitsShareCell(game, v.t, u) == 0 ||
            UnitCanHoldUnit(game, v.t, u) == 0)
            continue;
        v.Mark(SeekShore);
        cargo = true;
        // A unit that already has the order keeps it, so its mission is not set afresh in each
        // period.
        if (units.Mission[u] != kMissionUnloadingFromTransport)
            SetUnitMission(game, u, kMissionUnloadingFromTransport, " Unit " + std::to_string(u));
    }
    if (!cargo) {
        // With nothing left on board the cycle starts again; the loading step for areas stands
        // earlier in the table, hence the new pass.
        v.ClearGoal();
        v.Set(kMissionHeadingForLoadingArea, "");
        return Next::NewPass;
    }
    if (v.LastedMoreThan(kUnloadingPeriods)) {
        v.ClearGoal();
        // Unloading has taken more than 7 periods: with at most half a load the transport goes
        // back for troops, with more it tries another landing place.
        if (!v.MoreThanHalf())
            v.Set(kMissionHeadingForLoadingArea, "");
        else
            ChooseTransportGoal(game, v.t);
        return Next::NewPass;
    }
    return Next::Continue;
}

// One pass of steps 2 to 10; Close ends the decision with the closing steps.
Next DecisionPass(TransportView& v) {
    Game& game = v.game;
    // This call comes before the crowding test because that test reads the counters it fills; the
    // call with 0 below supplies the room left.
    ComputeCarrierLoad(game, v.t, 1);
    if (game.TypeCounters[kCrowdingType].CarriedCount > 1) {
        v.Set(kMissionMovingRandomly, "Too many transports in one place");
        v.ClearGoal();
        return Next::Close;
    }
    v.room = ComputeCarrierLoad(game, v.t, 0).CarrierRoomLeft;
    v.capacity = game.TypeOf(v.t).MaxContents;
    switch (v.Mission()) {
    case kMissionNeedRepairsAtPort:
        return Next::Close;
    // Both missions are fallbacks, so each new decision drops them and tries again for real work.
    case kMissionExploring:
    case kMissionMovingRandomly:
        v.ClearGoal();
        v.Set(kMissionNothing, "Let's try again to see if there are available land");
        return Next::NewPass;
    case kMissionNothing:
        if (v.HasCargo()) {
            ChooseTransportGoal(game, v.t);
        } else {
            v.Set(kMissionHeadingForLoadingArea, "");
            v.ClearGoal();
        }
        break;
    default:
        break;
    }
    using Step = Next (*)(TransportView&);
    const std::pair<int16_t, Step> steps[] = {
        {kMissionLoadingUnits, Loading},
        {kMissionHeadingForLoadingArea, HeadForLoadingArea},
        {kMissionHeadingForDropOff, SailingToDropOff},
        {kMissionUnloadingUnits, Unloading},
    };
    // The mission is read again for every row, so one pass can go from loading to sailing to
    // unloading. The row order matters: moving to an earlier row takes NewPass.
    for (const auto& [mission, step] : steps) {
        const bool matches = v.Mission() == mission || (mission == kMissionHeadingForDropOff &&
                                                        v.Mission() == kMissionLookingForNewLand);
        if (!matches) continue;
        const Next next = step(v);
        if (next != Next::Continue) return next;
    }
    return Next::Close;
}

void CloseDecision(TransportView& v) {
    Game& game = v.game;
    UnitTable& units = game.Units;
    const int16_t fullHits = game.TypeOf(v.t).Hits;
    if (units.Hits[v.t] < fullHits && v.Mission() != kMissionNeedRepairsAtPort && v.HasCargo() &&
        units.Hits[v.t] < fullHits / 2.0) {
        int16_t place = 0, weighted = 0;
        if (ComputerGoForRepairs(game, v.t, place, weighted) != 0) return;
        FreeUnitPath(game, v.t);
    }
    // A transport under repair orders but without a destination gets a port here.
    if (v.Mission() == kMissionNeedRepairsAtPort && units.Destination[v.t].x == 0)
        HeadForNearestOwnCity(game, v.t);
    // A damaged transport stops here, so it is not marked to leave the city it lies in.
    if (units.Hits[v.t] < fullHits) return;
    if (v.Mission() == kMissionNeedRepairsAtPort) {
        v.Set(kMissionNothing, "All repairs done");
        return; // the caller starts a new pass
    }
    const CellCoord at = units.Position[v.t];
    const int16_t top = game.Map.InGrid(at.x, at.y) ? game.Map.At(at.x, at.y).TopUnit : 0;
    // The mark is only a request; the unit driver makes the move and clears it.
    if (top > 0 && game.TypeOf(top).CityType != 0) v.Mark(PutToSea);
}

} // namespace

void ComputerMoveTransport(Game& game, int16_t unit) {
    // Unit 0, the planning call, ends here as well, because transports keep no plan of their own.
    if (unit <= 0 || unit > game.Units.UnitCount) return;
    TransportView v{game, unit, game.Units.Owner[unit]};
    for (int pass = 1;; ++pass) {
        // Missions can keep sending each other to a new pass; after three the transport moves
        // randomly, so the loop ends.
        if (pass > kPasses) {
            v.Set(kMissionMovingRandomly, "");
            CloseDecision(v);
            return;
        }
        if (DecisionPass(v) == Next::NewPass) continue;
        // Read before CloseDecision, which may turn the repair mission into Nothing. That change
        // is the sign that repairs are done and a fresh pass is worthwhile.
        const bool repairing = v.Mission() == kMissionNeedRepairsAtPort;
        CloseDecision(v);
        if (repairing && v.Mission() == kMissionNothing) continue; // "All repairs done"
        return;
    }
}

} // namespace vellumar
