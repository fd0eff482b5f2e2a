// Whole games between two computer players on small maps drawn as pictures: the maps, the
// shipped rule set as a game holds it, and a game set up to play. The whole-games test and
// the game fingerprint tool play the same games.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "gamestate/packed_string.h"
#include "support/ascii_map.h"

namespace vellumar::test {

// The computer players; player 1 is the local human, who owns nothing and only watches.
inline constexpr int16_t kFirstComputer = 2;
inline constexpr int16_t kSecondComputer = 3;

// The two players' home cities ('2' and '3') on one land mass or across a narrow sea, free
// cities ('0') between them.
const std::vector<std::vector<std::string>>& TwoComputerMaps();

// The rule set compiled from the text at `textPath`, packed as a loaded game holds it;
// `result` is the compiler's (0 when it compiled cleanly).
PackedString CompiledRuleSetSection(const std::string& textPath, int16_t& result);

// Reads the rule set into the world's game, makes its cities of the rule set's city type and
// hands the game to the two computer players. The rule-set reader's result (0 when read).
int16_t SetUpTwoComputerGame(TestWorld& world, const PackedString& rules);

} // namespace vellumar::test
