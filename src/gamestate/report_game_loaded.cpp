#include <cmath>
#include <vector>

#include "audio/announce.h"
#include "combat/combat_events.h"
#include "gamestate/game_files.h"
#include "movement/path_pool.h"
#include "world/cell_occupants.h"
#include "world/game.h"
#include "world/regions.h"

namespace vellumar {

namespace {

constexpr int16_t kDefaultSavedPlaceCount = 10;

// Non-city units of types that build nothing lose a production left over from before.
void ClearStrayProduction(Game& game) {
    UnitTable& units = game.Units;
    for (int16_t unit = units.CityCount + 1; unit <= units.UnitCount; ++unit)
        if (units.Production[unit] != 0 && game.TypeOf(unit).BuildList.empty())
            units.Production[unit] = 0;
}

// The TopUnit of every cell a unit stands on, each cell worked out once from the units on
// it (the per-cell index), so that a stack of units costs no more than its size.
void ShowUnitsOnTheirCells(Game& game) {
    const UnitTable& units = game.Units;
    CellGrid<uint8_t> done;
    done.Reset(game.Map.Width(), game.Map.Height(), 0);
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] <= 0) continue;
        const CellCoord cell = units.Position[unit];
        MapCell* mapCell = game.Map.Find(cell.x, cell.y);
        if (mapCell == nullptr || done.At(cell.x, cell.y) != 0) continue;
        done.At(cell.x, cell.y) = 1;
        mapCell->TopUnit = TopUnitAt(game, cell.x, cell.y);
    }
}

// The players whose areas the report numbers: the true map, the local player and, on the
// program that plays them, the computer players.
std::vector<int16_t> PlayersToNumber(const Game& game) {
    std::vector<int16_t> players{0, game.LocalPlayer};
    if (game.LocalPlayer != 1) return players;
    for (int16_t p = 2; p <= game.PlayerCount && p <= kMaxPlayers; ++p)
        if (game.Players[p].IsComputer != 0) players.push_back(p);
    return players;
}

// While it lives, the players' areas stay as numbered: the pictures rebuilt for them number
// their areas as a first step, and nothing changes the map or the charts in between.
class KeepAreasNumbered {
  public:
    KeepAreasNumbered(Game& game, const std::vector<int16_t>& players) : game_(game) {
        for (const int16_t p : players)
            if (IsPlayerIndex(p)) game_.MapRules.AreasKeptNumbered |= 1U << p;
    }
    ~KeepAreasNumbered() { game_.MapRules.AreasKeptNumbered = 0; }
    KeepAreasNumbered(const KeepAreasNumbered&) = delete;
    KeepAreasNumbered& operator=(const KeepAreasNumbered&) = delete;

  private:
    Game& game_;
};

// Every player's areas numbered for the loaded map in one sweep, then the computer player's
// picture rebuilt for the local player and the computer players.
void NumberAreasAndBuildTables(Game& game) {
    const std::vector<int16_t> players = PlayersToNumber(game);
    NumberMapAreasOfPlayers(game, players);
    const auto& build = game.Period.Computer.HandOvers.BuildPlayerAreaTable;
    if (!build) return;
    const KeepAreasNumbered keep(game, players);
    for (size_t k = 1; k < players.size(); ++k)
        build(game, players[k]);
}

void AnnounceLoadedGame(Game& game) {
    AnnounceMessage(game, "Game loaded.", -1);
    AnnounceMessage(game, "Last played on " + game.GameWide.LastPlayedText, -1);
    AnnounceMessage(game, PlayingTimeText(game.PlayTime.PlayerTimePlayed[game.LocalPlayer]), -1);
}

} // namespace

std::string PlayingTimeText(int32_t seconds) {
    const int32_t hours = seconds / 3600;
    const auto minutes = static_cast<int32_t>(std::nearbyint((seconds - 3600.0 * hours) / 60.0));
    return "You have been playing this game for " + std::to_string(hours) + " hours and " +
           std::to_string(minutes) + " minutes";
}

void ReportGameLoaded(Game& game) {
    if (game.Places.SavedPlaceCount == 0) game.Places.SavedPlaceCount = kDefaultSavedPlaceCount;
    if (game.Places.SavedPlaces.size() <= static_cast<size_t>(game.Places.SavedPlaceCount))
        game.Places.SavedPlaces.resize(game.Places.SavedPlaceCount + 1);
    NumberAreasAndBuildTables(game);
    if (const auto& count = game.Period.Computer.HandOvers.CountCityProduction) count(game);
    EmptyPathPool(game);
    ClearCombatEvents(game); // contacts of the game before mean nothing in this one
    ClearStrayProduction(game);
    game.SelectedUnit = 0;
    BuildMapSectors(game);
    game.services.ShowLoadedGame();
    game.services.SetCursor(game.MapCursor.x, game.MapCursor.y);
    RebuildCellOccupants(game);
    LabelMapRegions(game);
    if (game.TurnNumber > 0) AnnounceLoadedGame(game);

    game.Queue.MoveQueueCount = 0;
    game.Combat.GameKeysActive = -1;
    game.MapBuilderActive = 0;
    game.MapBuilderMode = 0;
    game.SelectedUnit = 0;
    game.Tick.LastFocusUnit = 0;
    game.Cues.LastAnnouncedUnit = 0;
    game.Computer.AttackedComputerUnit = 0;
    if (game.Computer.ComputerFreeTurns == 0) game.Computer.ComputerFreeTurns = 1;
    ShowUnitsOnTheirCells(game);
    if (game.Announcements.RemoteGame == 0) {
        game.Movement.MoveLock = 0;
    }
}

} // namespace vellumar
