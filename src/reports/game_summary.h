// The game summary: the period and its time left, the time played, every player's points
// and kind, the alliances, the goal, the game's kind and level, and the map.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "world/game.h"

namespace vellumar {

// What the summary reads from the turn clock and the game server.
struct GameSummaryClock {
    int32_t TurnSecondsLeft = 0;
    std::array<int16_t, kPlayerSlots> PlayerStatus{}; // 1: taking part in the remote game
};

// The summary text, lines ended by CR LF.
std::string GameSummaryText(Game& game, const GameSummaryClock& clock);

// Shows the summary in the spoken message box headed "Game Summary".
void SpeakGameSummary(Game& game, const GameSummaryClock& clock);

} // namespace vellumar
