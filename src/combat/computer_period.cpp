#include "combat/computer_period.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "ai/aircraft_tactics.h"
#include "ai/city_production_counts.h"
#include "ai/computer_turns.h"
#include "ai/generic_tactics.h"
#include "ai/land_tactics.h"
#include "ai/regional_picture.h"
#include "ai/ship_tactics.h"
#include "ai/transport_tactics.h"
#include "combat/begin_period.h"
#include "combat/production.h"
#include "movement/status_flags.h"
#include "world/game.h"
#include "world/sightings.h"

namespace vellumar {

namespace {

constexpr std::string_view kPleaseWaitText = "Please wait... ";
constexpr std::string_view kReadyText = "Ready.";
constexpr double kComputerTurnPause = 0.2;  // seconds between computer turns with sound on
constexpr double kAfterComputerTurns = 0.1; // the pause after the events are handled once
constexpr float kSecondsPerUnit = 2.5F;     // time budget per non-city unit

bool IsComputerPlayer(const Game& game, int16_t player) {
    return player >= 1 && player < kPlayerSlots && game.Players[player].IsComputer != 0;
}

int16_t ClampTo16(long value) {
    return static_cast<int16_t>(std::clamp<long>(value, INT16_MIN, INT16_MAX));
}

// Calls a hand-over that may be left empty.
template <typename F, typename... A> void CallIfSet(const F& f, Game& game, A... args) {
    if (f) f(game, args...);
}

void ForEachComputerPlayer(Game& game, const auto& action) {
    for (int16_t p = 1; p <= game.PlayerCount && p < kPlayerSlots; ++p)
        if (IsComputerPlayer(game, p)) action(p);
}

// The handicap of the two easiest levels: the computer players forget where they last saw
// the other players' units (cities too at level 0), so they must find them again.
void ForgetHumanUnits(Game& game) {
    const int16_t level = game.GameWide.AiDifficultyLevel;
    if (game.Announcements.RemoteGame != 0 || (level != 0 && level != 1)) return;
    UnitTable& units = game.Units;
    for (int16_t u = units.CityCount + 1; u <= units.UnitCount; ++u) {
        const int16_t owner = units.Owner[u];
        if (owner == 0 || IsComputerPlayer(game, owner)) continue;
        if (level == 1 && game.TypeOf(u).CityType != 0) continue;
        ForEachComputerPlayer(game, [&](int16_t p) { units.SetLastSeen(u, p, CellCoord{0, 0}); });
    }
}

// Levels 3 and 4: every computer unit carries radar.
void FitComputerRadar(Game& game) {
    if (game.Announcements.RemoteGame != 0 || game.GameWide.AiDifficultyLevel <= 2) return;
    UnitTable& units = game.Units;
    for (int16_t u = 1; u <= units.UnitCount; ++u)
        if (IsComputerPlayer(game, units.Owner[u])) units.Status[u] |= RadarFitted;
}

void PlanClassTactics(Game& game) {
    const ComputerPeriodHandOvers& h = game.Period.Computer.HandOvers;
    CallIfSet(h.ComputerMoveAircraft, game, int16_t{0});
    CallIfSet(h.ComputerMoveShip, game, int16_t{0});
    CallIfSet(h.ComputerMoveLandUnit, game, int16_t{0});
    CallIfSet(h.ComputerMoveTransport, game, int16_t{0});
    CallIfSet(h.ComputerMoveGenericUnit, game, int16_t{0});
}

// One computer turn: every computer player's period start, picture, production and
// sightings, the level rules, the planning calls, the pacing and the driver's first slice.
void PlayComputerTurn(Game& game, int16_t turn) {
    ComputerPeriodState& state = game.Period.Computer;
    const bool quiet = game.Announcements.QuietFlag != 0;
    if (turn > 1)
        game.services.PlaySound(game.Rules.General.Sound(SoundRole::MoveAheadSound), 0, -1, 0, 0,
                                0);
    if (!quiet && game.Options.SoundOn != 0)
        game.services.PauseWithInterrupt(kComputerTurnPause, false, false, false);

    ForEachComputerPlayer(game, [&](int16_t p) {
        BeginPlayerTurn(game, p);
        CallIfSet(state.HandOvers.BuildPlayerAreaTable, game, p);
    });
    CallIfSet(state.HandOvers.CountCityProduction, game);
    ForEachComputerPlayer(game, [&](int16_t p) {
        UpdatePlayerProduction(game, p);
        UpdateSightings(game, 0, p);
    });
    ForgetHumanUnits(game);
    PlanClassTactics(game);
    FitComputerRadar(game);
    if (game.Options.ContinuousTurns()) state.ComputerSliceSeconds = ComputerSliceSecondsFor(game);

    state.ComputerPlanStale = -1;
    game.Movement.ComputerPassDone = 0;
    CallIfSet(state.HandOvers.MoveComputerUnits, game);
    state.ComputerPlanStale = 0;
}

} // namespace

ComputerPeriodHandOvers DefaultComputerPeriodHandOvers() {
    ComputerPeriodHandOvers h;
    h.BuildPlayerAreaTable = [](Game& game, int16_t player) { BuildPlayerAreaTable(game, player); };
    h.CountCityProduction = [](Game& game) { CountCityProduction(game); };
    // Each class's planning call for the period: with unit 0 they reset and share out their
    // targets before any unit moves.
    h.ComputerMoveAircraft = [](Game& game, int16_t unit) { ComputerMoveAircraft(game, unit); };
    h.ComputerMoveShip = [](Game& game, int16_t unit) { ComputerMoveShip(game, unit); };
    h.ComputerMoveLandUnit = [](Game& game, int16_t unit) { ComputerMoveLandUnit(game, unit); };
    h.ComputerMoveTransport = [](Game& game, int16_t unit) { ComputerMoveTransport(game, unit); };
    h.ComputerMoveGenericUnit = [](Game& game, int16_t unit) {
        ComputerMoveGenericUnit(game, unit);
    };
    h.MoveComputerUnits = [](Game& game) { MoveComputerUnits(game); };
    return h;
}

int16_t ComputerSliceSecondsFor(const Game& game) {
    const UnitTable& units = game.Units;
    int32_t actions = 0;
    for (int16_t u = units.CityCount + 1; u <= units.UnitCount; ++u) {
        if (!IsComputerPlayer(game, units.Owner[u])) continue;
        const int16_t type = units.UnitType[u];
        if (type > 0 && type < static_cast<int>(game.TypeCounters.size()))
            actions += game.TypeCounters[type].ActionsPerTurn;
    }
    if (actions <= 0) actions = 1;
    // Rounded half to even throughout, as the pacing was always worked out.
    const long budget =
        std::lrint(static_cast<float>(units.UnitCount - units.CityCount) * kSecondsPerUnit +
                   static_cast<float>(game.GameWide.TurnBonusSeconds));
    int16_t half = ClampTo16(std::lrint(static_cast<double>(actions) / 2.0));
    if (half == 0) half = 1;
    return ClampTo16(std::lrint(static_cast<double>(budget) / half));
}

void RunComputerTurns(Game& game) {
    ComputerPeriodState& state = game.Period.Computer;
    int16_t& freeTurns = game.Computer.ComputerFreeTurns;
    if (game.GameWide.HasComputerPlayers == 0 || game.LocalPlayer != 1) return;
    if (game.GameWide.PlacementPhase != 0) return;
    // The pause and the event handling below let timers run; they must not start another.
    if (state.ComputerTurnsRunning != 0) return;
    state.ComputerTurnsRunning = -1;

    game.Movement.ComputerPassDone = 0;
    if (freeTurns < 0) {
        ++freeTurns;
        state.ComputerTurnsRunning = 0;
        return;
    }
    if (freeTurns == 0) freeTurns = 1;
    const int16_t turns = freeTurns;
    if (turns > 1) {
        game.services.Say(kPleaseWaitText, 0);
        if (game.TurnNumber == 0) game.Announcements.QuietFlag = -1;
    }
    for (int16_t n = 1; n <= turns; ++n)
        PlayComputerTurn(game, n);

    game.Announcements.QuietFlag = 0;
    if (turns >= 2) game.services.Say(kReadyText, 0);
    freeTurns = 1;
    game.services.PauseWithInterrupt(kAfterComputerTurns, true, false, false);
    state.ComputerTurnsRunning = 0;
}

} // namespace vellumar
