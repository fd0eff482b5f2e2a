/*
 * Gives units their standing orders (sentry, roaming, random moves, following, a heading) and
 * wakes them again. A command picks its unit, answers a refusal with a cue, a message or both,
 * then drops the old orders and sets new bits in the unit's Status. Nothing here changes a
 * position: several commands only ask for a movement tick through RequestTick, and the tick
 * carries the orders out. The sentry, roam, random and follow commands return -1 when the order
 * was given and 0 when it was not. The last two functions read the follow links to list a convoy
 * and find its slowest member.
 */
#include "movement/order_commands.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>

#include "audio/announce.h"
#include "audio/cues.h"
#include "movement/auto_directions.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int kOrderCueVolume = -800;
// The limit must fit the int16_t that AskSentryPeriods returns (at most 32767), and kSentryRange
// spells out the same number, so change the two together.
constexpr double kMostSentryPeriods = 30000;

constexpr std::string_view kIllegalCommand = "Illegal command for this unit";
constexpr std::string_view kTimedSentryPrompt =
    "Enter the number of moves to leave the unit on sentry:";
constexpr std::string_view kTimedSentryHeading = "Timed Sentry";
constexpr std::string_view kSentryRange = "Values must be 0 through 30000";
constexpr std::string_view kFollowRefused = "This unit may not be set to follow or be followed";
constexpr std::string_view kFollowOwnUnits =
    "The unit to follow and  to be followed must both be your units";
constexpr std::string_view kFollowLoop =
    " can not follow itself, nor follow a unit which eventually follows this unit.";

// The orders whose presence makes W wake a unit.
constexpr int32_t kWakeableOrders = kHeadingBits | OnSentry | Roaming | RoamingAircraft |
                                    FlightPathSet | PathSet | Following | Patrolling |
                                    RandomMoveOrder | RandomAircraft;

// The bits a heading key sets.
struct HeadingKey {
    int16_t key;
    int32_t bits;
};
// The keys are the eight direction codes of MoveKey in one_cell_move.h, so the two lists must stay
// in step. A diagonal is two bits: 85 sets north and west together. A key that is not in the table
// sets no bits.
constexpr std::array<HeadingKey, 8> kHeadingKeys{{
    {85, HeadingNorth | HeadingWest},
    {73, HeadingNorth},
    {79, HeadingNorth | HeadingEast},
    {74, HeadingWest},
    {76, HeadingEast},
    {77, HeadingSouth | HeadingWest},
    {188, HeadingSouth},
    {190, HeadingSouth | HeadingEast},
}};

std::string Name(const Game& game, int16_t unit) {
    return UnitNameForPlayer(game, unit, -1, 0);
}

void Say(Game& game, std::string_view text) {
    game.services.Say(text, 0);
}

// Only sets the request flag, and only while AutoMove is on; without it the order stays in Status
// and no tick is asked for here.
void RequestTick(Game& game) {
    if (game.Movement.AutoMove != 0) game.Movement.MovementTickRequested = -1;
}

// A number typed by the player, blanks around it allowed; nullopt when it is not one.
std::optional<double> ParseNumber(const std::string& text) {
    // strtod skips leading blanks itself, so only the trailing ones need the loop below. " 12 "
    // gives 12, while "12x" fails because text is left over, and "inf" or "nan" fails the finite
    // test.
    const char* begin = text.c_str();
    char* end = nullptr;
    const double value = std::strtod(begin, &end);
    if (end == begin) return std::nullopt;
    while (*end == ' ' || *end == '\t')
        ++end;
    if (*end != '\0' || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Asks how many periods a timed sentry lasts until the answer is a number in range; an
// empty answer (or Cancel) is 0.
int16_t AskSentryPeriods(Game& game) {
    for (;;) {
        std::string answer =
            game.services.InputBox2(kTimedSentryPrompt, kTimedSentryHeading, "10", "0");
        if (answer.empty()) answer = "0";
        const std::optional<double> number = ParseNumber(answer);
        // Text that is not a number brings the question back without a message; only a number out
        // of range gets the error sound and the spoken range.
        if (!number) continue;
        // Rounding comes before the range test, so 2.5 becomes 2, 0.5 becomes 0 (which ends the
        // command), and 30000.5 becomes 30000 and is accepted.
        const double periods = std::nearbyint(*number); // halves to even
        if (periods >= 0 && periods <= kMostSentryPeriods) return static_cast<int16_t>(periods);
        PlayErrorSound(game);
        Say(game, kSentryRange);
    }
}

// Puts one unit on sentry (a city: auto sentry). Adds to `count`; false when the timed
// question was answered 0 and the command ends.
bool PutOnSentry(Game& game, int16_t unit, bool timed, std::optional<int16_t>& periods,
                 int16_t& count) {
    auto& units = game.Units;
    // A city keeps its other orders and gets no time limit: it returns before ClearUnitOrders and
    // before the timed question. Its OnSentry bit concerns the units that enter it.
    if (game.TypeOf(unit).CityType != 0) {
        units.Status[unit] |= OnSentry;
        Say(game, Name(game, unit) + " will put units to sleep as they enter " +
                      game.Rules.General.CityName + ".");
        count = 1;
        PlaySuccessCue(game, kOrderCueVolume);
        return true;
    }
    if (timed) {
        // The caller owns `periods` and passes it for each unit, so a whole cell is asked once and
        // the first answer serves the rest.
        if (!periods) periods = AskSentryPeriods(game);
        if (*periods == 0) return false;
        ClearUnitOrders(game, unit);
        // OrderTime holds the turn on which the sentry ends, not its length: turn 40 with the
        // answer 10 stores 50. The sum is taken as int and capped at the largest int16_t, so turn
        // 2800 plus 30000 stores 32767 instead of wrapping to a negative turn.
        units.OrderTime[unit] = static_cast<int16_t>(std::min(game.TurnNumber + *periods, 32767));
        units.Status[unit] |= TimedSentry;
    } else {
        ClearUnitOrders(game, unit);
    }
    ++count;
    units.Status[unit] |= OnSentry;
    units.Skipped[unit] = -1;
    PlaySuccessCue(game, kOrderCueVolume);
    return true;
}

// Whether the whole-cell sentry takes unit i of the cell whose shown unit is `top`: every
// unit of the player there, shown below the top one (the cargo of a carrier or city, which
// itself stays awake) or, on a plain stack, of the same order as the top one (a stack of
// one kind sleeps entirely).
bool SleepsWithTheCell(const Game& game, int16_t i, int16_t top, int16_t player) {
    const auto& units = game.Units;
    if (units.UnitType[i] == 0 || units.Owner[i] != player) return false;
    if (UnitsShareCell(game, i, top) == 0) return false;
    const UnitTypeDefinition& topType = game.TypeOf(top);
    const int16_t order = game.TypeOf(i).Order;
    // With a top unit of order 5 that can contain others, a unit of order 7 sleeps, while the top
    // one and others of order 5 stay awake. If the top type contains nothing, those of order 5
    // sleep too, the top one included. A unit of lower order than the top one is left alone.
    if (order > topType.Order) return true;
    return order == topType.Order && topType.ContainList.empty();
}

// Walks from `from` along Following links; true when it reaches `target`. Bounded, so a
// loop that does not pass `target` (from a damaged file) ends too.
bool FollowLinksReach(const Game& game, int16_t from, int16_t target) {
    // The start counts as reached, so a unit asked to follow itself is caught at the first step.
    // If 12 already follows 15 and 15 is to follow 12, the walk goes from 12 to 15 and returns
    // true, which makes OrderFollowUnit refuse.
    const auto& units = game.Units;
    int16_t current = from;
    for (int steps = 0; steps <= units.UnitCount; ++steps) {
        if (current == target) return true;
        if (current < units.CityCount || current > units.UnitCount || current < 0) return false;
        if (!HasStatus(units.Status[current], Following)) return false;
        current = units.FollowedUnit[current];
    }
    return false;
}

} // namespace

// The selected unit takes precedence; with none selected, the unit shown at the map cursor is
// used. The result may be no unit at all, so callers test it with IsUnit before using it as an
// index.
int16_t UnitAtHand(const Game& game) {
    if (game.SelectedUnit != 0) return game.SelectedUnit;
    return CellOccupant(game, game.MapCursor.x, game.MapCursor.y);
}

void WakeUnitCommand(Game& game, int16_t player) {
    auto& units = game.Units;
    const int16_t unit = UnitAtHand(game);
    if (!units.IsUnit(unit) || units.Owner[unit] != player) return PlayErrorSound(game);
    // A unit with none of these orders is left alone without sound. TimedSentry need not be in the
    // mask, because PutOnSentry sets OnSentry along with it.
    if (!HasStatus(units.Status[unit], kWakeableOrders)) return;
    ClearUnitOrders(game, unit);
    units.SleepsThisTurn[unit] = 0;
    units.AlertsOffTime[unit] = 0;
    PlaySuccessCue(game, kOrderCueVolume);
    AnnounceMessage(game, Name(game, unit) + " is now awake and awaiting commands.", -1);
}

// With `wholeCell` the unit at hand only points out the cell, and SleepsWithTheCell picks who
// sleeps; otherwise the order goes to that unit alone. `timed` adds the question about the number
// of periods.
int16_t SentryCommand(Game& game, int16_t player, bool wholeCell, bool timed) {
    auto& units = game.Units;
    const int16_t unit = UnitAtHand(game);
    if (!units.IsUnit(unit)) {
        PlayErrorSound(game);
        return 0;
    }
    const int16_t top = CellOccupant(game, unit, -1);
    const UnitTypeDefinition& type = game.TypeOf(unit);
    // For a single unit, only an aircraft that is not carried and lacks CanDoSentryAnywhere is
    // refused. For a whole cell, a type without that right passes only if the top unit's type can
    // contain others.
    const bool refused = wholeCell
                             ? type.CanDoSentryAnywhere == 0 && game.TypeOf(top).ContainList.empty()
                             : type.CanDoSentryAnywhere == 0 &&
                                   IsUnitCarried(game, unit, -1) == 0 && type.ByAir != 0;
    if (refused) {
        PlayErrorSound(game);
        Say(game, kIllegalCommand);
        return 0;
    }
    if (units.Owner[unit] != player) {
        PlayErrorSound(game);
        return 0;
    }

    int16_t count = 0;
    std::optional<int16_t> periods;
    if (wholeCell) {
        // Starts behind the city slots, so a city in the cell is not itself given auto sentry by
        // the whole-cell command.
        for (int16_t i = static_cast<int16_t>(units.CityCount + 1); i <= units.UnitCount; ++i) {
            if (!SleepsWithTheCell(game, i, top, player)) continue;
            units.SleepsThisTurn[i] = -1;
            // A unit already asleep keeps its order, a timed one included, and is not counted;
            // only its SleepsThisTurn is set again.
            if (HasStatus(units.Status[i], OnSentry)) continue;
            if (!PutOnSentry(game, i, timed, periods, count)) return 0;
        }
    } else {
        units.SleepsThisTurn[unit] = -1;
        // Unlike in the loop above, a unit already on sentry is ordered anew here, so a plain
        // sentry can be turned into a timed one and back.
        if (!PutOnSentry(game, unit, timed, periods, count)) return 0;
    }
    // A whole cell already asleep still answers, so the player knows the key was heard.
    if (count <= 0 && !(wholeCell && !timed)) return 0;
    Say(game, std::to_string(count) + " units have been set to sentry");
    if (count <= 0) return 0;
    // While a move of the tick is in progress, no further tick is requested from here.
    if (game.Movement.TickMoveInProgress == 0) RequestTick(game);
    return -1;
}

int16_t RoamCommand(Game& game, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsValidSlot(unit) || units.UnitType[unit] < 1) return 0;
    if (units.Production[unit] != 0) {
        AnnounceMessage(game, kCancelProductionFirst, -1);
        return 0;
    }
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.CanRoam == 0) {
        Say(game, "Roaming is an illegal command for this unit.");
        return 0;
    }
    ClearUnitOrders(game, unit);
    units.Status[unit] |= Roaming;
    // RoamingAircraft comes on top of Roaming, and only for flyers that use fuel; a flyer without
    // fuel use roams with the plain bit alone.
    if (type.ByAir != 0 && type.UsesFuel != 0) units.Status[unit] |= RoamingAircraft;
    PlaySuccessCue(game, kOrderCueVolume);
    RequestTick(game);
    return -1;
}

int16_t OrderMoveRandomly(Game& game) {
    auto& units = game.Units;
    const int16_t unit = UnitAtHand(game);
    if (!units.IsUnit(unit) || units.Owner[unit] != game.LocalPlayer) {
        PlayErrorSound(game);
        return 0;
    }
    if (units.Production[unit] != 0) {
        AnnounceMessage(game, kCancelProductionFirst, -1);
        return 0;
    }
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.CityType != 0) {
        Say(game, "You may not set Cities moving randomly");
        return 0;
    }
    if (type.CanMoveRandomly == 0) {
        Say(game, "You may not set this unit moving randomly");
        return 0;
    }
    units.RandomDirection[unit] = RandomCompassDirection(game);
    // An aircraft aboard a carrier that is not a city gets its direction from
    // ChooseAutoMoveDirection, called for the carrier. When that yields 0, a random direction is
    // drawn again, so 0 from that choice is not kept.
    const int16_t holder = CellOccupant(game, unit, -1);
    if (holder > 0 && holder != unit && UnitCanHoldUnit(game, holder, unit) != 0 &&
        type.ByAir != 0 && game.TypeOf(holder).CityType == 0) {
        units.RandomDirection[unit] = ChooseAutoMoveDirection(game, holder);
        if (units.RandomDirection[unit] == 0)
            units.RandomDirection[unit] = RandomCompassDirection(game);
    }
    // The direction is already stored at this point, so the order relies on ClearUnitOrders
    // leaving RandomDirection as it is. The status bits have to follow the call.
    ClearUnitOrders(game, unit);
    units.Status[unit] |= RandomMoveOrder;
    if (type.ByAir != 0) units.Status[unit] |= RandomAircraft;
    AnnounceMessage(game, Name(game, unit) + " set to moving randomly.", -1);
    PlaySuccessCue(game, kOrderCueVolume);
    RequestTick(game);
    return -1;
}

int16_t OrderFollowUnit(Game& game, int16_t follower, int16_t x, int16_t y) {
    auto& units = game.Units;
    // The follower is named by the caller; the leader is the selected unit or, with none selected,
    // the one shown at x, y.
    const int16_t leader = game.SelectedUnit != 0 ? game.SelectedUnit : CellOccupant(game, x, y);
    if (!units.IsUnit(follower) || !units.IsUnit(leader) || game.TypeOf(follower).CanFollow == 0 ||
        game.TypeOf(leader).CanFollow == 0) {
        PlayErrorSound(game);
        Say(game, kFollowRefused);
        return 0;
    }
    if (units.Owner[follower] != units.Owner[leader] || units.Owner[follower] != game.LocalPlayer) {
        Say(game, kFollowOwnUnits);
        PlayErrorSound(game);
        return 0;
    }
    if (UnitDistance(game, follower, leader) > kFollowRange) {
        Say(game, Name(game, follower) + " Distance too great to follow " + Name(game, leader));
        return 0;
    }
    // The walk starts at the leader and looks for the follower. It has to run before the new link
    // is stored, since that link would close the very loop it looks for.
    if (FollowLinksReach(game, leader, follower)) {
        Say(game, Name(game, follower) + std::string(kFollowLoop));
        return 0;
    }
    units.FollowedUnit[follower] = leader;
    ClearUnitOrders(game, follower);
    units.Status[follower] |= Following | PathSet;
    PlaySuccessCue(game, kOrderCueVolume);
    return -1;
}

void OrderSetHeading(Game& game, int16_t key, int16_t x, int16_t y) {
    auto& units = game.Units;
    const int16_t unit = CellOccupant(game, x, y);
    if (!units.IsUnit(unit)) return PlayErrorSound(game);
    if (units.Production[unit] != 0) return AnnounceMessage(game, kCancelProductionFirst, -1);
    const UnitTypeDefinition& type = game.TypeOf(unit);
    if (type.CityType != 0)
        return Say(game, "You can not set a heading on a " + game.Rules.General.CityName + ".");
    if (units.Owner[unit] != game.LocalPlayer || type.CanSetDirection == 0)
        return PlayErrorSound(game);
    SetUnitHeading(game, key, unit);
    AnnounceMessage(game, "Direction set for " + Name(game, unit), -1);
    PlaySuccessCue(game, kOrderCueVolume);
}

void SetUnitHeading(Game& game, int16_t key, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsValidSlot(unit)) return;
    if (units.Production[unit] != 0) return AnnounceMessage(game, kCancelProductionFirst, -1);
    if (units.UnitType[unit] > 0) {
        int32_t& status = units.Status[unit];
        // The old bits must go first because the heading is OR-ed in: a north bit left standing
        // under the east key would read as north-east. A key outside the table therefore leaves
        // the unit with its tick orders cleared and no heading.
        status &= ~(AwakeHold | kTickOrderMask);
        for (const HeadingKey& entry : kHeadingKeys)
            if (entry.key == key) status |= entry.bits;
    }
    AnnounceMessage(game, "Direction set for " + Name(game, unit), -1);
    RequestTick(game);
}

// Fills `chain` with the head first and then its followers, level by level, and returns its
// length. Returns 0 for an invalid slot and -1 for a loop through `unit`, both with an empty
// chain. If 7 follows 5 and 9 follows 7, asking for 9 walks up to 5 and yields 5, 7, 9 and the
// result 3. A unit without leader or followers yields itself and 1.
int16_t CollectFollowChain(Game& game, int16_t unit, std::vector<int16_t>& chain) {
    auto& units = game.Units;
    chain.clear();
    if (!units.IsValidSlot(unit)) return 0;
    // The head: walk the leaders until a unit that follows nobody.
    int16_t head = unit;
    if (HasStatus(units.Status[unit], Following)) {
        head = units.FollowedUnit[unit];
        // The step limit ends the walk when the links run into a loop that does not pass through
        // `unit`, which the test for `head == unit` can't notice.
        for (int steps = 0; steps <= units.UnitCount; ++steps) {
            if (head == unit) {
                const std::string name = Name(game, unit);
                AnnounceMessage(game,
                                "Error found. " + name +
                                    " can not follow itself, nor follow a unit which eventually "
                                    "follows " +
                                    name,
                                -1);
                PlayErrorSound(game);
                return -1;
            }
            if (head < units.CityCount || head > units.UnitCount || head < 0 ||
                !HasStatus(units.Status[head], Following))
                break;
            head = units.FollowedUnit[head];
        }
    }
    // Breadth-first: every unit following one already listed.
    std::vector<uint8_t> seen(static_cast<size_t>(units.UnitCount) + 1, 0);
    chain.push_back(head);
    // Marking the head keeps it from being listed twice if it is itself part of such a loop; the
    // slot test guards the index into `seen`.
    if (units.IsValidSlot(head)) seen[head] = 1;
    for (size_t next = 0; next < chain.size(); ++next) {
        for (int16_t i = 1; i <= units.UnitCount; ++i) {
            if (seen[i] != 0) continue;
            if (!HasStatus(units.Status[i], Following)) {
                // A unit that follows nobody can't join the chain later either, so it is ruled out
                // for the remaining passes.
                seen[i] = 1;
                continue;
            }
            if (units.FollowedUnit[i] != chain[next]) continue;
            seen[i] = 1;
            chain.push_back(i);
        }
    }
    return static_cast<int16_t>(chain.size());
}

// The starting value 100 is also the answer for a follow loop or an invalid slot, and the upper
// limit of the result. Members with 6, 2 and 4 moves give 2; a unit alone gives its own Moves.
int16_t ConvoySlowestSpeed(Game& game, int16_t unit) {
    constexpr int16_t kNoConvoySpeed = 100;
    std::vector<int16_t> chain;
    if (CollectFollowChain(game, unit, chain) < 0) return kNoConvoySpeed;
    int16_t slowest = kNoConvoySpeed;
    for (int16_t member : chain)
        slowest = std::min(slowest, game.TypeOf(member).Moves);
    return slowest;
}

} // namespace vellumar
