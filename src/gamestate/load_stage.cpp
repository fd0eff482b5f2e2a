/*
 * Keeps a load apart from the game in force: the constructor seeds a second Game, the section
 * readers fill that one, and Commit moves the result into the live one. ReadRuleSet or SetRuleSet
 * records the version of the rule set taken, and from that number Commit knows whether there is a
 * rule set to put in force.
 */
#include "gamestate/load_stage.h"

#include <utility>

#include "gamestate/rule_set_section.h"
#include "unitdefs/value_ranges.h"

namespace vellumar {

// The map, turn number, saved places and losses are not copied, so they start as a new Game has
// them.
LoadStage::LoadStage(Game& live) : live_(live), staged_(live.services, live.Options) {
    staged_.Rules = live.Rules;
    staged_.RuleIndex = live.RuleIndex;
    staged_.TypeCounters = live.TypeCounters;
    staged_.Units.CityCount = live.Units.CityCount;
    staged_.Players = live.Players;
    staged_.PlayerCount = live.PlayerCount;
    staged_.GameWide = live.GameWide;
    staged_.BuiltMapGame = live.BuiltMapGame;
    staged_.LocalPlayer = live.LocalPlayer;
    staged_.MapCursor = live.MapCursor;
    staged_.PlayTime = live.PlayTime;
    staged_.Movement.AutoMove = live.Movement.AutoMove;
    // The network flag and the map builder's two values are only lent to the stage; Commit does
    // not carry them back.
    staged_.Announcements.RemoteGame = live.Announcements.RemoteGame;
    staged_.MapBuilderActive = live.MapBuilderActive;
    staged_.MapBuilderMode = live.MapBuilderMode;
}

int16_t LoadStage::ReadRuleSet(std::string_view data, int32_t& position) {
    // Peeks at the version byte with a reader of its own; `position` stays put, so the table
    // reader meets the same byte again.
    PackedReader versionReader(data, position);
    const int version = versionReader.U1();
    RuleSet rules;
    RuleSetIndex index;
    if (UnpackUnitTypeTable(staged_, data, position, rules, index) != 0) return -1;
    if (!ValueOutOfRange(rules).empty()) return -1; // no compile could have made it
    SetRuleSet(std::move(rules), std::move(index), version, false);
    return 0;
}

void LoadStage::SetRuleSet(RuleSet rules, RuleSetIndex index, int version, bool fromOwnFile) {
    staged_.Rules = std::move(rules);
    staged_.RuleIndex = std::move(index);
    SetActionsPerTurn(staged_);
    ruleSetVersion_ = version;
    ruleSetFromOwnFile_ = fromOwnFile;
}

void LoadStage::Commit() {
    if (ruleSetVersion_ >= 0) {
        PutRuleSetInForce(live_, std::move(staged_.Rules), std::move(staged_.RuleIndex),
                          ruleSetVersion_, ruleSetFromOwnFile_);
    }
    live_.TypeCounters = staged_.TypeCounters;
    SetActionsPerTurn(live_);
    live_.Units = std::move(staged_.Units);
    live_.Map = std::move(staged_.Map);
    live_.Players = std::move(staged_.Players);
    live_.PlayerCount = staged_.PlayerCount;
    live_.MapRules.LandCellCount = staged_.MapRules.LandCellCount;
    // Labels made for the replaced map would not match the new cells.
    live_.MapRules.RegionsLabelled = 0;
    live_.GameWide = std::move(staged_.GameWide);
    live_.BuiltMapGame = staged_.BuiltMapGame;
    live_.TurnNumber = staged_.TurnNumber;
    live_.LocalPlayer = staged_.LocalPlayer;
    live_.MapCursor = staged_.MapCursor;
    live_.Movement.AutoMove = staged_.Movement.AutoMove;
    live_.UnitsOnMap.Areas = std::move(staged_.UnitsOnMap.Areas);
    live_.Places = std::move(staged_.Places);
    live_.PlayTime = staged_.PlayTime;
    live_.Losses = staged_.Losses;
}

} // namespace vellumar
