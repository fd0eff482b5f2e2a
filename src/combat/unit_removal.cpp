/*
 * Takes a unit out of the game in a fixed order and then decides whether its owner, or the whole
 * game, is finished. RemoveUnit frees the followers and the path while the slot still holds the
 * unit, queues the news for other human players, clears the slot and only then calls
 * CheckPlayerEliminated. That test recounts all units, merges computer allies into their human
 * partner, and sends notices or ends the game. The counts and the running flag live in
 * game.Combat, and the flag keeps the test from running inside itself.
 */
#include "combat/unit_removal.h"

#include <algorithm>
#include <array>
#include <limits>
#include <string>
#include <vector>

#include "audio/announce.h"
#include "combat/game_result.h"
#include "combat/queued_events.h"
#include "gamestate/packed_string.h"
#include "movement/path_pool.h"
#include "movement/status_flags.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

constexpr int16_t kLowPriority = 0;
constexpr int16_t kHighPriority = -1;
constexpr int16_t kResultWon = 1;
constexpr int16_t kResultLost = 2;
constexpr std::string_view kServerSender = "Server";

// Clears a flag on every way out of a routine, so a nested call can be turned away.
class BusyFlag {
  public:
    explicit BusyFlag(int16_t& flag) : flag_(flag) { flag_ = -1; }
    ~BusyFlag() { flag_ = 0; }
    BusyFlag(const BusyFlag&) = delete;
    BusyFlag& operator=(const BusyFlag&) = delete;

  private:
    int16_t& flag_;
};

void AddLoss(int16_t& counter) {
    // The counter stops at 32767 instead of wrapping to a negative number.
    if (counter < std::numeric_limits<int16_t>::max()) ++counter;
}

bool IsComputer(const Game& game, int16_t player) {
    return player >= 1 && player <= kMaxPlayers && game.Players[player].IsComputer != 0;
}

int16_t LastPlayer(const Game& game) {
    return std::min<int16_t>(game.PlayerCount, kMaxPlayers);
}

void PlayRoleSound(Game& game, SoundRole role) {
    game.services.PlaySound(game.Rules.General.Sound(role), 0, -1, 0, 0, 0);
}

void DebugLog(Game& game, const std::string& text) {
    if (game.Announcements.WriteDebugLog) game.Announcements.WriteDebugLog(text);
}

void SendToGame(Game& game, std::string_view text) {
    game.services.SendGameMessage(kServerSendToGame, kGameOpMessage,
                                  game.UnitsOnMap.NetworkGameName, kServerSender, text);
}

void SendResult(Game& game, int16_t player, int16_t result) {
    game.services.SendGameMessage(kServerSendToGamer, kGameOpGameResult,
                                  game.Players[player].GamerHandle, kServerSender,
                                  PackInteger(result, 1));
}

// The followers of a removed convoy leader go on alone.
void CutConvoy(Game& game, int16_t leader) {
    UnitTable& units = game.Units;
    // Testing i > 0 ends the loop if the 16-bit index wraps after 32767, which would otherwise
    // stay below UnitCount.
    for (int16_t i = units.CityCount + 1; i <= units.UnitCount && i > 0; ++i) {
        if (i == leader || units.UnitType[i] == 0) continue;
        if (!HasStatus(units.Status[i], Following) || units.FollowedUnit[i] != leader) continue;
        // The path goes together with the following status, and a remote owner gets a queued item
        // so that his copy drops the path too.
        units.Status[i] &= ~(Following | PathSet);
        const int16_t owner = units.Owner[i];
        if (owner != game.LocalPlayer && game.Announcements.RemoteGame != 0 && IsPlayerIndex(owner))
            game.Announcements.PendingNotifications[owner] +=
                PackInteger(kClearUnitPathItemKind, 1) + PackInteger(i, 2);
        units.FollowedUnit[i] = 0;
        SendPlayerMessage(game, UnitNameForPlayer(game, i, owner) + " has lost her convoy leader ",
                          owner);
    }
}

} // namespace

void RemoveUnit(Game& game, int16_t /*actingPlayer*/, int16_t unit) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(unit)) return;
    // Cell and owner are copied now because they are still needed for the log, the map and the
    // loss count, and the slot is cleared further down.
    const CellCoord cell = units.Position[unit];
    const int16_t owner = units.Owner[unit];
    DebugLog(game, "***" + std::to_string(unit) + " Player " + std::to_string(owner) +
                       " killed at " + std::to_string(cell.x) + ", " + std::to_string(cell.y) +
                       ".");
    MapCell* mapCell = game.Map.Find(cell.x, cell.y);
    const int16_t shown = mapCell ? mapCell->TopUnit : 0;
    // Stays 0 when a city type is the cell's top unit. CheckPlayerEliminated returns at once for
    // player 0, so in that case neither the loss count nor the elimination test happens.
    int16_t tested = 0;
    if (game.TypeOf(shown).CityType == 0) {
        tested = owner;
        AddLoss(owner == game.LocalPlayer ? game.Losses.OwnUnitsLost : game.Losses.OtherUnitsLost);
    }
    CutConvoy(game, unit);
    if (game.Announcements.TraceUnitMove)
        game.Announcements.TraceUnitMove(unit, "***" + std::to_string(unit) + " killed at " +
                                                   std::to_string(cell.x) + ", " +
                                                   std::to_string(cell.y));
    FreeUnitPath(game, unit);
    // Another unit shown on the cell stays shown; the entry is emptied only when it names the
    // removed unit, so the map does not point at a freed slot.
    if (mapCell && mapCell->TopUnit == unit) mapCell->TopUnit = 0;
    for (int16_t p = 1; p <= LastPlayer(game); ++p)
        if (!IsComputer(game, p) && p != game.LocalPlayer)
            game.Announcements.PendingNotifications[p] +=
                PackInteger(kUnitDestroyedItemKind, 1) + PackInteger(unit, 2);
    // Must come before the elimination test, which counts the slots that still have a unit type;
    // the removed unit would otherwise keep its owner alive.
    units.ClearUnitSlot(unit);
    CheckPlayerEliminated(game, tested);
}

void CheckPlayerEliminated(Game& game, int16_t p) {
    CombatState& state = game.Combat;
    if (p <= 0 || p > LastPlayer(game) || state.EliminationRunning != 0) return;
    // Set after the entry test and cleared by its destructor, so every return below, including
    // those through EndGameToMenu, lets the next test run.
    BusyFlag busy(state.EliminationRunning);
    const bool remote = game.Announcements.RemoteGame != 0;
    auto& counts = state.UnitsPerPlayer;
    counts.fill(0);
    // In a network game only player 1's machine decides. The others leave with every entry of
    // UnitsPerPlayer at zero.
    if (remote && game.LocalPlayer != 1) return;

    const UnitTable& units = game.Units;
    // A second tally that the merging of allies below does not touch, so it still tells how many
    // units p himself owns.
    std::array<int32_t, kPlayerSlots> own{};
    for (int16_t unit = 1; unit <= units.UnitCount && unit > 0; ++unit) {
        const int16_t owner = units.Owner[unit];
        if (units.UnitType[unit] < 1 || owner < 1 || !IsPlayerIndex(owner)) continue;
        ++own[owner];
        ++counts[owner];
    }

    // In a local game the local player's last unit ends the game at once, even if he has computer
    // allies with units left.
    if (!remote && p == game.LocalPlayer && own[p] == 0) {
        // The game ends here: its end is heard even when it comes inside a quiet stretch
        // (the computer players' first period, the forced moves of a time-out).
        game.Announcements.QuietFlag = 0;
        PlayRoleSound(game, SoundRole::GameLostSound);
        game.services.MsgBox2(kLostToComputerText, kMsgBoxOk, "", kHighPriority);
        return EndGameToMenu(game);
    }

    const int16_t last = LastPlayer(game);
    // Each human player takes over the units of computer players who are not his enemies. If human
    // 1 has 3 units and his computer ally 2 has 5, the counts become 8 and 0, and the two are
    // later one survivor. A computer player's units go to the first such human only, since its
    // count is then zero.
    for (int16_t i = 1; i <= last; ++i) {
        if (!IsComputer(game, i)) {
            for (int16_t j = 1; j <= last; ++j) {
                if (!IsComputer(game, j) || PlayersAreEnemies(game, i, j) != 0) continue;
                counts[i] += counts[j];
                counts[j] = 0;
            }
        }
        // Someone on p's side still has units, so p is not out and no notice is given.
        if (PlayersAreEnemies(game, i, p) == 0 && counts[i] > 0) return;
    }

    int survivors = 0;
    int16_t first = 0;
    for (int16_t i = 1; i <= last; ++i) {
        if (counts[i] <= 0) continue;
        // In a network game a human whose connection state is not 1 does not count as a survivor,
        // whatever units he has left.
        if (remote && !IsComputer(game, i) && state.PlayerConnectionState[i] != 1) continue;
        if (++survivors == 1) first = i;
    }
    // Uses the untouched tally, because counts[p] may be zero merely from having been merged into
    // an ally.
    if (own[p] > 0) return;

    const std::string& loserName = game.Players[p].PlayerName;
    if (IsComputer(game, p)) {
        if (remote) {
            SendToGame(game, loserName + " has just lost the game");
        } else if (survivors == 1 && first == game.LocalPlayer) {
            game.services.MsgBox2("Congratulations, you have completely destroyed " + loserName,
                                  kMsgBoxOk, "You Win", kLowPriority);
            PlayRoleSound(game, SoundRole::GameWonSound);
        } else {
            game.services.MsgBox2(loserName + " has been completely destroyed.", kMsgBoxOk,
                                  "A Player has Lost", kLowPriority);
        }
    } else if (remote && p != game.LocalPlayer) {
        SendToGame(game, loserName + " has just lost the game");
        SendResult(game, p, kResultLost);
    }

    // One side is left. The loser's notice above has already gone out, and EndGameToMenu comes
    // last, after the sounds, boxes and messages that need the players' names.
    if (survivors == 1) {
        game.Announcements.QuietFlag = 0; // the end of the game is heard, as above
        const std::string& winnerName = game.Players[first].PlayerName;
        if (first == game.LocalPlayer) {
            PlayRoleSound(game, SoundRole::GameWonSound);
            game.services.MsgBox2("Congratulations to " + winnerName + ". You have won!", kMsgBoxOk,
                                  "Game Over", kLowPriority);
        } else {
            // Reached by a local loser only in a network game, since a local game has already
            // ended above.
            if (p == game.LocalPlayer) {
                PlayRoleSound(game, SoundRole::GameLostSound);
                game.services.MsgBox2("Sorry, you lose. " + winnerName + " has won.", kMsgBoxOk, "",
                                      kHighPriority);
            }
            if (remote && !IsComputer(game, first)) {
                game.services.SendGameMessage(
                    kServerSendToGamer, kGameOpMessage, game.Players[first].GamerHandle,
                    kServerSender, winnerName + " has just won the game. Congratulations!");
                SendResult(game, first, kResultWon);
            }
        }
        return EndGameToMenu(game);
    }
    // From here on several sides survive, or none. A local game needs nothing more, and neither
    // does the loss of player 1.
    if (!remote || p == 1) return;
    SendToGame(game, "Congratulations to the survivors.");
    for (int16_t i = 1; i <= last; ++i)
        if (i != p && !IsComputer(game, i) && state.PlayerConnectionState[i] == 1)
            SendResult(game, p, kResultLost);
}

} // namespace vellumar
