/*
 * Picks what a producer builds by adding up a score for each unit type. Types that may not be
 * built start far below zero; then the region size, the present production, the build table's
 * shares and, for some rule sets, enemy distance and unexplored land shift the scores. The best
 * score is stored as Production, and the owner's ProducingByType is adjusted at once, so the next
 * producer of the same owner is scored against the new mix. The radar decision comes last because
 * it depends on the chosen type.
 */
#include "ai/production_choice.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "audio/announce.h"
#include "movement/status_flags.h"
#include "world/cell_occupants.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

// A starting score and not a ban, since later bonuses are still added to it. Two boosts of 200000
// leave -600000, still below a permitted type that lost 100000 for a zero table share.
constexpr int32_t kMayNotBuild = -1000000;

struct StageLimits {
    int32_t maxCells;
    int16_t middleFrom;
    int16_t laterAfter;
};
constexpr StageLimits kStageLimits[] = {{600, 50, 125}, {2200, 100, 250}, {32767, 125, 350}};

// The four-iterator form of std::equal also compares lengths, so a prefix is no match. The casts
// are needed because std::tolower is undefined for negative char values.
bool SameTextIgnoringCase(const std::string& a, const std::string& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

// Gives the 1-based place of the player's faction in ValidFactions. It falls back to 1 when the
// list has at most one entry, when no name matches, or when the build table has fewer factions:
// third place with a two-faction table gives 1.
int16_t FactionOf(const Game& game, int16_t owner) {
    const auto& factions = game.Rules.General.ValidFactions;
    if (factions.size() <= 1) return 1;
    int16_t faction = 1;
    for (size_t i = 0; i < factions.size(); ++i)
        if (SameTextIgnoringCase(factions[i], game.Players[owner].FactionName)) {
            faction = static_cast<int16_t>(i + 1);
            break;
        }
    return faction > game.Rules.BuildTableFactions ? 1 : faction;
}

// Halves go to the even neighbour in the default rounding mode: 2.5 gives 2 and 3.5 gives 4.
int32_t RoundEven(double value) {
    return static_cast<int32_t>(std::nearbyint(value));
}

// Works in two passes. The first uses the places where the owner last saw enemy units; only if
// none is nearer than 100 does the second measure to enemy cities at their actual positions. A
// result of 100 means that nothing nearer was found.
int16_t NearestEnemyDistance(const Game& game, int16_t producer, int16_t owner) {
    const UnitTable& u = game.Units;
    const CellCoord at = u.Position[producer];
    int16_t d = 100;
    for (int16_t i = 1; i <= u.UnitCount; ++i) {
        if (u.UnitType[i] <= 0 || u.Owner[i] <= 0 || !PlayersAreEnemies(game, owner, u.Owner[i]))
            continue;
        const CellCoord seen = u.LastSeenAt[i][owner];
        if (seen.x > 0) d = std::min(d, CellDistance(at, seen));
    }
    if (d < 100) return d;
    for (int16_t i = 1; i <= u.UnitCount; ++i) {
        if (u.UnitType[i] == 0 || !PlayersAreEnemies(game, owner, u.Owner[i])) continue;
        if (game.TypeOf(i).CityType != 0) d = std::min(d, CellDistance(at, u.Position[i]));
    }
    return d;
}

} // namespace

int16_t GameStageFor(int32_t cells, int16_t turn) {
    const StageLimits& limits = cells <= kStageLimits[0].maxCells   ? kStageLimits[0]
                                : cells <= kStageLimits[1].maxCells ? kStageLimits[1]
                                                                    : kStageLimits[2];
    // With 2000 cells the second row applies: turn 99 is stage 1, turns 100 to 250 are stage 2 and
    // turn 251 is stage 3.
    if (turn < limits.middleFrom) return 1;
    return turn <= limits.laterAfter ? 2 : 3;
}

int16_t LandPortionFor(int16_t landPercent, bool allPortions) {
    // So 76 and above gives 1, 31 to 75 gives 2, and 30 or less gives 3.
    if (landPercent > 75 || allPortions) return 1;
    return landPercent <= 30 ? 3 : 2;
}

void ChooseCityProduction(Game& game, int16_t producer) {
    UnitTable& units = game.Units;
    if (!units.IsUnit(producer)) return;
    const int16_t owner = units.Owner[producer];
    if (!IsPlayerIndex(owner)) return;
    const RuleSet& rules = game.Rules;
    const int16_t T = rules.UnitTypeCount;
    ComputerAreaTable& t = game.Computer.Areas[owner];
    // Index T + 1 is written further down, hence T + 2 entries; a longer table is not cut.
    t.ProducingByType.resize(std::max<size_t>(t.ProducingByType.size(), T + 2), 0);
    const int16_t W = game.Map.Width(), H = game.Map.Height();
    const int16_t producerType = units.UnitType[producer];
    const CellCoord at = units.Position[producer];
    const MapCell* cell = game.Map.Find(at.x, at.y);
    const int16_t area = cell ? cell->AreaNumber[owner] : 0;
    const int16_t current = static_cast<int16_t>(units.Production[producer]);

    int32_t producing = 0, cityUnits = 0;
    for (int16_t i = 1; i <= T; ++i) {
        producing += Entry(t.ProducingByType, i);
        if (rules.Type(i).CityType != 0) cityUnits += Entry(t.UnitsByType, i);
    }
    // Entry T + 1 of UnitsByType serves as the total over the types, from which the city types are
    // taken off.
    const int32_t nonCityUnits = Entry(t.UnitsByType, T + 1) - cityUnits;
    const int16_t faction = FactionOf(game, owner);
    const int16_t uncharted = static_cast<int16_t>(
        Entry(t.AreaTrueSize, area) - Entry(game.PlayerAreas[owner].AreaSize, area - 1));

    std::vector<int32_t> score(T + 1, 0);
    for (int16_t i = 1; i <= T; ++i)
        if (!TypeCanBuild(game, producerType, i) || !TypeAllowedForFaction(game, owner, i) ||
            rules.Type(i).ValidUnit == 0)
            score[i] = kMayNotBuild;
    const float cells = static_cast<float>(W) * H;
    auto boostAirAndLand = [&](int32_t amount) {
        for (int16_t i = 1; i <= T; ++i)
            if (rules.Type(i).ByAir != 0 || rules.Type(i).ByLand != 0) score[i] += amount;
    };
    if (units.RegionSize[producer] < cells / 4.0f) boostAirAndLand(200000);
    // Favours staying with the present production: a rival has to make up these 4000 points first.
    if (current > 0 && current <= T) score[current] += 4000;

    int16_t stage = 1;
    if (rules.EntireGameMode != 1) {
        stage = GameStageFor(static_cast<int16_t>(W * H), game.TurnNumber);
        if (stage == 1) game.Computer.EarlyStageFlag = -1;
    }
    const int16_t portion =
        LandPortionFor(game.GameWide.LandPercent, rules.LandPortionAllMode == 1);

    for (int16_t j = 1; j <= T; ++j) {
        const float P = rules.Builds.At(faction, stage, 1, portion, j);
        if (P == 0) {
            score[j] -= 100000;
            continue;
        }
        if (producing <= 0) continue;
        const float share = static_cast<float>(Entry(t.ProducingByType, j)) / producing;
        // A type below its wanted share of current production gains more the further it lags. With
        // P 0.3 and share 0.1 the gain is 0.3 / 0.11 * 3000, about 8182. The added 0.01 also
        // prevents division by zero.
        if (P + 0.001f > share + 0.002f)
            score[j] = RoundEven(static_cast<double>(P / (share + 0.01f)) * 3000.0 + score[j]);
        const float U = rules.Builds.At(faction, stage, 2, portion, j);
        if (U > 0 && nonCityUnits > 10) {
            const float s = static_cast<float>(Entry(t.UnitsByType, j)) / nonCityUnits;
            // Types already near or over their share of existing units lose points. With s 0.4 and
            // U 0.1, r is about 3.64 and the loss about 18182; the cap of 10 limits it to 50000.
            if (s + 0.02f > U) {
                const float r = std::min(s / (U + 0.01f), 10.0f);
                score[j] = RoundEven(score[j] - static_cast<double>(r) * 5000.0);
            }
        }
    }

    const bool gated = rules.Type(1).ComputerAI == 1 && rules.Type(6).ComputerAI != 6;
    if (gated) {
        const int16_t d = NearestEnemyDistance(game, producer, owner);
        for (int16_t i = 1; i <= T; ++i) {
            // Only types with a BuildTime above 50 react to the enemy's distance; from 30 to 50
            // cells their score stays as it is.
            if (rules.Type(i).BuildTime <= 50) continue;
            if (d > 50)
                score[i] += 6000;
            else if (d < 30)
                score[i] -= 5000;
        }
        if (game.Computer.CitiesOnSeveralMasses == 0) boostAirAndLand(200000);
        for (int16_t i = 1; i <= T; ++i) {
            if (rules.Type(i).CanTakeCity == 0) continue;
            const int16_t here = t.UnitsByTypeOwnerArea.At(area, owner, i);
            // Each such unit in production counts for 150 uncharted cells and each one present for
            // 20. With 400 uncharted, two in production and four present, 400 - 300 - 80 leaves
            // 20, so the bonus is given.
            if (uncharted - t.ProducingByTypeArea.At(area, 0, i) * 150 - here * 20 > 0 &&
                Entry(t.AreaTrueSize, area) > 30)
                score[i] += 10000;
            for (int16_t k = 1; k <= T; ++k) {
                const UnitTypeDefinition& carrier = rules.Type(k);
                if (!TypeCanContain(game, k, i) || (carrier.BySea == 0 && carrier.ByAir == 0))
                    continue;
                // A sea or air carrier gains when the owner has none and builds none, while all
                // his units of type i, at least two, are in this area and 90 per cent of it is
                // known. The bonus is added again for each type i that meets this.
                if (Entry(t.ProducingByType, k) == 0 && Entry(t.UnitsByType, k) == 0 &&
                    here == Entry(t.UnitsByType, i) &&
                    Entry(game.PlayerAreas[owner].AreaSize, area - 1) >=
                        0.9 * Entry(t.AreaTrueSize, area) &&
                    here > 1)
                    score[k] += 10000;
            }
            if (Entry(t.ProducingByType, i) < 1) score[i] += 5000;
        }
    }

    int32_t best = kMayNotBuild;
    int16_t choice = rules.General.DefaultBuild;
    for (int16_t i = 1; i <= T; ++i)
        if (score[i] > best) best = score[i], choice = i;
    // Overrides the scores until the owner has four units of type 1.
    if (gated && Entry(t.UnitsByType, 1) < 4) choice = 1;
    if (!rules.IsType(choice)) return; // a DefaultBuild outside the types: nothing to store

    units.Production[producer] = choice;
    // The new choice is counted before the old one is taken off, so an unchanged choice goes from
    // 3 to 4 and back to 3.
    if (choice >= 0 && choice <= T + 1) CountUp(t.ProducingByType[choice]);
    if (current > 0 && current <= T + 1 && t.ProducingByType[current] > 0)
        --t.ProducingByType[current];

    const UnitTypeDefinition& chosen = rules.Type(choice);
    if (choice != current) {
        units.Status[producer] |= FirstBuildPending;
        if (game.UnitsOnMap.DebugSwitch != 0) {
            AnnounceMessage(game, chosen.Name + " now being produced", game.LocalPlayer);
            if (current == 0) game.services.Say("in newly taken " + rules.General.CityName, 0);
        }
    }

    // Drawn ahead of the test, whose short-circuiting would otherwise skip the draw in some cases
    // and shift the random sequence.
    const float r = game.Rnd();
    const int16_t level = game.GameWide.AiDifficultyLevel;
    const bool radar = level > 3 || chosen.HasRadar == 2 ||
                       (level > 1 && (chosen.BuildTime > 40 || game.Computer.EarlyStageFlag != 0 ||
                                      chosen.BySea != 0)) ||
                       (level > 0 && r < 0.34f);
    if (radar) {
        units.Status[producer] |= ProduceWithRadar;
        // A RadarBuildTime of 5 on the producer's type sets progress to -5; without radar the
        // progress is not touched.
        units.ProductionProgress[producer] =
            static_cast<int16_t>(-game.TypeOf(producer).RadarBuildTime);
    } else {
        units.Status[producer] &= ~static_cast<int32_t>(ProduceWithRadar);
    }
}

} // namespace vellumar
