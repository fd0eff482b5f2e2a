// Loads read into a staged copy of the game state; the game in force changes only when
// every section has been read. A damaged file, a refused version or a map where a game was
// asked for therefore leaves the game being played exactly as it was.
#pragma once

#include <cstdint>
#include <string_view>

#include "world/game.h"

namespace vellumar {

class LoadStage {
  public:
    // A stage holding what the section readers take as given from the game in force: the
    // rule set (older sections keep its values), the players' flags older data lacks, the
    // game-wide settings, the counters, the city count the rule set's city types depend on
    // and the network flag.
    explicit LoadStage(Game& live);
    LoadStage(const LoadStage&) = delete;
    LoadStage& operator=(const LoadStage&) = delete;

    // The game the readers fill.
    Game& Staged() { return staged_; }

    // Reads the rule-set section into the stage. 0 on success, -1 on failure (a too new
    // version is refused with its message; a value no compile gives fails the read).
    int16_t ReadRuleSet(std::string_view data, int32_t& position);
    // Takes a rule set read elsewhere (the older layout's default rule set); with
    // `fromOwnFile` it brings no sound pack along, as a rule-set file does not.
    void SetRuleSet(RuleSet rules, RuleSetIndex index, int version, bool fromOwnFile);

    // Puts the staged state in force: the rule set (with its sound pack, intro and theme),
    // the map, the units and every table the sections carry. The region grids are marked
    // stale. The stage is spent afterwards.
    void Commit();

  private:
    Game& live_;
    Game staged_;
    int ruleSetVersion_ = -1; // -1: no rule set read
    bool ruleSetFromOwnFile_ = false;
};

} // namespace vellumar
