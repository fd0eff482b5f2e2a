/*
 * Picks starting cities from the cities already on the map. During the choice Owner serves as
 * scratch space: a picked city is marked with a player number, ChooseStartingCity measures
 * distances from the marked cities, and RecordStartingCities turns the marks into StartingCity
 * entries. The marks are then wiped, and in a local game the computer players take real ownership
 * of their cities. Mirrored local games skip all this and use a city and its mirror image. The
 * computer's bonus comes last, because it looks for a city that a computer player already owns.
 */
#include "app/starting_cities.h"

#include <vector>

#include "app/free_cities.h"
#include "app/map_shapes.h"
#include "movement/status_flags.h"
#include "world/unit_creation.h"

namespace vellumar {

namespace {

// With 20 cities on the map, an area holding 13 is crowded and one holding 12 is not.
constexpr double kCrowdedShare = 0.6;
constexpr int16_t kMaxRedraws = 5;
constexpr int16_t kPlayerOneAreaCities = 4;
constexpr int16_t kSmallAreaCities = 3;
constexpr int16_t kNearCityLimit = 100;

// Area 0 stands for a city off the map; callers that index by area accept only numbers from 1.
int16_t CityArea(const Game& game, int16_t city) {
    const CellCoord at = game.Units.Position[city];
    return game.Map.OnMap(at.x, at.y) ? game.Map.At(at).AreaNumber[0] : 0;
}

// Cities take the lowest slots of the unit arrays, so a slot above CityCount is some other unit,
// and a type of 0 means the slot is empty.
bool IsCitySlot(const Game& game, int16_t slot) {
    return slot >= 1 && slot <= game.Units.CityCount && slot <= game.Units.UnitCount &&
           game.Units.UnitType[slot] != 0;
}

void GiveProduction(Game& game, int16_t city) {
    game.Units.Production[city] = game.Rules.General.DefaultBuild;
    game.Units.Status[city] |= ProduceWithRadar;
}

void ChooseMirroredCities(Game& game) {
    const int16_t middle = static_cast<int16_t>(Nearest(game.Map.Width() / 2.0));
    int16_t best = 0, bestDistance = 0;
    for (int16_t c = 1; c <= game.Units.CityCount; ++c) {
        if (!IsCitySlot(game, c)) continue;
        // Both rows are given as 1, so only the distance in columns from the middle counts. On a
        // tie the lower slot wins.
        const int16_t d = CellDistance(game.Units.Position[c].x, 1, middle, 1);
        if (d > bestDistance) best = c, bestDistance = d;
    }
    if (best == 0) return;
    game.Units.Owner[best] = 1;
    game.Players[1].StartingCity = best;
    const CellCoord at = game.Units.Position[best];
    // At width 100, a city in column 95 has its mirror image in column 6.
    const int16_t mx = static_cast<int16_t>(game.Map.Width() - at.x + 1);
    if (!game.Map.OnMap(mx, at.y)) return;
    const int16_t mirror = game.Map.At(mx, at.y).TopUnit;
    // The top unit there may be none, or no city; then player 2 gets no starting city here, while
    // player 1 keeps his.
    if (!IsCitySlot(game, mirror)) return;
    GiveProduction(game, mirror);
    game.Players[2].StartingCity = mirror;
}

// Cities per area 1..AreaCount (entry 0 unused).
std::vector<int16_t> CountAreaCities(const Game& game) {
    // One entry more than there are areas, so that the area number itself is the index.
    std::vector<int16_t> counts(static_cast<size_t>(game.PlayerAreas[0].AreaCount) + 1, 0);
    for (int16_t c = 1; c <= game.Units.CityCount; ++c) {
        const int16_t a = CityArea(game, c);
        if (IsCitySlot(game, c) && a >= 1 && a < static_cast<int>(counts.size())) ++counts[a];
    }
    return counts;
}

void RecordStartingCities(Game& game) {
    for (int16_t k = 1; k <= kMaxPlayers; ++k) {
        int16_t found = 0;
        for (int16_t c = 1; c <= game.Units.CityCount && c <= game.Units.UnitCount; ++c) {
            const int16_t owner = game.Units.Owner[c];
            // Each round takes the lowest mark left. With marks 1, 3 and 2 on slots 4, 9 and 12,
            // the players get cities 4, 12 and 9 in turn.
            if (owner > 0 && (found == 0 || owner < game.Units.Owner[found])) found = c;
        }
        if (found == 0) return;
        game.Players[k].StartingCity = found;
        // Clearing the mark takes this city out of the next round's search.
        game.Units.Owner[found] = 0;
    }
}

// Each further player at the city farthest from the chosen ones, in masses of > 3 cities.
void ChooseFurtherPlayers(Game& game, std::vector<int16_t>& areaCities) {
    for (int16_t player = 2; player <= kMaxPlayers; ++player) {
        for (;;) {
            const int16_t city = ChooseStartingCity(game);
            if (city == 0) return;
            // The city is marked before its area is checked. A rejected one therefore cannot be
            // returned again, and the inner loop ends at the latest when no free city is left.
            game.Units.Owner[city] = player;
            const int16_t a = CityArea(game, city);
            if (a >= 1 && a < static_cast<int>(areaCities.size()) &&
                areaCities[a] > kSmallAreaCities) {
                // A count of 0 fails the test above, so a later pick in this area is not accepted.
                areaCities[a] = 0;
                break;
            }
        }
    }
}

// A lone computer player's city gets neighbouring free cities as a head start by level.
void GiveComputerBonus(Game& game) {
    const int16_t level = game.GameWide.AiDifficultyLevel;
    if (level <= 1) return;
    int16_t base = 0, owned = 0;
    for (int16_t c = 1; c <= game.Units.CityCount && c <= game.Units.UnitCount; ++c) {
        const int16_t owner = game.Units.Owner[c];
        if (owner > 0 && game.Players[owner].IsComputer != 0) base = c, ++owned;
    }
    // The bonus is given only when computer players own exactly one city between them; with two
    // there is none.
    if (owned != 1) return;
    const int16_t owner = game.Units.Owner[base];
    const int16_t wanted = level == 2 ? 2 : level == 3 ? 3 : level == 4 ? 6 : 0;
    for (int16_t bonus = 0; bonus < wanted;) {
        int16_t pick = 0, best = kNearCityLimit;
        for (int16_t c = 2; c <= game.Units.CityCount; ++c) {
            if (c == base || !IsCitySlot(game, c) || game.Units.Owner[c] != 0) continue;
            const int16_t d = UnitDistance(game, base, c);
            if (d < best) pick = c, best = d;
        }
        // Only cities nearer than kNearCityLimit qualify, so the bonus may stop short of the
        // wanted number.
        if (pick == 0) return;
        SetUnitOwner(game, owner, pick);
        game.Units.Owner[pick] = owner;
        game.Units.Production[pick] = game.Rules.General.DefaultBuild;
        // A city in another area weighs as much as five. At level 4 the target of 6 is met by six
        // cities of the same area, or by one from elsewhere and one more.
        bonus += CityArea(game, pick) != CityArea(game, base) ? 5 : 1;
    }
}

} // namespace

int16_t ChooseStartingCity(const Game& game) {
    // The margin comes from the height alone and applies to both directions: on a 100 by 60 map it
    // is 6, leaving columns 6 to 95 and rows 6 to 55.
    const int16_t m = static_cast<int16_t>(Nearest(game.Map.Height() / 10.0));
    const int16_t maxX = static_cast<int16_t>(game.Map.Width() - m + 1);
    const int16_t maxY = static_cast<int16_t>(game.Map.Height() - m + 1);
    int16_t best = 0, result = 0;
    const int16_t cities = std::min(game.Units.CityCount, game.Units.UnitCount);
    for (int16_t i = 1; i <= cities; ++i) {
        if (game.Units.UnitType[i] == 0 || game.Units.Owner[i] == 0) continue;
        for (int16_t j = 1; j <= cities; ++j) {
            if (game.Units.UnitType[j] == 0 || game.Units.Owner[j] != 0) continue;
            const CellCoord at = game.Units.Position[j];
            if (at.x < m || at.y < m || at.x > maxX || at.y > maxY) continue;
            const int16_t d = UnitDistance(game, i, j);
            // Keeps the free end of the longest single distance between an owned and a free city.
            // The result stays 0 when there is no owned city or no free one inside the margin.
            if (d > best) best = d, result = j;
        }
    }
    return result;
}

StartingCityResult ChooseStartingCities(Game& game, NewGameSetup& setup, bool moderate) {
    if (setup.MirroredMap != 0 && setup.RemoteGame == 0) {
        ChooseMirroredCities(game);
        GiveComputerBonus(game);
        return StartingCityResult::Chosen;
    }
    bool someoneWithout = false;
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p)
        someoneWithout = someoneWithout || setup.OwnerCityCounts[p] == 0;
    if (someoneWithout) {
        std::vector<int16_t> areaCities = CountAreaCities(game);
        bool crowded = false;
        for (int16_t count : areaCities)
            crowded = crowded || count > kCrowdedShare * game.Units.CityCount;
        // The count goes up only for a moderate, crowded map. Starting from 0, four calls ask for
        // a redraw and the fifth accepts the map as it is. Nothing has been marked yet at this
        // point.
        if (moderate && crowded && ++setup.RedrawCount < kMaxRedraws)
            return StartingCityResult::Redraw;
        for (size_t a = 1; a < areaCities.size(); ++a) {
            if (areaCities[a] < kPlayerOneAreaCities) continue;
            for (int16_t c = 1; c <= game.Units.CityCount; ++c) {
                if (!IsCitySlot(game, c) || CityArea(game, c) != static_cast<int16_t>(a)) continue;
                const int16_t local = game.LocalPlayer;
                // This mark is the point from which the first further player's distance is
                // measured.
                if (IsPlayerIndex(local) && setup.OwnerCityCounts[local] == 0)
                    game.Units.Owner[c] = 1;
                break;
            }
            // The area is closed to the other players even if no mark was set in it.
            areaCities[a] = 0;
            break;
        }
        ChooseFurtherPlayers(game, areaCities);
        RecordStartingCities(game);
        // Removes the marks that were not recorded, so every city is free before the computer
        // players take theirs.
        for (int16_t c = 1; c <= game.Units.CityCount && c <= game.Units.UnitCount; ++c)
            game.Units.Owner[c] = 0;
        if (setup.RemoteGame == 0) {
            game.GameWide.HasComputerPlayers = -1;
            for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
                const int16_t city = game.Players[p].StartingCity;
                // A player who was given no city has no valid slot here and is passed over.
                if (game.Players[p].IsComputer == 0 || !IsCitySlot(game, city)) continue;
                SetUnitOwner(game, p, city);
                game.Units.Owner[city] = p;
                game.Units.Status[city] |= ProduceWithRadar;
                game.Units.UnitName[city] = game.Rules.Type(NewCityType(game)).Name;
                game.Units.Production[city] = game.Rules.General.DefaultBuild;
            }
        }
    }
    GiveComputerBonus(game);
    return StartingCityResult::Chosen;
}

} // namespace vellumar
