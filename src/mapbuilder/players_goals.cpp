/*
 * Keeps the current builder player and applies the keys that depend on it. NextBuilderPlayer steps
 * through 0 for free cities and then the map's players; UnitsToBuilderPlayer and SetGoalCell act
 * for whichever was chosen last. The goal needs a real player, while units may also go to 0.
 */
#include "mapbuilder/players_goals.h"

#include <optional>
#include <string>

#include "app/program.h"
#include "audio/cues.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/save_map.h"
#include "world/game.h"

namespace vellumar::mapbuilder {

void NextBuilderPlayer(BuilderRun& run) {
    Game& game = run.game;
    int16_t& player = run.state.BuilderPlayer;
    // With three players the order is 1, 2, 3, 0. The test is >= because MaximumPlayers can lower
    // the count below the current player: at player 5 with a count now 3, the next step is 0.
    player = player >= game.PlayerCount ? int16_t{0} : static_cast<int16_t>(player + 1);
    if (player == 0) return game.services.Say("Free - cities only", 0);
    game.services.Say("Player " + std::to_string(player), 0);
    // Not reached for 0, so the local player stays the last real one.
    game.LocalPlayer = player;
}

void UnitsToBuilderPlayer(BuilderRun& run) {
    Game& game = run.game;
    auto& units = game.Units;
    const int16_t player = run.state.BuilderPlayer;
    const CellCoord cursor = game.MapCursor;
    bool told = false;
    // The cell's own slots, in slot order: the same units a scan of the table would change.
    const CellSlots here = units.SlotsAt(cursor);
    // Copied first, so the loop runs over a fixed list while owners change.
    const std::vector<int16_t> slots(here.begin(), here.end());
    for (int16_t unit : slots) {
        if (units.UnitType[unit] < 1 || units.Owner[unit] == player) continue;
        units.Owner[unit] = player;
        // Spoken once for the whole cell, while the cue below sounds for each unit changed.
        if (!told) game.services.Say("Changing to Player " + std::to_string(player), 0);
        told = true;
        EditCue(game);
    }
}

void MaximumPlayers(BuilderRun& run) {
    Game& game = run.game;
    const std::string answer = game.services.picklist(kPlayerCountQuestion, 0, kHighText);
    const std::optional<int16_t> count = ParseWholeNumber(answer);
    // Any other answer, including none, keeps the old count and is not asked again.
    if (count && *count >= 2 && *count <= kMaxPlayers) game.PlayerCount = *count;
}

void NamePlayers(BuilderRun& run) {
    CompletePlayerNames(run);
    // Set whether or not a name was altered.
    MarkMapChanged(run.game);
}

void SetGoalCell(BuilderRun& run) {
    Game& game = run.game;
    const int16_t player = run.state.BuilderPlayer;
    // Refuses 0, and also a player left above the count after it was lowered.
    if (player < 1 || player > game.PlayerCount) {
        PlayErrorSound(game);
        return game.services.Say("Player is not set", 0);
    }
    const CellCoord cursor = game.MapCursor;
    const std::string question = "You are now assigning location " + std::to_string(cursor.x) +
                                 ", " + std::to_string(cursor.y) + " as the goal for " +
                                 game.Players[player].PlayerName +
                                 " to reach to win the game.  Is this correct?";
    if (!AskYesNo(game, question, "Setting Goal")) return;
    game.Players[player].GoalCell = cursor;
    EditCue(game);
}

} // namespace vellumar::mapbuilder
