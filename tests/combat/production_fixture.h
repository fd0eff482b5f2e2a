// The rules the production tests add to the small test rule set: an engineer that builds
// works, a terrain, distinct build times and a success sound to listen for.
#pragma once

#include "support/ascii_map.h"
#include "world/game.h"

namespace vellumar::test {

constexpr int16_t kEngineer = 8;
constexpr int16_t kForest = 1;
constexpr const char* kSuccessSound = "success.wav";

inline void AddProductionRules(Game& game) {
    RuleSet& rules = game.Rules;
    UnitTypeDefinition engineer = rules.UnitTypes[kInfantry];
    engineer.Name = "Engineer";
    engineer.ShortName = "Eng";
    engineer.BySea = -1; // wades: works on land and water cells alike
    engineer.BuildList = {-1, -2, -3, -11};
    engineer.FirstBuild = 4;
    engineer.BuildTime = 3;
    rules.UnitTypes.push_back(engineer);
    rules.UnitTypeCount = kEngineer;

    rules.UnitTypes[kInfantry].FirstBuild = 3;
    rules.UnitTypes[kInfantry].BuildTime = 2;
    rules.UnitTypes[kCity].BuildList.push_back(-1); // works a city never offers

    rules.Terrains.resize(2);
    rules.Terrains[kForest].TerrainName = "Forest";
    rules.Terrains[kForest].BuildTime = 7;
    rules.TerrainCount = 1;

    rules.General.Sound(SoundRole::SuccessfulOperation) = kSuccessSound;
    game.Options.BooleanOptions[1] = -1; // creation notices on
    SetActionsPerTurn(game);
}

} // namespace vellumar::test
