/*
 * Settles who has won or lost and takes this program from a running game back to the menus.
 * ShowGameResult turns the player code into a winner or a loser, informs the local player, and
 * then either ends an offline game through EndGameToMenu or passes the text on to a network game.
 * EndGameToMenu queues its server messages first, makes any pending copy, has ClearEndedPeriod
 * reset the shared Tick, Combat, Movement, Queue and Period state, and opens the menu last.
 */
#include "combat/game_result.h"

#include <string>

#include "audio/cues.h"
#include "combat/queued_events.h"
#include "gamestate/packed_string.h"

namespace vellumar {
namespace {

constexpr int16_t kServerGameRecordDelete = 18;
constexpr int16_t kServerUserRecordUpdate = 8;
constexpr int16_t kMsgBoxOkCancel = 1;
constexpr int16_t kHighPriority = -1;
constexpr std::string_view kServerSender = "Server";
constexpr std::string_view kSinglePlayerMenu = "MENU//SI";
constexpr std::string_view kMultiPlayerMenu = "MENU//MU";

// Packs one field on its own; a record of several fields is made by joining the packed pieces.
PackedString Masked(std::string_view text) {
    return PackString(text, false, false);
}

} // namespace

void ClearEndedPeriod(Game& game) {
    TickState& tick = game.Tick;
    tick.PeriodEnding = 0;
    tick.NextCell = {};
    // One zero entry is kept instead of an empty list, so index 0 still exists. The move queue
    // below is reset the same way, with its count at 0.
    tick.CellLockKeys.assign(1, 0);
    tick.FinishedNoticeTime.reset();
    tick.LastFocusUnit = 0;

    CombatState& combat = game.Combat;
    combat.TurnFinishedFlags.fill(0);
    combat.DelayedUnit = 0;
    combat.BombardingUnit = 0;

    // What the game asked of the timers is dropped: a movement tick or a queued move run
    // after the end would work on the ended game's units and close the menu the player goes
    // back to.
    MovementState& movement = game.Movement;
    movement.MovementTickRequested = 0;
    movement.PendingMove = {};
    movement.ForcedPeriodEnd = 0;
    movement.DelaySecondsLeft = 0;
    movement.ComputerPassDone = 0;
    movement.ComputerWaitsForHuman = 0;

    game.Queue.MoveQueue.assign(1, 0);
    game.Queue.MoveQueueCount = 0;
    game.SelectedUnit = 0;
    game.GameWide.PlacementPhase = 0;
    game.GameWide.InitialPlacement = 0;
    game.Announcements.QuietFlag = 0;

    PeriodState& period = game.Period;
    period.PlayerFinishedMarks.fill(0);
    period.ChangesCalledFor = 0;
    period.TurnSecondsElapsed = 0;
    period.TimeUpSelectedUnit = 0;
    period.Computer.ComputerSliceSeconds = 0;
    // The sound must be stopped before its id is zeroed, because the id is the handle for stopping
    // it; 0 means it has not played.
    if (period.EndOfPeriodSoundId > 0) game.services.StopPlay(period.EndOfPeriodSoundId);
    period.EndOfPeriodSoundId = 0;
    // Both hand-overs run after the resets, so they find the period already cleared. Each is
    // tested first because calling an empty std::function throws.
    if (period.HandOvers.ResetKeyboardState) period.HandOvers.ResetKeyboardState(game);
    if (period.HandOvers.GameEnded) period.HandOvers.GameEnded(game);
}

void ShowGameResult(Game& game, int16_t playerCode, std::string_view winText,
                    std::string_view loseText) {
    // Code 3 gives winner 3 and loser 0; code -2 gives winner 0 and loser 2. At most one of the
    // two is above 0, so a network game is sent at most one text.
    const int16_t winner = playerCode >= 0 ? playerCode : 0;
    const int16_t loser = playerCode >= 0 ? 0 : static_cast<int16_t>(-playerCode);
    if (winner == game.LocalPlayer) {
        PlayWonGameSound(game);
        game.services.MsgBox2(winText, kMsgBoxOkCancel, kResultHeading, kHighPriority);
    } else if (loser == game.LocalPlayer) {
        PlayLostGameSound(game);
        game.services.MsgBox2(loseText, kMsgBoxOk, kResultHeading, kHighPriority);
    }
    if (game.Announcements.RemoteGame == 0) return EndGameToMenu(game);
    const std::string& gameName = game.UnitsOnMap.NetworkGameName;
    if (winner != 0)
        game.services.SendGameMessage(kServerSendToGame, kGameOpMessage, gameName, kServerSender,
                                      winText);
    if (loser != 0)
        game.services.SendGameMessage(kServerSendToGame, kGameOpMessage, gameName, kServerSender,
                                      loseText);
}

void EndGameToMenu(Game& game) {
    CombatState& state = game.Combat;
    // Remembered here because RemoteGame is cleared before the menu is chosen at the end.
    const bool remote = game.Announcements.RemoteGame != 0;
    const std::string& gameName = game.UnitsOnMap.NetworkGameName;
    if (remote && game.LocalPlayer == 1)
        game.services.SendGameMessage(kServerSendToGame, kGameOpGameOver, gameName, "", "");
    state.NetworkGameNumber = 0;
    // The index test guards both array accesses; a computer player's connection state is left as
    // it is.
    if (IsPlayerIndex(game.LocalPlayer) && game.Players[game.LocalPlayer].IsComputer == 0)
        state.PlayerConnectionState[game.LocalPlayer] = 0;
    // Sent only while connected: offline the server queue drops both.
    if (game.LocalPlayer == 1)
        game.services.QueueServerMessage(kServerGameRecordDelete, Masked(gameName), true);
    else
        game.services.QueueServerMessage(
            kServerUserRecordUpdate, Masked(state.AccountName) + Masked("GAMEOWNER") + Masked(""),
            true);
    state.GameInProgress = 0;
    state.GameKeysActive = 0;
    state.QuitAtPeriodEnd = 0;
    // The copy is made before ClearEndedPeriod wipes the period's state and while RemoteGame still
    // has its value. The pending mark goes even when no hand-over is set.
    if (state.SinglePlayerCopyPending != 0) {
        const auto& makeCopy = game.Period.HandOvers.MakeSinglePlayerCopy;
        if (makeCopy) makeCopy(game);
        state.SinglePlayerCopyPending = 0;
    }
    ClearEndedPeriod(game);
    // Cleared only after ClearEndedPeriod, so its hand-overs can still tell a network game from an
    // offline one.
    if (remote) game.Announcements.RemoteGame = 0;
    game.services.ReturnToMenu(remote ? kMultiPlayerMenu : kSinglePlayerMenu);
}

} // namespace vellumar
