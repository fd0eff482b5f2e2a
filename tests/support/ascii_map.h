// Builds a small game from a picture, so that a test states its situation in a few lines:
//
//   TestWorld world({
//       "..###",
//       ".1#i.",   // '1': a city of player 1; 'i': player 1's infantry
//       "...T.",   // 'T': player 2's transport
//   });
//
// The first line is the northern row. '.' is water and '#' land; a digit 0-5 is a city
// owned by that player (0: free); a letter is a unit from the legend, lower case for
// player 1 and upper case for player 2. A unit's cell is land unless its type moves only
// by sea.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "support/recording_services.h"
#include "world/game.h"

namespace vellumar::test {

// Type numbers of the test rule set.
enum TestType : int16_t {
    kInfantry = 1, // takes cities
    kArmour = 2,
    kFighter = 3,   // flies, uses fuel
    kTransport = 4, // carries infantry and armour
    kDestroyer = 5,
    kBattleship = 6, // bombards
    kCity = 7,
    kTestTypeCount = 7,
};

// A small rule set with a land, sea and air unit of each kind the tests need.
RuleSet TestRuleSet();

struct LegendEntry {
    int16_t type;
    int16_t owner;
};
// 'i' infantry, 'a' armour, 'f' fighter, 't' transport, 'd' destroyer, 'b' battleship;
// lower case player 1, upper case player 2.
std::map<char, LegendEntry> DefaultLegend();

class TestWorld {
  public:
    explicit TestWorld(const std::vector<std::string>& picture, uint32_t seed = 1);
    TestWorld(const std::vector<std::string>& picture, const std::map<char, LegendEntry>& legend,
              uint32_t seed = 1);

    // Places a unit directly (no announcements, no naming) and returns its number; the
    // cell shows the first unit placed on it.
    int16_t AddUnit(int16_t type, int16_t owner, int16_t x, int16_t y);
    // The unit placed at the picture's character position, in picture order; 0 if none.
    int16_t UnitAt(int16_t x, int16_t y) const;

    RecordingServices services;
    Game game{services};

  private:
    void Load(const std::vector<std::string>& picture, const std::map<char, LegendEntry>& legend);
};

} // namespace vellumar::test
