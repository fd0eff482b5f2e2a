// Ctrl+X and Ctrl+C mark the cursor cell; Ctrl+V moves everything standing on the marked cell
// to the cursor (after Ctrl+X) or puts a copy of each unit there (after Ctrl+C). The mark is
// a cell, not a list of units, and serves one paste.
#include <string>
#include <vector>

#include "audio/cues.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/edit_commands.h"
#include "world/cell_occupants.h"
#include "world/unit_creation.h"

namespace vellumar::mapbuilder {
namespace {

constexpr int16_t kCopyKeyValue = 2067; // Ctrl+C

// The units on a cell, in slot order, taken before any of them moves or is added to.
std::vector<int16_t> UnitsOnCell(const Game& game, CellCoord cell) {
    std::vector<int16_t> found;
    for (const int16_t k : game.Units.SlotsAt(cell))
        if (game.Units.UnitType[k] != 0) found.push_back(k);
    return found;
}

void RefreshTopUnit(Game& game, CellCoord cell) {
    if (MapCell* mapCell = game.Map.Find(cell.x, cell.y))
        mapCell->TopUnit = TopUnitAt(game, cell.x, cell.y);
}

int32_t MoveUnits(Game& game, const std::vector<int16_t>& units, CellCoord to) {
    int32_t moved = 0;
    for (const int16_t k : units) {
        ++moved;
        EditCue(game);
        MarkMapChanged(game);
        game.Units.SetPosition(k, to);
    }
    return moved;
}

// Each copy gets the type, owner, status and production of its original; CreateUnit gives
// the rest.
int32_t CopyUnits(Game& game, const std::vector<int16_t>& units, CellCoord to) {
    int32_t copied = 0;
    for (const int16_t k : units) {
        ++copied;
        const int16_t copy =
            CreateUnit(game, game.Units.UnitType[k], game.Units.Owner[k], to.x, to.y, 0, -1);
        if (copy != 0) {
            game.Units.Status[copy] = game.Units.Status[k];
            game.Units.Production[copy] = game.Units.Production[k];
        }
        EditCue(game);
    }
    return copied;
}

} // namespace

void MarkClipboardCell(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    if (UnitsOnCell(game, game.MapCursor).empty()) {
        PlayErrorSound(game);
        return;
    }
    const bool copy = run.keyValue == kCopyKeyValue;
    edit.ClipboardCell = game.MapCursor;
    edit.ClipboardMode = copy ? kClipboardCopy : kClipboardCut;
    game.services.Say(copy ? "copied" : "cut", 0);
    EditCue(game);
}

// No rule of the map is tested: the verification reports what does not fit.
void PasteClipboard(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    if (edit.ClipboardMode == kClipboardEmpty) {
        PlayErrorSound(game);
        return;
    }
    const CellCoord from = edit.ClipboardCell, to = game.MapCursor;
    const std::vector<int16_t> units = UnitsOnCell(game, from);
    const bool cut = edit.ClipboardMode == kClipboardCut;
    edit.ClipboardMode = kClipboardEmpty;
    if (units.empty()) {
        PlayErrorSound(game);
        return;
    }
    if (cut) {
        const int32_t moved = MoveUnits(game, units, to);
        RefreshTopUnit(game, from);
        RefreshTopUnit(game, to);
        game.services.Say(std::to_string(moved) + " cities or units moved", 0);
        return;
    }
    const int32_t copied = CopyUnits(game, units, to);
    game.services.Say(std::to_string(copied) + " cities or units copied", 0);
    CompactUnitTable(game);
    MarkMapChanged(game);
}

} // namespace vellumar::mapbuilder
