#include "combat/production_menu.h"

#include <algorithm>
#include <cctype>
#include <string>

#include "audio/cues.h"
#include "combat/production_codes.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/mine_fields.h"

namespace vellumar {

namespace {

constexpr std::string_view kBuildTimeText = ", Build Time ";
constexpr std::string_view kLayMineFieldItem = "|Lay Mine Field, Laying Time ";
constexpr std::string_view kRemoveMineFieldItem = "|Remove Mine Field, Removal Time ";
constexpr std::string_view kCancelItem = "|Cancel Production, ";
constexpr std::string_view kMineFieldName = "Mine Field";

// The words an answer is matched against, besides the unit and terrain names.
constexpr std::string_view kLayMineFieldWord = "LAY MINE FIELD";
constexpr std::string_view kRemoveMineFieldWord = "REMOVE MINE FIELD";
constexpr std::string_view kCancelWord = "CANCEL PRODUCTION";

// A water region this big lets a city on land build ships that only sail.
constexpr int16_t kBigWaterCells = 400;

bool SameIgnoringCase(std::string_view a, std::string_view b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::toupper(static_cast<unsigned char>(x)) ==
                      std::toupper(static_cast<unsigned char>(y));
           });
}

std::string UnitTypeItem(const UnitTypeDefinition& def) {
    return "|" + def.Name + std::string(kBuildTimeText) + std::to_string(def.FirstBuild) + "/" +
           std::to_string(def.BuildTime);
}

std::string WorksItem(std::string_view name, int16_t time) {
    return "|" + std::string(name) + std::string(kBuildTimeText) + std::to_string(time);
}

bool AnyMineFieldLaid(int32_t mineFields) {
    for (int player = 1; player <= kMaxPlayers; ++player)
        if ((mineFields & MineLaidBit(player)) != 0) return true;
    return false;
}

// Whether a unit type may be built on the producer's cell: on land what flies or walks,
// and ships only from a city on a large body of water; on water what flies or sails.
bool TypeFitsCell(const UnitTypeDefinition& type, bool landCell, bool bigWater,
                  bool producerIsCity) {
    if (!landCell) return type.ByAir != 0 || type.BySea != 0;
    if (type.ByAir != 0 || type.ByLand != 0) return true;
    return bigWater && type.BySea != 0 && producerIsCity;
}

// The works line a negative BuildList entry offers on the cell; empty when it offers none.
std::string WorksItemFor(const Game& game, int16_t entry, const MapCell& cell) {
    const auto& general = game.Rules.General;
    const bool landCell = cell.Land != 0;
    if (IsTerrainWorks(entry)) {
        const int32_t terrain = TerrainOfWorks(entry);
        if (!landCell || terrain > game.Rules.TerrainCount) return {};
        const auto& def = game.Rules.TerrainOf(static_cast<int>(terrain));
        return WorksItem(def.TerrainName, def.BuildTime);
    }
    switch (entry) {
    case kLandWorks:
        return landCell ? std::string() : WorksItem(general.LandName, general.LandBuildTime);
    case kWaterWorks:
        return landCell ? WorksItem(general.WaterName, general.WaterBuildTime) : std::string();
    case kLayMineField:
        if (AnyMineFieldLaid(cell.MineFields))
            return std::string(kRemoveMineFieldItem) + std::to_string(general.MineRemovalTime);
        return std::string(kLayMineFieldItem) + std::to_string(general.MineLayingTime);
    default:
        return {};
    }
}

// The lines a producer offers, in the order of its type's BuildList.
std::string ProducerItems(const Game& game, int16_t player, int16_t unit) {
    const auto& units = game.Units;
    const auto& producerType = game.TypeOf(unit);
    const CellCoord position = units.Position[unit];
    const MapCell* cell = game.Map.Find(position.x, position.y);
    if (cell == nullptr) return {};
    const bool landCell = cell->Land != 0;
    const bool producerIsCity = producerType.CityType != 0;
    const double eighthOfMap = static_cast<double>(game.Map.Width()) * game.Map.Height() / 8.0;
    const bool bigWater =
        units.RegionSize[unit] > eighthOfMap || units.RegionSize[unit] > kBigWaterCells;
    const bool inCity = game.TypeOf(cell->TopUnit).CityType != 0;

    std::string items;
    for (const int16_t entry : producerType.BuildList) {
        if (TypeAllowedForFaction(game, player, entry) == 0) continue;
        if (entry >= 0) {
            if (!game.Rules.IsType(entry)) continue;
            const auto& type = game.Rules.Type(entry);
            if (TypeFitsCell(type, landCell, bigWater, producerIsCity)) items += UnitTypeItem(type);
        } else if (!inCity) {
            items += WorksItemFor(game, entry, *cell); // a city's cell takes no works
        }
    }
    if (units.Production[unit] != kProduceNothing && !producerIsCity) items += kCancelItem;
    return items;
}

// Every unit type the player may use, for a menu without a producer.
std::string AllTypeItems(const Game& game, int16_t player) {
    std::string items;
    for (int16_t type = 1; type <= game.Rules.UnitTypeCount; ++type) {
        const auto& def = game.Rules.Type(type);
        if (def.ValidUnit != 0 && TypeAllowedForFaction(game, player, type) != 0)
            items += UnitTypeItem(def);
    }
    return items;
}

// The code a chosen line names: unit names exactly (the lowest type first), then terrain
// names, the land and water words and the fixed items ignoring case; 0 for nothing known.
int16_t CodeOfAnswer(const Game& game, std::string_view answer) {
    const auto lastComma = answer.rfind(',');
    if (lastComma != std::string_view::npos) answer = answer.substr(0, lastComma);

    const auto& rules = game.Rules;
    for (int16_t type = 1; type <= rules.UnitTypeCount; ++type)
        if (rules.Type(type).Name == answer) return type;
    for (int16_t terrain = 1; terrain <= rules.TerrainCount; ++terrain)
        if (SameIgnoringCase(rules.TerrainOf(terrain).TerrainName, answer))
            return TerrainWorksCode(terrain);
    const std::pair<std::string_view, int16_t> words[] = {
        {rules.General.LandName, kLandWorks}, {rules.General.WaterName, kWaterWorks},
        {kLayMineFieldWord, kLayMineField},   {kRemoveMineFieldWord, kRemoveMineField},
        {kCancelWord, kCancelProduction},
    };
    for (const auto& [word, code] : words)
        if (SameIgnoringCase(word, answer)) return code;
    return kProduceNothing;
}

} // namespace

ProductionMenuChoice OfferProductionMenu(Game& game, int16_t player, std::string_view prompt,
                                         int16_t unit, std::string_view lowPriorityDefault) {
    std::string items;
    if (unit == 0)
        items = AllTypeItems(game, player);
    else if (game.Units.IsUnit(unit))
        items = ProducerItems(game, player, unit);
    if (items.empty()) {
        PlayErrorSound(game);
        return {kProduceNothing, ProductionMenuOutcome::Empty};
    }
    const std::string answer =
        game.services.picklist(std::string(prompt) + items, 0, lowPriorityDefault);
    if (answer.empty()) return {kProduceNothing, ProductionMenuOutcome::Closed};
    return {CodeOfAnswer(game, answer), ProductionMenuOutcome::Chosen};
}

int16_t ProductionMenu(Game& game, int16_t player, std::string_view prompt, int16_t unit) {
    return OfferProductionMenu(game, player, prompt, unit).code;
}

std::string ProductionItemName(const Game& game, int32_t code) {
    const auto& rules = game.Rules;
    if (code >= 1) return rules.IsType(code) ? rules.Type(code).ShortName : std::string();
    if (IsTerrainWorks(code)) {
        const int32_t terrain = TerrainOfWorks(code);
        return terrain <= rules.TerrainCount ? rules.TerrainOf(terrain).TerrainName : std::string();
    }
    switch (code) {
    case kLandWorks:
        return rules.General.LandName;
    case kWaterWorks:
        return rules.General.WaterName;
    case kLayMineField:
        return std::string(kMineFieldName);
    default:
        return {};
    }
}

} // namespace vellumar
