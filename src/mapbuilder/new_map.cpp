#include "mapbuilder/new_map.h"

#include <optional>
#include <string>

#include "app/program.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/map_config.h"
#include "world/game.h"
#include "world/regions.h"

namespace vellumar::mapbuilder {

namespace {

struct SizePrompt {
    std::string_view prompt;
    std::string_view heading;
    std::string_view outOfRange;
};

constexpr SizePrompt kColumns{"Enter the number of columns (x-axis size):", "X Size",
                              "X value must be 15 to 99"};
constexpr SizePrompt kRows{"Enter the number of Rows (Y-axis size):", "Y Size",
                           "Y value must be 15 to 99"};

// A side of the map, asked until it is a number from 15 to 99; nullopt on Cancel.
std::optional<int16_t> AskMapSide(Game& game, const SizePrompt& side) {
    for (;;) {
        const std::string answer = AskText(game, side.prompt, side.heading);
        if (answer.empty()) return std::nullopt;
        const std::optional<int16_t> number = ParseWholeNumber(answer);
        if (!number)
            ShowMessage(game, "Value must be numeric", "Error");
        else if (*number < kMinMapSide || *number > kMaxMapSide)
            ShowMessage(game, side.outOfRange, "Error");
        else
            return number;
    }
}

// The player count of a map: 2 to 5, asked until one is given; nullopt only as the program
// ends, when no answer will come.
std::optional<int16_t> AskPlayerCount(Game& game) {
    for (;;) {
        const std::optional<int16_t> count =
            ParseWholeNumber(game.services.picklist(kPlayerCountQuestion, 0, kHighText));
        if (game.services.Ending()) return std::nullopt;
        if (count && *count >= 2 && *count <= kMaxPlayers) return *count;
    }
}

// Everything of the old map's units, names and settings goes.
void EmptyTables(Game& game) {
    game.Units.ResizeUnitArrays(0);
    game.Units.UnitCount = 0;
    game.Units.CityCount = 0;
    game.UnitsOnMap.Areas = {};
    game.PlayerCount = 0;
    game.Players[1].PlayerName = "Player 1";
    game.Players[2].PlayerName = "Enemy";
    game.GameWide.MapIntroText.clear();
    game.GameWide.MapPassword.clear();
    for (int16_t p = 1; p <= kMaxPlayers; ++p)
        game.Players[p].KnowsEntireMap = 0;
}

// The cursor stood on the map just replaced (a game's, before the builder's first key has
// put it on 1, 1): the new map is entered at its first cell. Clearing the map inside the
// builder keeps the cursor where it was while that cell is still on the map.
void PlaceCursorOnNewMap(BuilderRun& run) {
    Game& game = run.game;
    const CellCoord at = game.MapCursor;
    if (run.state.BuilderStarted == 0 || !game.Map.OnMap(at.x, at.y)) game.MapCursor = {1, 1};
}

} // namespace

bool NewMapDialog(BuilderRun& run) {
    Game& game = run.game;
    const std::optional<int16_t> width = AskMapSide(game, kColumns);
    const std::optional<int16_t> height = width ? AskMapSide(game, kRows) : std::nullopt;
    // Asked before the old map's tables go, so that a map left unanswered stays whole.
    const std::optional<int16_t> players = height ? AskPlayerCount(game) : std::nullopt;
    if (!players) {
        OpenMainMenu(run.program);
        return false;
    }
    EmptyTables(game);
    game.PlayerCount = *players;
    game.Map.Recreate(*width, *height);
    // A new map has passed no check, whatever the map before it had: the builder's first
    // key keeps the status of the map it finds.
    MarkMapChanged(game);
    PlaceCursorOnNewMap(run);
    PickRuleSet(run);
    game.Movement.TickMoveInProgress = 0;
    BuildMapSectors(game);
    game.MapBuilderActive = -1;
    game.MapBuilderMode = -1;
    game.Combat.GameKeysActive = -1;
    game.Combat.GameInProgress = -1;
    MapBuildConfigDialog(run);
    return true;
}

void ClearWholeMap(BuilderRun& run) {
    if (!AskYesNo(run.game, "Are you sure you would like to clear the entire map?", "Clear Map"))
        return;
    NewMapDialog(run);
    RefreshMapAfterEdit(run);
    EditCue(run.game);
}

void ClearNames(BuilderRun& run) {
    Game& game = run.game;
    auto& units = game.Units;
    if (units.CityCount > 0 &&
        AskYesNo(game, "Would you like to clear city names?", "Clear City Names")) {
        for (int16_t unit = 1; unit <= units.CityCount && unit <= units.UnitCount; ++unit)
            units.UnitName[unit] = "City";
        EditCue(game);
    }
    if (units.UnitCount > units.CityCount &&
        AskYesNo(game, "Would you like to clear unit names?", "Clear Other Unit Names")) {
        for (int16_t unit = static_cast<int16_t>(units.CityCount + 1); unit <= units.UnitCount;
             ++unit)
            units.UnitName[unit] = game.TypeOf(unit).Name;
        EditCue(game);
    }
    AreaNameTable& areas = game.UnitsOnMap.Areas;
    if (AskYesNo(game,
                 "Are you sure you would like to clear all Land Mass and Water Body names in "
                 "the map?",
                 "Clear Map")) {
        for (int16_t i = 1; i <= areas.AreaNameCount; ++i) {
            if (areas.AreaNameAnchor[i].x <= 0 || areas.AreaNameAnchor[i].y <= 0) continue;
            areas.AreaNames[i].clear();
            areas.AreaNameSettled[i] = 0;
            areas.AreaNameAnchor[i] = {};
        }
    }
    for (int16_t x = 1; x <= game.Map.Width(); ++x) {
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            if (game.Map.At(x, y).AreaNameIndex <= 0) continue;
            if (!AskYesNo(game, "Would you like to clear all area names and named cells?",
                          "Clear Area Names"))
                return;
            for (int16_t cx = 1; cx <= game.Map.Width(); ++cx)
                for (int16_t cy = 1; cy <= game.Map.Height(); ++cy)
                    game.Map.At(cx, cy).AreaNameIndex = 0;
            EditCue(game);
            return;
        }
    }
    EditCue(game);
}

} // namespace vellumar::mapbuilder
