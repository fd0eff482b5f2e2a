#include "combat/end_of_period.h"

#include <algorithm>
#include <string>
#include <utility>

#include "audio/announce.h"
#include "combat/begin_period.h"
#include "combat/combat_events.h"
#include "combat/game_result.h"
#include "combat/production.h"
#include "combat/queued_events.h"
#include "gamestate/game_files.h"
#include "gamestate/packed_string.h"
#include "movement/status_flags.h"
#include "reports/unit_names.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/sightings.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

bool IsNetworkGame(const Game& game) {
    return game.Announcements.RemoteGame != 0;
}
bool IsHost(const Game& game) {
    return game.LocalPlayer == 1;
}

int16_t LastPlayer(const Game& game) {
    return static_cast<int16_t>(std::min<int>(game.PlayerCount, kPlayerSlots - 1));
}

template <typename F, typename... A> void CallIfSet(const F& f, Game& game, A&&... args) {
    if (f) f(game, std::forward<A>(args)...);
}

// Clears what belonged to the period that ends: cell locks, the retaliation delay, the
// time-up flag, the last cued unit, the keyboard's per-period values; refreshes the network
// players' marks. The combat history stays: its review keys reach back across periods.
void ResetPeriodValues(Game& game) {
    PeriodState& period = game.Period;
    game.Tick.CellLockKeys.assign(1, 0);
    game.Combat.DelayedUnit = 0;
    game.Movement.DelaySecondsLeft = 0;
    game.Combat.GameKeysActive = -1;
    game.Combat.BombardingUnit = 0;
    game.Combat.GameInProgress = -1;
    if (IsNetworkGame(game)) CallIfSet(period.HandOvers.RefreshConnectionMarks, game);

    game.Movement.ForcedPeriodEnd = 0;
    const int16_t selected = game.SelectedUnit;
    if (!game.Units.IsValidSlot(selected) || game.Units.Owner[selected] != game.LocalPlayer)
        game.SelectedUnit = 0;
    game.Tick.LastFocusUnit = 0;
    game.Units.SleepsThisTurn.assign(game.Units.SleepsThisTurn.size(), 0);
    CallIfSet(period.HandOvers.ResetKeyboardState, game);
    game.Combat.GameKeysActive = -1;
    game.Cues.LastAnnouncedUnit = 0;
    period.TurnSecondsElapsed = 0;
}

// A failed save: the error box, then (single-player game) the prompt for another name.
// Returns the name to try next; empty when the player gave none.
std::string AfterFailedSave(Game& game, const std::string& failedPath) {
    game.services.MsgBox2(kSaveErrorText, kMsgBoxOk, kSaveErrorHeading, -1);
    if (IsNetworkGame(game)) return {}; // the host's turn file cannot take another name
    const auto& ask = game.Period.HandOvers.AskSaveFileName;
    return ask ? ask(game, failedPath) : std::string{};
}

// The autosave of the period's end. Returns when a save succeeded or the player gave up;
// then he is told that nothing was saved, so a failure never passes for a save.
void Autosave(Game& game, const AutosaveFolders& folders) {
    if (game.Period.GameStarting != 0) return;
    if (IsNetworkGame(game) && !IsHost(game)) {
        CallIfSet(game.Period.HandOvers.SaveLocalNetworkGame, game);
        return;
    }
    game.GameWide.MapFileMode = 0;
    if (IsNetworkGame(game)) {
        if (SaveTurnFile(game, folders.Files) == 0) return;
        AfterFailedSave(game, TurnFilePath(game, folders.Files).string());
        game.services.Say(kNotSavedText, 0);
        return;
    }
    std::string path = SavedGamePath(game, folders.SinglePlayerFolder).string();
    // A name that makes no file name fails like a write; the player may type another.
    for (bool first = true;; first = false) {
        if (!path.empty()) {
            std::string tried = path;
            if (SaveGameFile(game, folders.Files, tried) == 0) return;
        } else if (!first) {
            break;
        }
        path = AfterFailedSave(game, path);
    }
    game.services.Say(kNotSavedText, 0);
}

// Every player sees the fixed installations on the cells he has charted, as of now, and
// forgets those on cells he has not; no unit is new any longer.
void RefreshFixedInstallations(Game& game) {
    UnitTable& units = game.Units;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] <= 0) continue;
        const UnitTypeDefinition& type = game.TypeOf(u);
        const CellCoord at = units.Position[u];
        if (type.CityType != 0 && type.Moves == 0) {
            const MapCell* cell = game.Map.Find(at.x, at.y);
            for (int16_t p = 1; p <= LastPlayer(game); ++p) {
                const bool charted = cell != nullptr && cell->Charted[p] != 0;
                units.SetLastSeen(u, p, charted ? at : CellCoord{0, 0});
                units.LastSeenTime[u][p] = charted ? game.TurnNumber : int16_t{0};
            }
        }
        units.Status[u] &= ~NewUnit;
    }
}

int16_t AnyComputerPlayer(const Game& game) {
    for (int16_t p = 1; p <= LastPlayer(game); ++p)
        if (game.Players[p].IsComputer != 0) return -1;
    return 0;
}

void RunHumanProduction(Game& game) {
    if (!IsHost(game)) {
        UpdatePlayerProduction(game, game.LocalPlayer);
        return;
    }
    for (int16_t p = 1; p <= LastPlayer(game); ++p)
        if (game.Players[p].IsComputer == 0) UpdatePlayerProduction(game, p);
}

// The looping end-of-period sound starts once; later periods only raise it again (the
// fast tick applies the volume to the playing loop as it fades it).
void PlayEndOfPeriodSound(Game& game) {
    PeriodState& period = game.Period;
    period.EndOfPeriodVolume = kEndOfPeriodVolume;
    if (period.EndOfPeriodSoundId != 0 || game.Announcements.QuietFlag != 0) return;
    period.EndOfPeriodSoundId =
        game.services.PlaySound(game.Rules.General.Sound(SoundRole::EndOfTurnSound),
                                kEndOfPeriodVolume, -1, 0, 0, kLoopSound);
}

void RestoreTimeUpFocus(Game& game) {
    PeriodState& period = game.Period;
    if (game.Movement.AutoMove != 0) {
        game.Movement.MovementTickRequested = -1;
        return;
    }
    game.MapCursor = period.TimeUpCursor;
    if (period.TimeUpSelectedUnit > game.Units.UnitCount) period.TimeUpSelectedUnit = 0;
    const int16_t unit = period.TimeUpSelectedUnit;
    if (unit > 0 && game.Units.UnitType[unit] > 0 && game.Units.Owner[unit] == game.LocalPlayer)
        game.SelectedUnit = unit;
}

// Notes each enemy top unit next to (or on the cell of) one of the local player's units in
// the contact list, for the review keys; nothing is spoken.
void NoteAdjacentEnemies(Game& game) {
    if (game.GameWide.PlacementPhase != 0) return;
    const int16_t local = game.LocalPlayer;
    UnitTable& units = game.Units;
    CombatEventHistory& history = game.Combat.History;
    for (int16_t u = 1; u <= units.UnitCount; ++u) {
        if (units.UnitType[u] == 0 || local == 0 || units.Owner[u] != local) continue;
        const CellCoord at = units.Position[u];
        for (int x = at.x - 1; x <= at.x + 1; ++x) {
            for (int y = at.y - 1; y <= at.y + 1; ++y) {
                if (!game.Map.OnMap(x, y)) continue;
                const int16_t t = game.Map.At(x, y).TopUnit;
                if (!units.IsValidSlot(t) || units.Owner[t] <= 0 || units.UnitType[t] <= 0 ||
                    units.Owner[t] == local)
                    continue;
                if (PlayersAreEnemies(game, local, units.Owner[t]) == 0) continue;
                if (history.ReviewIndex >= kCombatEventSlots) return;
                ++history.ReviewIndex;
                const CellCoord there = units.Position[t];
                history.Events[history.ReviewIndex - 1] =
                    CombatEvent{u, t, there,
                                "Note that " + UnitNameForPlayer(game, t, -1, 0) +
                                    FormatAtCoordinates(there, -1, 0) + " is adjacent to " +
                                    UnitNameForPlayer(game, u, -1, 0) + "."};
            }
        }
    }
}

// The period that opens: fresh moves, production, the computer players' period and what
// the local player now sees. A network game's restart takes up the period it was left in:
// the computer players' moves were made when it first opened, and the players have the
// game as it stood then, so moving them again on the host alone would part his game from
// theirs (production makes no step either, AdvanceProduction).
void OpenNewPeriod(Game& game) {
    PeriodState& period = game.Period;
    const bool resumed = period.GameStarting != 0 && game.TurnNumber > 0;
    RefreshFixedInstallations(game);
    game.GameWide.HasComputerPlayers = AnyComputerPlayer(game);
    CallIfSet(period.HandOvers.ClearUnitListAnchor, game);
    RebuildCellOccupants(game);
    game.SelectedUnit = 0;
    BeginPlayerTurn(game, game.LocalPlayer);
    const SelectListNote note =
        period.HandOvers.NoteSelectList ? period.HandOvers.NoteSelectList(game) : SelectListNote{};
    RunHumanProduction(game);
    CallIfSet(period.Computer.HandOvers.BuildPlayerAreaTable, game, game.LocalPlayer);
    period.PlayerFinishedMarks.fill(0);
    period.ChangesCalledFor = 0;
    game.Combat.TurnFinishedFlags.fill(0);
    if (!resumed) RunComputerTurns(game);
    // The computer players' moves may have ended the game: nothing of a new period opens.
    if (game.Combat.GameInProgress == 0) return;
    game.Queue.MoveQueueCount = -1;
    UpdateSightings(game, 0, game.LocalPlayer);
    PlayEndOfPeriodSound(game);
    CallIfSet(period.HandOvers.StartFastTick, game);
    CallIfSet(period.HandOvers.RestoreSelectList, game, note);
    CallIfSet(period.HandOvers.RedisplayScreen, game);
    if (period.GameStarting == 0 && IsHost(game) && IsNetworkGame(game))
        CallIfSet(period.HandOvers.SendEndOfTurn, game);
    game.Tick.PeriodEnding = 0;
    RestoreTimeUpFocus(game);
    NoteAdjacentEnemies(game);
    period.GameStarting = 0;
    game.Queue.MoveQueueCount = -1;
    game.Units.Skipped.assign(game.Units.Skipped.size(), 0);
}

// A player other than the host who leaves at the period's end says so to the game: the
// host stops waiting for him, and his side stays his to come back to.
void TellTheGameOfLeaving(Game& game) {
    if (!IsNetworkGame(game) || IsHost(game)) return;
    game.services.SendGameMessage(kServerSendToGame, kGameOpMessaging,
                                  game.UnitsOnMap.NetworkGameName, "",
                                  PackInteger(kPlayerQuitItemKind, 1));
}

void RunEndTurn(Game& game, const AutosaveFolders& folders) {
    game.Period.Computer.ComputerPlanStale = -1;
    if (game.Movement.MoveLock != 0) {
        game.services.Say(kMoveLockText, 0);
        return;
    }
    ResetPeriodValues(game);
    AnnounceMessage(game, std::string(kTimeText) + std::to_string(game.TurnNumber), -1);
    Autosave(game, folders);
    if (game.Combat.QuitAtPeriodEnd != 0) {
        TellTheGameOfLeaving(game);
        EndGameToMenu(game);
        return;
    }
    OpenNewPeriod(game);
}

} // namespace

EndOfPeriodHandOvers DefaultEndOfPeriodHandOvers() {
    EndOfPeriodHandOvers h;
    h.AskSaveFileName = [](Game& game, std::string_view failedPath) {
        return game.services.InputBox2(kSaveNamePrompt, kSaveNamePrompt, failedPath, "");
    };
    return h;
}

void EndTurn(Game& game) {
    const AutosaveFolders folders = game.Period.Folders;
    EndTurn(game, folders);
}

void EndTurn(Game& game, const AutosaveFolders& folders) {
    // The save dialogs and the computer players' period let timers run; a tick that asks
    // for the end of the period again must not start a second one inside this one.
    if (game.Period.EndTurnRunning != 0) return;
    game.Period.EndTurnRunning = -1;
    RunEndTurn(game, folders);
    game.Period.EndTurnRunning = 0;
}

} // namespace vellumar
