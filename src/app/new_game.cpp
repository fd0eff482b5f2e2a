/*
 * Resets the game between plays, builds a playable map drawn at random or read from a file, and
 * gives the players their cities. The calls run in order: InitializeBeginningOfGame empties the
 * state, StartNewGame settles land, cities and starting cities, and HandOverStartingCities makes
 * the picked cities owned. Cities and other units share the unit arrays, counted from 1 with the
 * cities first, and a unit type of 0 marks an entry as out of play. The wizard's choices and the
 * city counts per owner travel in the setup.
 */
#include "app/new_game.h"

#include <cmath>

#include "app/free_cities.h"
#include "app/home_cities.h"
#include "app/map_file_loading.h"
#include "app/map_shapes.h"
#include "app/placement_rules.h"
#include "app/random_map.h"
#include "app/starting_cities.h"
#include "world/regions.h"
#include "world/unit_creation.h"

namespace vellumar {

namespace {

constexpr double kCityAreaFactorCells = 6000.0;
constexpr double kCitiesPerAreaFactor = 35.0;
constexpr int16_t kBaseCities = 15;
constexpr int16_t kHomeCitySearchMinCities = 5;

// Runs in the reset and again at the head of StartNewGame, so a second attempt at a start inherits
// no names, starting cities or counters from the first.
void ClearPlayersAndCounters(Game& game) {
    // The pool keeps one blank entry at index 0 while its size counts none.
    game.Movement.PathPool.assign(1, {});
    game.Movement.PathPoolSize = 0;
    for (int16_t p = 1; p <= kMaxPlayers; ++p) {
        PlayerRecord& player = game.Players[p];
        player.GoalCell = {};
        player.PlayerName.clear(), player.GamerHandle.clear(), player.DisplayName.clear();
        player.StartingCity = 0;
    }
    game.GameWide.MapPassword.clear();
    for (size_t t = 1; t < game.TypeCounters.size(); ++t)
        game.TypeCounters[t].BuiltCount = 0, game.TypeCounters[t].CarriedCount = 0;
    game.Reports.SeeAllUnits = 0;
    game.MapRules.SeeAllTerrain = 0;
    game.Losses = {};
    game.TurnNumber = 0;
    game.GameWide.LastPlayedText.clear();
}

// Compares left with right: in a map 10 wide, column 1 with column 10 and column 2 with column 9.
// The middle column of an odd width meets itself and so always matches.
bool IsMirrorOfItself(const Game& game) {
    const int16_t w = game.Map.Width();
    for (int x = 1; x <= w; ++x)
        for (int y = 1; y <= game.Map.Height(); ++y)
            if (game.Map.At(x, y).Land != game.Map.At(w - x + 1, y).Land) return false;
    return true;
}

// The map file's steps: load it, refuse an unchecked map, show its introduction, count
// the cities per owner. False ends the set-up.
bool PrepareMapFile(Game& game, NewGameSetup& setup) {
    // The nonzero skipDialog loads the path already in the setup, which is why no desk is needed.
    if (LoadMapFileDialog(game, setup, -1, nullptr) != 0) return false;
    if (game.GameWide.MapVerified == 0) {
        game.services.MsgBox2(
            "The map must be checked for inconsistencies and compiled first.  Press F9 "
            "in the Map Builder to perform the compile.",
            kMsgBoxOk, "VLR", -1);
        return false;
    }
    // An empty introduction is passed over; answering Cancel to a shown one ends the set-up.
    if (!game.GameWide.MapIntroText.empty() &&
        game.services.MsgBox2(game.GameWide.MapIntroText, 1, "Description", -1) == kAnswerCancel)
        return false;
    setup.OwnerCityCounts.fill(0);
    for (int16_t c = 1; c <= game.Units.CityCount && c <= game.Units.UnitCount; ++c) {
        const int16_t owner = game.Units.Owner[c];
        if (IsPlayerIndex(owner)) ++setup.OwnerCityCounts[owner];
        // A city whose production is 0 gets the rule set's default build, whoever owns it.
        if (game.Units.Production[c] == 0)
            game.Units.Production[c] = game.Rules.General.DefaultBuild;
    }
    // The flag is only raised here; InitializeBeginningOfGame is what brings it back to 0.
    if (IsMirrorOfItself(game)) setup.MirroredMap = -1;
    return true;
}

// The cities of the map: free cities up to the target, or the map file's as they stand.
bool PlaceCities(Game& game, NewGameSetup& setup) {
    if (game.Units.CityCount == 0) {
        game.Units.CityCount =
            FreeCityTarget(game.Map.Width(), game.Map.Height(), setup.MirroredMap);
        return PlaceFreeCities(game, setup);
    }
    if (game.GameWide.ExtraFreeCities != 1) return true;
    // City entries without a position (column 0) are taken out of play before the free cities are
    // placed.
    for (int16_t c = 1; c <= game.Units.CityCount && c <= game.Units.UnitCount; ++c)
        if (game.TypeOf(c).CityType != 0 && game.Units.Position[c].x == 0)
            game.Units.UnitType[c] = 0;
    return PlaceFreeCities(game, setup);
}

} // namespace

int16_t FreeCityTarget(int16_t width, int16_t height, int16_t mirroredMap) {
    // A 100 by 60 map has factor 1 and gets 35 + 15 = 50 cities. A 120 by 60 map gets 42 + 15 =
    // 57, raised to 58 when mirrored so that the cities can pair up.
    const float factor =
        static_cast<float>(width) * height / static_cast<float>(kCityAreaFactorCells);
    auto count = static_cast<int16_t>(Nearest(factor * kCitiesPerAreaFactor) + kBaseCities);
    if (mirroredMap != 0 && count % 2 != 0) ++count;
    return count;
}

void InitializeBeginningOfGame(Game& game, NewGameSetup& setup) {
    game.Reports.SeeAllUnits = 0;
    game.MapRules.SeeAllTerrain = 0;
    game.BuiltMapGame = 0;
    for (PlayerRecord& player : game.Players)
        player.IsComputer = 0, player.AllyMask = 0;
    game.GameWide.HasComputerPlayers = 0;
    game.GameWide.AiDifficultyLevel = 0;
    game.Map.Recreate(0, 0);
    game.GameWide.CursorPageStep = 10;
    game.PlayerCount = 0;
    game.Units.ResizeUnitArrays(0);
    // No cities either: the rule set chosen next reads its city types afresh, not after
    // the cities of a game played before.
    game.Units.CityCount = 0;
    game.GameWide.MaxPlayers = 0;
    setup.MirroredMap = 0;
    setup.RedrawCount = 0;
    for (int16_t p = 1; p <= kMaxPlayers; ++p) {
        PlayerRecord& player = game.Players[p];
        player.GamerHandle.clear(), player.PlayerName.clear(), player.DisplayName.clear();
        player.FactionName = "0";
        player.StartingCity = 0;
    }
    game.PlayTime.PlayerTimePlayed.fill(0);
    game.MapRules.RegionsLabelled = 0;
    // A quit chosen in a game left before is no choice about this one.
    game.Combat.QuitAtPeriodEnd = 0;
    // Comes on top of the loop above to reset what that leaves alone: paths, goal cells, type
    // counters, losses and the turn number.
    ClearPlayersAndCounters(game);
}

int16_t StartNewGame(Game& game, NewGameSetup& setup, int16_t width, int16_t height) {
    const bool fromFile = width < 0;
    ClearPlayersAndCounters(game);
    setup.RedrawCount = 0;
    if (fromFile && !PrepareMapFile(game, setup)) return -1;
    // Settled once, before the loop, from the land share asked for; a map file never counts as
    // moderate.
    const bool moderate = !fromFile && IsModerateLandShare(game.GameWide.LandPercent);
    // Goes round until starting cities are chosen. A random map is drawn anew on each round, while
    // a map file keeps its land and repeats only the later steps.
    for (;;) {
        if (!fromFile) {
            setup.OwnerCityCounts.fill(0);
            if (!DrawRandomMap(game, setup, width, height)) return -1;
        }
        // Areas and sectors are worked out on each round because the land under them may have just
        // been redrawn.
        NumberMapAreas(game, 0);
        BuildMapSectors(game);
        game.MapBuilderActive = 0;
        game.MapBuilderMode = 0;
        // A map file that asks for no extra free cities is played as it stands, with no city type
        // looked up, no placing and no choice of starting cities.
        if (fromFile && game.GameWide.ExtraFreeCities == 0) break;
        if (NewCityType(game) == 0) {
            game.services.MsgBox2("No production units found in UDF.", kMsgBoxOk, "Error", -1);
            return -1;
        }
        if (!PlaceCities(game, setup)) return -1;
        if (ChooseStartingCities(game, setup, moderate) == StartingCityResult::Chosen) break;
    }
    // Waits until the loop is over, so only the map that will be played is labelled.
    LabelMapRegions(game);
    if (fromFile) ApplyUnitPlacementRules(game);
    return 0;
}

void HandOverStartingCities(Game& game, NewGameSetup& setup, bool mapFromFile) {
    // Player 1 stands for all here: a starting city already set for him means the search is not
    // run. The comparison is strict, so it takes at least 6 cities.
    if (!mapFromFile && setup.MirroredMap == 0 && game.Players[1].StartingCity == 0 &&
        game.Units.CityCount > kHomeCitySearchMinCities) {
        ChooseHomeCities(game, setup.RemoteGame != 0);
    }
    // Every home city, preset or searched for, reaches its player through SetUnitOwner:
    // hits, the first-build flag, production and the local player's naming.
    for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p) {
        const int16_t city = game.Players[p].StartingCity;
        // Passes over a player with no starting city (0), an index beyond the units, and an entry
        // out of play.
        if (city < 1 || city > game.Units.UnitCount || game.Units.UnitType[city] == 0) continue;
        // Only a free city is handed over; one that already has an owner, from the map file for
        // instance, stays with him.
        if (game.Units.Owner[city] != 0) continue;
        SetUnitOwner(game, p, city);
    }
}

int32_t SetMapKnown(Game& game) {
    int32_t land = 0;
    for (int x = 1; x <= game.Map.Width(); ++x) {
        for (int y = 1; y <= game.Map.Height(); ++y) {
            MapCell& cell = game.Map.At(x, y);
            // Entries for players above PlayerCount keep their old values.
            for (int16_t p = 1; p <= game.PlayerCount && p <= kMaxPlayers; ++p)
                cell.Charted[p] = game.Players[p].KnowsEntireMap != 0 ? -1 : 0;
            // Land cells hold -1, so the comparison is added, not the value: each land cell counts
            // as 1.
            land += cell.Land != 0;
        }
    }
    return land;
}

// Nothing is moved or erased, so the indexes of the remaining units stay valid. A removed unit
// keeps its owner, and the type test is what passes over it later.
void DeletePlayersUnits(Game& game, int16_t player) {
    for (int16_t u = 1; u <= game.Units.UnitCount; ++u) {
        if (game.Units.Owner[u] != player || game.Units.UnitType[u] == 0) continue;
        if (game.TypeOf(u).CityType != 0)
            game.Units.Owner[u] = 0;
        else
            game.Units.UnitType[u] = 0;
    }
}

} // namespace vellumar
