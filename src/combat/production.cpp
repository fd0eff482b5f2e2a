#include "combat/production.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <string_view>

#include "audio/announce.h"
#include "audio/cues.h"
#include "combat/production_codes.h"
#include "combat/production_menu.h"
#include "combat/unit_removal.h"
#include "movement/status_flags.h"
#include "net/unit_state_messages.h"
#include "reports/unit_names.h"
#include "reports/unit_reports.h"
#include "world/cell_occupants.h"
#include "world/mine_fields.h"
#include "world/regions.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"
#include "world/unit_rules.h"

namespace vellumar {

namespace {

constexpr std::string_view kProductionUnchanged = "Production unchanged";
constexpr std::string_view kPromptStart = "P:What would you like to produce for ";
constexpr std::string_view kKeepRadarQuestion =
    "Would you like to continue building this unit with ";
constexpr std::string_view kKeepRadarHeading = "VLR";
constexpr std::string_view kRadarAdded = "  now being added to production";
constexpr std::string_view kRadarDropped = "  no longer being produced on this unit.";
constexpr std::string_view kNewRadarQuestion = "Would you like to build this unit with ";
constexpr std::string_view kRadarCapabilities = " capabilities?";
constexpr std::string_view kNewRadarCapabilities = "  capabilities?";
// Why a producer is left idle when no line was chosen.
constexpr std::string_view kNothingToOffer = "Nothing can be produced for ";
constexpr std::string_view kNothingChosen = "No production chosen for ";
constexpr std::string_view kStaysIdle = "; it stays idle.";

constexpr std::string_view kLandWorksDone = " works completed";
constexpr std::string_view kWaterwayDug = "way dug ";
constexpr std::string_view kMineFieldRemoved = "Mine field removed";
constexpr std::string_view kTerrainDone = " has been completed.";
constexpr std::string_view kCreationTrace = "Creating new unit";

constexpr int kSuccessVolume = -800;
constexpr int16_t kRadarOptional = 1;
constexpr int16_t kRadarAlwaysFitted = 2;

int16_t Clamped16(int32_t value) {
    return static_cast<int16_t>(std::clamp<int32_t>(value, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}

bool IsComputerPlayer(const Game& game, int16_t player) {
    return IsPlayerIndex(player) && game.Players[player].IsComputer != 0;
}

void SetStatus(Game& game, int16_t unit, int32_t bit, bool on) {
    int32_t& status = game.Units.Status[unit];
    status = on ? (status | bit) : (status & ~bit);
}

// The same item again: only the radar of a type whose radar is optional may change.
void KeepProduction(Game& game, int16_t unit, int16_t code) {
    auto& units = game.Units;
    const std::string& radar = game.Rules.General.RadarName;
    if (game.Rules.IsType(code) && game.Rules.Type(code).HasRadar == kRadarOptional) {
        const std::string question =
            std::string(kKeepRadarQuestion) + radar + std::string(kRadarCapabilities);
        const int16_t answer =
            game.services.MsgBox2(question, kMsgBoxYesNo, kKeepRadarHeading, kAnswerYes);
        if (answer == kAnswerYes) {
            if (!HasStatus(units.Status[unit], ProduceWithRadar)) {
                SetStatus(game, unit, ProduceWithRadar, true);
                // Adding radar to a running production costs the producer's own radar time.
                units.ProductionProgress[unit] =
                    Clamped16(units.ProductionProgress[unit] - game.TypeOf(unit).RadarBuildTime);
                game.services.Say(radar + std::string(kRadarAdded), 0);
            }
        } else {
            SetStatus(game, unit, ProduceWithRadar, false);
            game.services.Say(radar + std::string(kRadarDropped), 0);
        }
    }
    game.services.Say(kProductionUnchanged, 0);
    if (units.Owner[unit] == game.LocalPlayer && game.Movement.AutoMove != 0)
        game.Movement.MovementTickRequested = -1;
}

// A different item: the counters start again, with the radar question of the new type.
void StartProduction(Game& game, int16_t unit, int16_t code) {
    auto& units = game.Units;
    units.ProductionProgress[unit] = 0;
    SetStatus(game, unit, ProduceWithRadar, false);
    if (game.Rules.IsType(code)) {
        const auto& type = game.Rules.Type(code);
        const std::string& radar = game.Rules.General.RadarName;
        if (type.HasRadar == kRadarAlwaysFitted) {
            SetStatus(game, unit, ProduceWithRadar, true);
        } else if (type.HasRadar == kRadarOptional) {
            const std::string question =
                std::string(kNewRadarQuestion) + radar + std::string(kNewRadarCapabilities);
            const std::string heading = "With " + radar + "?";
            if (game.services.MsgBox2(question, kMsgBoxYesNo, heading, kAnswerYes) == kAnswerYes) {
                SetStatus(game, unit, ProduceWithRadar, true);
                units.ProductionProgress[unit] = Clamped16(-int32_t{type.RadarBuildTime});
            }
        }
    }
    SetStatus(game, unit, FirstBuildPending, true);
    units.Destination[unit] = {};
    SetStatus(game, unit, PathSet, false);
    units.TargetUnit[unit] = 0;
    PlaySuccessCue(game, kSuccessVolume);
}

// Periods the works of a code take; nullopt for a code that names no works of the rules.
std::optional<int16_t> WorksTime(const Game& game, int32_t code) {
    const auto& general = game.Rules.General;
    if (IsTerrainWorks(code)) {
        const int32_t terrain = TerrainOfWorks(code);
        if (terrain > game.Rules.TerrainCount) return std::nullopt;
        return game.Rules.TerrainOf(static_cast<int>(terrain)).BuildTime;
    }
    switch (code) {
    case kLandWorks:
        return general.LandBuildTime;
    case kWaterWorks:
        return general.WaterBuildTime;
    case kLayMineField:
        return general.MineLayingTime;
    case kRemoveMineField:
        return general.MineRemovalTime;
    default:
        return std::nullopt;
    }
}

// Land becomes water or water land: the regions and the areas of the true map and of the
// owner are numbered again, and the host's batch is to carry the land layer.
void ChangeLandOrWater(Game& game, int16_t owner, CellCoord cell, int16_t land) {
    game.Map.At(cell).Land = land;
    RefreshCellOccupant(game, cell.x, cell.y, -1);
    game.Production.MapChangedForSync = -1;
    LabelMapRegions(game);
    NumberMapAreasOfPlayers(game, {0, owner});
}

// Engineering works on the producer's cell. Every change of the terrain and mine-field
// layer marks it for the host's batch, so that the other players' maps follow.
void CarryOutWorks(Game& game, int16_t owner, CellCoord cell, int32_t code) {
    if (!game.Map.OnMap(cell.x, cell.y)) return;
    const auto& general = game.Rules.General;
    const std::string location = FormatAtCoordinates(cell, -1, 0);
    const bool ownerIsLocal = owner == game.LocalPlayer;
    if (IsTerrainWorks(code)) {
        const auto terrain = static_cast<int16_t>(TerrainOfWorks(code));
        game.Map.At(cell).Terrain = terrain;
        game.Production.TerrainChangedForSync = -1;
        if (ownerIsLocal)
            AnnounceMessage(
                game, game.Rules.TerrainOf(terrain).TerrainName + std::string(kTerrainDone), -1);
        return;
    }
    switch (code) {
    case kLandWorks:
        ChangeLandOrWater(game, owner, cell, -1);
        AnnounceMessage(game, general.LandName + std::string(kLandWorksDone) + location, -1);
        break;
    case kWaterWorks:
        ChangeLandOrWater(game, owner, cell, 0);
        if (ownerIsLocal)
            AnnounceMessage(
                game, CapitalizeFirst(general.WaterName) + std::string(kWaterwayDug) + location,
                -1);
        break;
    case kLayMineField:
        MarkMineField(game, owner, cell.x, cell.y);
        game.Production.TerrainChangedForSync = -1;
        break;
    case kRemoveMineField:
        ClearMineFields(game, cell.x, cell.y);
        game.Production.TerrainChangedForSync = -1;
        if (ownerIsLocal) AnnounceMessage(game, std::string(kMineFieldRemoved) + location, -1);
        break;
    default:
        break;
    }
}

// The producer's item is done: a new unit or the works on its cell. A producer that is
// not a city makes one item and goes idle; a city starts the same item again.
void CompleteItem(Game& game, int16_t producer, int32_t code) {
    auto& units = game.Units;
    units.ProductionProgress[producer] = 0;
    const int16_t owner = units.Owner[producer];
    const CellCoord cell = units.Position[producer];
    int16_t created = 0;
    if (code > 0) {
        created = CreateUnit(game, static_cast<int16_t>(code), owner, cell.x, cell.y, 0, -1);
        if (created == 0) return; // tried again after another full build time
        units.SectorCode[created] = SectorOfCell(game, cell.x, cell.y);
    } else {
        CarryOutWorks(game, owner, cell, code);
    }
    if (game.TypeOf(producer).CityType == 0) {
        units.Production[producer] = kProduceNothing;
        ClearUnitOrders(game, producer);
    }
    if (created != 0 && game.UnitsOnMap.DebugSwitch != 0 && game.Announcements.TraceUnitMove)
        game.Announcements.TraceUnitMove(created, kCreationTrace);
    if (IsComputerPlayer(game, owner) && game.GameWide.HasComputerPlayers != 0)
        game.Production.HandOvers.ChooseCityProduction(game, producer);
    else if (HasStatus(units.Status[producer], ProduceWithRadar))
        units.ProductionProgress[producer] =
            Clamped16(-int32_t{game.TypeOf(producer).RadarBuildTime});
}

// A producer that may not exist: a city-type unit outside the city slots, or any unit
// making a city-type unit. Outside the city slots it is removed (true); a computer
// player's city chooses again; a human's city keeps its production.
bool DropForbiddenProducer(Game& game, int16_t player, int16_t unit) {
    auto& units = game.Units;
    const int32_t code = units.Production[unit];
    if (code <= 0) return false;
    const bool outsideCitySlots = unit > units.CityCount;
    const bool makesCity = game.Rules.Type(code).CityType != 0;
    if (!makesCity && !(game.TypeOf(unit).CityType != 0 && outsideCitySlots)) return false;
    if (outsideCitySlots) {
        RemoveUnit(game, player, unit);
        return true;
    }
    if (IsComputerPlayer(game, units.Owner[unit]))
        game.Production.HandOvers.ChooseCityProduction(game, unit);
    return false;
}

// An idle producer: the local human is asked for a city; a computer player chooses on the
// machine that plays the computer players.
void AskIdleProducer(Game& game, int16_t player, int16_t unit) {
    auto& units = game.Units;
    const auto& type = game.TypeOf(unit);
    const int16_t owner = units.Owner[unit];
    if (type.BuildList.empty() || owner == 0 || units.Production[unit] != kProduceNothing) return;
    if (owner == game.LocalPlayer && player == game.LocalPlayer && type.CityType != 0) {
        ChooseProduction(game, player, unit);
        if (game.Announcements.RemoteGame != 0 && game.LocalPlayer != 1)
            SendUnitState(game, unit); // the host keeps the production of every player
    } else if (IsComputerPlayer(game, owner) && game.GameWide.HasComputerPlayers != 0 &&
               game.LocalPlayer == 1) {
        game.Production.HandOvers.ChooseCityProduction(game, unit);
    }
}

// One period's step of a producer; only the host (or a local game) counts, never in period
// 0, and never as a network game starts again: the period it takes up made its step when it
// first opened, and the players have the game as it stood then.
void AdvanceProduction(Game& game, int16_t player, int16_t unit) {
    auto& units = game.Units;
    const int32_t code = units.Production[unit];
    if (game.TurnNumber == 0 || game.Period.GameStarting != 0 || game.LocalPlayer != 1 ||
        units.Owner[unit] != player || code == kProduceNothing)
        return;
    if (code > 0) {
        if (!game.Rules.IsType(code)) return;
        const auto& type = game.Rules.Type(code);
        const int16_t progress = units.ProductionProgress[unit] =
            Clamped16(units.ProductionProgress[unit] + 1);
        if (HasStatus(units.Status[unit], FirstBuildPending)) {
            if (progress < type.FirstBuild) return;
            SetStatus(game, unit, FirstBuildPending, false);
        } else if (progress < type.BuildTime) {
            return;
        }
    } else {
        const std::optional<int16_t> time = WorksTime(game, code);
        if (!time) return;
        units.ProductionProgress[unit] = Clamped16(units.ProductionProgress[unit] + 1);
        if (units.ProductionProgress[unit] < *time) return;
    }
    CompleteItem(game, unit, code);
}

} // namespace

bool ChooseProduction(Game& game, int16_t player, int16_t unit) {
    auto& units = game.Units;
    if (!units.IsUnit(unit)) return false;
    const CellCoord position = units.Position[unit];
    game.MapCursor = position;
    game.services.SetCursor(position.x, position.y);
    // The place is heard at the end of the question's prompt, not as a fragment before it.
    const std::string location = FormatAtCoordinates(position, -1, 0);

    const int32_t oldCode = units.Production[unit];
    const std::string name = UnitNameForPlayer(game, unit, -1, 0);
    const std::string prompt = std::string(kPromptStart) + name + location + "?";
    const ProductionMenuChoice choice = OfferProductionMenu(game, player, prompt, unit);
    const int16_t code = choice.code == kCancelProduction ? int16_t{kProduceNothing} : choice.code;
    units.Production[unit] = code;
    if (code == oldCode)
        KeepProduction(game, unit, code);
    else
        StartProduction(game, unit, code);

    if (choice.outcome == ProductionMenuOutcome::Chosen) {
        // A new item is confirmed as the producer's report says it, whatever question came
        // before (the radar's or none), so every choice is heard.
        if (code != oldCode) {
            const std::string confirmation = ProductionStatusText(game, unit);
            if (!confirmation.empty()) game.services.Say(confirmation, 0);
        }
        return true;
    }
    const std::string_view reason =
        choice.outcome == ProductionMenuOutcome::Empty ? kNothingToOffer : kNothingChosen;
    game.services.Say(std::string(reason) + name + std::string(kStaysIdle), 0);
    return false;
}

void UpdatePlayerProduction(Game& game, int16_t player) {
    auto& units = game.Units;
    if (game.TurnNumber == 0)
        for (int16_t city = 1; city <= std::min(units.CityCount, units.UnitCount); ++city)
            units.LastAttackTime[city] = kNoAttackTime;

    // A unit made beyond the table's end during the pass is first reached next period.
    const int16_t last = units.UnitCount;
    for (int16_t unit = 1; unit <= last && unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] <= 0 || units.Owner[unit] != player) continue;
        if (DropForbiddenProducer(game, player, unit)) continue;
        AskIdleProducer(game, player, unit);
        if (units.UnitType[unit] > 0) AdvanceProduction(game, player, unit);
    }
}

} // namespace vellumar
