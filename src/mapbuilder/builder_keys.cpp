#include "mapbuilder/builder_keys.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "app/program.h"
#include "audio/cues.h"
#include "gamestate/compiled_rule_set.h"
#include "input/key_dispatcher.h"
#include "input/key_names.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/cities.h"
#include "mapbuilder/edit_commands.h"
#include "mapbuilder/mirror.h"
#include "mapbuilder/new_map.h"
#include "mapbuilder/players_goals.h"
#include "mapbuilder/save_map.h"
#include "mapbuilder/shapes.h"
#include "world/cell_occupants.h"
#include "world/regions.h"

namespace vellumar::mapbuilder {

namespace {

void PassThroughNextKey(BuilderRun& run) {
    run.game.services.Say("pass through next", 0);
    run.state.PassNextKey = -1;
}

// The list order is the search order; a key value appears once.
constexpr std::array<BuilderKey, 45> kBuilderKeys{{
    {83, BoxShape},                          // S
    {82, CircleShape},                       // R
    {32, WaterCell},                         // Space
    {75, LandCell},                          // K
    {70, FractalShape},                      // F
    {115, SaveMapCommand},                   // F4
    {2090, UndoLastEdit},                    // Ctrl+Z
    {81, LeaveBuilder},                      // Q
    {120, VerifyMapCommand},                 // F9
    {1083, BoxShape},                        // Shift+S
    {1082, CircleShape},                     // Shift+R
    {1070, FractalShape},                    // Shift+F
    {116, NextBuilderPlayer},                // F5
    {117, AddUnitsAtCursor},                 // F6
    {1117, DeleteUnitsAtCursor},             // Shift+F6
    {4117, IgnoreKey},                       // Alt+F6: taken, nothing happens
    {2117, AddUnitsAtCursor},                // Ctrl+F6: with random placement rules
    {1118, IgnoreKey},                       // Shift+F7: taken, nothing happens
    {119, ApplyOutline},                     // F8
    {3117, RemovePlayerUnits},               // Ctrl+Shift+F6
    {46, DeleteUnitsAtCursor},               // Delete
    {13, AddUnitsAtCursor},                  // Enter: another of the last type
    {2088, MarkClipboardCell},               // Ctrl+X
    {2086, PasteClipboard},                  // Ctrl+V
    {2067, MarkClipboardCell},               // Ctrl+C
    {2119, MirrorMap},                       // Ctrl+F8
    {2120, ClearAllCities},                  // Ctrl+F9
    {2121, ClearAllUnits},                   // Ctrl+F10
    {2122, ClearNames},                      // Ctrl+F11
    {2123, ClearWholeMap},                   // Ctrl+F12
    {84, StartOrEndOutline},                 // T
    {89, AddCity},                           // Y
    {2115, ExportMapCommand},                // Ctrl+F4
    {1089, DeleteCity},                      // Shift+Y
    {2116, UnitsToBuilderPlayer},            // Ctrl+F5
    {2089, AddSeveralCities},                // Ctrl+Y
    {2080, NamePlayers},                     // Ctrl+P
    {1071, SetGoalCell},                     // Shift+G
    {2078, NameOrTerrainArea},               // Ctrl+N
    {kPassThroughValue, PassThroughNextKey}, // ;
    {27, EscapeOutline},                     // Esc
    {80, MaximumPlayers},                    // P
    {118, ToggleMineField},                  // F7
    {2084, NameOrTerrainArea},               // Ctrl+T
    {66, SetPlacementZoneCorner},            // B
}};

BuilderCommand CommandOf(int16_t value) {
    for (const BuilderKey& key : kBuilderKeys)
        if (key.value == value) return key.command;
    return nullptr;
}

// A key that is not the builder's goes to the game's dispatcher as the game would run it,
// with the builder's keyboard off for that one call; the outline follows it.
void HandKeyOn(BuilderRun& run, int16_t keyCode, int16_t shift) {
    Game& game = run.game;
    run.state.PassNextKey = 0;
    game.MapBuilderActive = 0;
    game.Combat.GameKeysActive = -1;
    if (!(keyCode == kMenuRefreshKeyCode && shift == kMenuRefreshShift))
        FormKeyDown(run.program, game, keyCode, shift);
    game.MapBuilderActive = -1;
    game.MapBuilderMode = -1;
    OutlineAfterPassedKey(run);
}

// The rule set of the map; when it cannot be had, the player picks one. A map loaded from a
// file brings its rule set with it, so a map that names none keeps the one in force.
// True when the map keeps its own rules; false after the player picked others.
bool LoadMapRuleSet(BuilderRun& run) {
    Game& game = run.game;
    const std::string& path = game.GameWide.UnitDefinitionFileName;
    if (path.empty() && game.Rules.UnitTypeCount > 0) return true;
    if (!path.empty() && LoadUnitDefinitionString(game, path) == 0) return true;
    PlayErrorSound(game);
    PickRuleSet(run);
    return false;
}

void NamePlayersForTheBuilder(Game& game) {
    std::string& first = game.Players[1].PlayerName;
    if (first.empty() || first == "Your") first = "Player 1";
    std::string& second = game.Players[2].PlayerName;
    if (second.empty() || second == "Enemy") second = "Player 2";
}

// City slots whose city never got a cell are dropped when the map adds free cities. True
// when one was: the map then differs from the one verified.
bool DropCitiesWithoutCell(Game& game) {
    auto& units = game.Units;
    if (units.CityCount <= 0 || game.GameWide.ExtraFreeCities == 0) return false;
    bool dropped = false;
    for (int16_t unit = 1; unit <= units.CityCount && unit <= units.UnitCount; ++unit) {
        if (game.TypeOf(unit).CityType == 0 || units.Position[unit].x != 0) continue;
        units.UnitType[unit] = 0;
        dropped = true;
    }
    if (dropped) CompactUnitTable(game);
    return dropped;
}

// Every cell showing its top unit again: each cell with units is worked out once, so the
// cost follows the number of units, not units times units.
void RefreshTopUnits(Game& game) {
    auto& units = game.Units;
    const int16_t width = game.Map.Width(), height = game.Map.Height();
    std::vector<uint8_t> done(static_cast<size_t>(width + 1) * (height + 1), 0);
    for (int16_t unit = 1; unit <= units.UnitCount; ++unit) {
        if (units.UnitType[unit] < 1) continue;
        const CellCoord at = units.Position[unit];
        if (!game.Map.OnMap(at.x, at.y)) continue;
        uint8_t& mark = done[static_cast<size_t>(at.y) * (width + 1) + at.x];
        if (mark != 0) continue;
        mark = 1;
        game.Map.At(at).TopUnit = TopUnitAt(game, at.x, at.y);
    }
}

} // namespace

std::span<const BuilderKey> BuilderKeyTable() {
    return kBuilderKeys;
}

void FirstKeySetup(BuilderRun& run) {
    Game& game = run.game;
    BuilderState& state = run.state;
    state.BuilderStarted = -1;
    game.Movement.ComputerPassDone = -1;
    const bool ownRules = LoadMapRuleSet(run);
    game.MapCursor = {1, 1};
    if (game.PlayerCount == 0) game.PlayerCount = 2;
    NamePlayersForTheBuilder(game);
    game.LocalPlayer = 1;
    game.BuiltMapGame = -1;
    state.Shapes = {};
    state.BuilderPlayer = 0;
    ResetEditState(game, state.Edit);
    // Opening a map is no edit of it: a loaded map that passed its check and is saved
    // unchanged can still start a game. Only the set-up's own changes withdraw that: other
    // rules picked for it here, or city slots dropped below.
    const int16_t verified = game.GameWide.MapVerified;
    RefreshMapAfterEdit(run);
    game.GameWide.MapVerified = ownRules ? verified : int16_t{0};
    game.MapRules.SeeAllTerrain = -1;
    game.Reports.SeeAllUnits = -1;
    game.GameWide.CursorPageStep = 10;
    game.Queue.MoveQueueCount = 0;
    game.Players[0].PlayerName = "Free";
    RedisplayScreen(run);
    if (DropCitiesWithoutCell(game)) MarkMapChanged(game);
    state.MapBuilderKeyList.clear();
    for (const BuilderKey& key : kBuilderKeys)
        state.MapBuilderKeyList.push_back(key.value);
}

void MapBuilderKeydown(Program& program, Game& game, int16_t& keyCode, int16_t& shift) {
    BuilderState& state = program.Builder;
    const auto value = static_cast<int16_t>(shift * 1000 + keyCode);
    BuilderRun run{program, game, state, value, shift};
    if (state.BuilderStarted == 0) FirstKeySetup(run);
    if (value == kLeaveBuilderValue) {
        // The desktop's way out of a window: here it leaves the builder as Q does, whatever
        // ";" armed (handed on, it would ask how to quit a game nobody plays).
        state.PassNextKey = 0;
        return LeaveBuilder(run);
    }
    if (state.PassNextKey != 0) return HandKeyOn(run, keyCode, shift);
    const auto& list = state.MapBuilderKeyList;
    if (std::find(list.begin(), list.end(), value) == list.end())
        return HandKeyOn(run, keyCode, shift);
    shift = static_cast<int16_t>(std::nearbyint(value / 1000.0));
    if ((shift & kShiftBit) != 0) shift = kShiftBit;
    run.shift = shift;
    if (const BuilderCommand command = CommandOf(value)) command(run);
}

void RefreshMapAfterEdit(BuilderRun& run) {
    Game& game = run.game;
    NumberMapAreas(game, 0);
    for (int16_t y = 1; y <= game.Map.Height(); ++y) {
        for (int16_t x = 1; x <= game.Map.Width(); ++x) {
            MapCell& cell = game.Map.At(x, y);
            cell.TopUnit = 0;
            cell.AreaNumber[1] = cell.AreaNumber[0];
        }
    }
    // With the areas' sizes too: the first key's refresh comes before the builder sees the
    // whole map, which is what otherwise gives player 1 the true areas' table.
    game.PlayerAreas[1] = game.PlayerAreas[0];
    MarkMapChanged(game);
    RefreshTopUnits(game);
    if (run.keyValue != kLandCellValue && run.keyValue != kWaterCellValue) RedisplayScreen(run);
    PushUndoSnapshot(game, run.state.Edit);
}

} // namespace vellumar::mapbuilder
