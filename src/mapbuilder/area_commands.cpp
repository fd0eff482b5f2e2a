// Ctrl+N names the land or water region at the cursor and Ctrl+T paints a terrain over it
// (and names it): the whole mass, the part that carries the cursor cell's name, or a region
// traced in outline mode.
#include "mapbuilder/area_commands.h"

#include <optional>
#include <string>
#include <vector>

#include "audio/cues.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/edit_commands.h"
#include "mapbuilder/outline.h"
#include "world/area_names.h"

namespace vellumar::mapbuilder {
namespace {

constexpr int16_t kTerrainKeyValue = 2084; // Ctrl+T
constexpr int16_t kMsgBoxYesNoCancel = 3;
constexpr int32_t kVisited = -1;

// The terrain chosen by Ctrl+T: its position in the list (1 "No Terrain", k terrain k - 1)
// and the name offered for the region.
struct TerrainChoice {
    int16_t position = 0; // 0: none chosen
    std::string defaultName;
};

// Step 1 of Ctrl+T; false when the player cancelled the list.
bool ChooseTerrain(Game& game, TerrainChoice& choice) {
    std::string items;
    for (int16_t t = 1; t <= game.Rules.TerrainCount; ++t)
        items += "|" + game.Rules.TerrainOf(t).TerrainName;
    if (items.empty()) return true; // no terrains: Ctrl+T names like Ctrl+N
    const std::optional<int16_t> position = ParseWholeNumber(
        game.services.picklist("p:Select the terrain|No Terrain" + items, -1, kHighText));
    if (!position || *position < 1 || *position > game.Rules.TerrainCount + 1) return false;
    choice.position = *position;
    const int16_t terrain = static_cast<int16_t>(*position - 1);
    choice.defaultName = game.Rules.TerrainOf(terrain).TerrainName; // 0: the defaults entry
    return true;
}

// Renames only the side-connected part of the mass that carries the cursor cell's name.
void RenameNamedAreaAtCursor(Game& game, const TerrainChoice& choice) {
    const CellCoord at = game.MapCursor;
    const int16_t found = ManipulateArea(game, at.x, at.y, -1, 0, 0);
    const std::string answer = AskText(
        game,
        std::to_string(found) + " cells found.  What would you like to change the name to:", "",
        choice.defaultName);
    if (answer.empty()) return;
    const int16_t index = FindOrAddAreaName(game, answer);
    const int16_t changed = ManipulateArea(game, at.x, at.y, 0, index, choice.position);
    ShowMessage(game, std::to_string(changed) + " cells changed", "VLR");
}

// Step 3: when the cursor's mass carries other names too, whether to rename just the part
// with the cursor cell's name. Cancel: nullopt; Yes: the part is renamed here (true).
std::optional<bool> RenamedJustThisArea(Game& game, const TerrainChoice& choice) {
    const MapCell& cursor = game.Map.At(game.MapCursor);
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            const MapCell& cell = game.Map.At(x, y);
            if (cell.AreaNumber[0] != cursor.AreaNumber[0] ||
                cell.AreaNameIndex == cursor.AreaNameIndex)
                continue;
            const int16_t answer = game.services.MsgBox2(
                "Would you like to name/rename just this area? Otherwise the area name for the "
                "entire land or water mass will be renamed.",
                kMsgBoxYesNoCancel, "VLR", kHighPriority);
            if (answer == kAnswerCancel) return std::nullopt;
            if (answer != kAnswerYes) return false;
            RenameNamedAreaAtCursor(game, choice);
            return true;
        }
    return false;
}

} // namespace

int16_t ManipulateArea(Game& game, int16_t x1, int16_t y1, int16_t countOnly, int16_t changeTo,
                       int16_t tType) {
    for (int16_t y = 0; y <= game.Map.Height(); ++y)
        for (int16_t x = 0; x <= game.Map.Width(); ++x)
            game.Map.At(x, y).PathMark = 0;
    if (!game.Map.OnMap(x1, y1)) return 0;
    const MapCell& start = game.Map.At(x1, y1);
    const int16_t land = start.Land, name = start.AreaNameIndex;
    std::vector<CellCoord> stack{{x1, y1}};
    game.Map.At(x1, y1).PathMark = kVisited;
    int16_t count = 1;
    while (!stack.empty()) {
        const CellCoord at = stack.back();
        stack.pop_back();
        for (const CellCoord step : kSideSteps) {
            const int16_t x = static_cast<int16_t>(at.x + step.x);
            const int16_t y = static_cast<int16_t>(at.y + step.y);
            if (!game.Map.OnMap(x, y)) continue;
            MapCell& cell = game.Map.At(x, y);
            if (cell.PathMark == kVisited || cell.Land != land || cell.AreaNameIndex != name)
                continue;
            cell.PathMark = kVisited;
            ++count;
            stack.push_back({x, y});
        }
    }
    if (countOnly != 0) return count;
    for (int16_t y = 1; y <= game.Map.Height(); ++y)
        for (int16_t x = 1; x <= game.Map.Width(); ++x) {
            MapCell& cell = game.Map.At(x, y);
            if (cell.PathMark == 0) continue;
            cell.AreaNameIndex = changeTo;
            if (tType >= 1) cell.Terrain = static_cast<int16_t>(tType - 1);
        }
    return count;
}

void NameOrTerrainArea(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    if (!game.Map.OnMap(game.MapCursor.x, game.MapCursor.y)) return;
    TerrainChoice choice;
    if (run.keyValue == kTerrainKeyValue && !ChooseTerrain(game, choice)) return;

    bool sameMediumOnly = false;
    if (edit.OutlineState != kNoOutline) {
        if (edit.OutlineState != kOutlineFinished) {
            game.services.Say("Continue outlining and press T when finished", 0);
            PlayErrorSound(game);
            return;
        }
        edit.OutlineState = kNoOutline; // the finished outline is used up, marks kept
        FitOutlineMarks(game, edit);
    } else {
        sameMediumOnly = true;
        edit.OutlineMarks.Reset(game.Map.Width(), game.Map.Height());
        const std::optional<bool> renamed = RenamedJustThisArea(game, choice);
        if (!renamed || *renamed) return;
    }

    int32_t cells = 0;
    const MapCell& cursor = game.Map.At(game.MapCursor);
    if (edit.OutlineMarks.At(game.MapCursor.x, game.MapCursor.y) != 0) {
        if (!AskYesNo(game,
                      "Would you like to just modify the cells that are covered by the outline? "
                      "Otherwise, select either inside or outside the outline.",
                      "Use Outline"))
            return;
        cells = CountMarkedCells(game, edit);
    } else {
        const int16_t land = cursor.Land;
        edit.SameMediumOnly = sameMediumOnly ? -1 : 0;
        FillRegionAtCursor(game, edit);
        cells = CountMarkedCells(game, edit, land);
    }
    if (cells < 1) {
        game.services.Say("Nothing changed.", 0);
        return;
    }
    const std::string answer = AskText(
        game,
        std::to_string(cells) + "cells will be named. What name would you like to give this area",
        "Name Area", choice.defaultName);
    if (answer.empty() &&
        !AskYesNo(game, "Would you like to remove the name from this area?", "Remove Name"))
        return;

    const int16_t index = FindOrAddAreaName(game, answer);
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            if (edit.OutlineMarks.At(x, y) == 0) continue;
            MapCell& cell = game.Map.At(x, y);
            cell.AreaNameIndex = index;
            if (choice.position >= 1) cell.Terrain = static_cast<int16_t>(choice.position - 1);
        }
    RefreshMapAfterEdit(run);
    EditCue(game);
    MarkMapChanged(game);
}

} // namespace vellumar::mapbuilder
