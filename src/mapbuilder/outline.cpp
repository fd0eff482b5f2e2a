// Outline mode: T traces a border cell by cell behind the cursor, Esc stops it, and F8 turns
// the traced or enclosed part of the cursor's land or water into the other medium.
#include "mapbuilder/outline.h"

#include <string>
#include <vector>

#include "audio/announce.h"
#include "audio/cues.h"
#include "mapbuilder/builder_common.h"
#include "mapbuilder/edit_commands.h"
#include "world/cell.h"

namespace vellumar::mapbuilder {
namespace {

constexpr int16_t kMarked = -1;
constexpr int kTraceCueVolume = -1500;
constexpr int16_t kOutlineRedraw = -1;

// A cell outside the marks' grid counts as unmarked, so callers may ask before the marks have been
// fitted to the map.
bool IsMarked(const EditState& edit, CellCoord cell) {
    return edit.OutlineMarks.InGrid(cell.x, cell.y) &&
           edit.OutlineMarks.At(cell.x, cell.y) == kMarked;
}

void ClearOutlineMarks(const Game& game, EditState& edit) {
    edit.OutlineMarks.Reset(game.Map.Width(), game.Map.Height());
}

// Extends the trace to the cursor cell, or pulls the cursor back when it jumped.
void TraceStep(Game& game, EditState& edit) {
    // The step is measured from the last accepted cell. With the trace at 5, 5, a jump to 9, 5
    // puts the cursor back on 5, 5 and marks nothing, so the border gets no gap from a jump.
    const CellCoord cursor = game.MapCursor;
    if (CellDistance(cursor, edit.LastTracedCell) > 1) {
        const CellCoord back = edit.LastTracedCell;
        game.MapCursor = back;
        game.services.SetCursor(back.x, back.y);
        AnnounceMessage(game,
                        "Currently in trace mode, moving back to last traced location  at " +
                            std::to_string(back.x) + ", " + std::to_string(back.y) +
                            " Press Escape to terminate trace mode.",
                        game.LocalPlayer);
        return;
    }
    edit.LastTracedCell = cursor;
    PlaySuccessCue(game, kTraceCueVolume);
    // Fitting keeps the earlier trace while the map's size is unchanged; after a change of size
    // the trace starts again from this cell.
    FitOutlineMarks(game, edit);
    if (edit.OutlineMarks.InGrid(cursor.x, cursor.y))
        edit.OutlineMarks.At(cursor.x, cursor.y) = kMarked;
    game.services.UpdateScreenCell(cursor.x, cursor.y, kOutlineRedraw);
}

// F8's change: every marked cell not yet of the other medium becomes it.
void ApplyOutlineMedium(BuilderRun& run) {
    // Reads the marks without a grid check, so they must already fit the map; ApplyOutline sees to
    // that. Cells that were marked merely as walls already have the other medium and are neither
    // changed nor counted.
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    int32_t changed = 0;
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y) {
            MapCell& cell = game.Map.At(x, y);
            if (edit.OutlineMarks.At(x, y) != kMarked || cell.Land == edit.OtherMedium) continue;
            cell.Land = edit.OtherMedium;
            ++changed;
        }
    game.services.Say(std::to_string(changed) + " cells changed.", 0);
    RefreshMapAfterEdit(run);
    EditCue(game);
}

} // namespace

void FitOutlineMarks(const Game& game, EditState& edit) {
    if (edit.OutlineMarks.Empty() || edit.OutlineMarks.Width() != game.Map.Width() ||
        edit.OutlineMarks.Height() != game.Map.Height())
        ClearOutlineMarks(game, edit);
}

// A stack of cells in place of recursion: a whole 99 x 99 map is one region at most.
void FillRegionAtCursor(const Game& game, EditState& edit) {
    // SameMediumOnly is an order for one fill: a caller that wants it sets it before each call, as
    // it is cleared at the end.
    FitOutlineMarks(game, edit);
    const CellCoord cursor = game.MapCursor;
    const MapCell* start = game.Map.Find(cursor.x, cursor.y);
    const int16_t medium = start ? start->Land : 0;
    std::vector<CellCoord> stack;
    const auto push = [&](CellCoord cell) {
        stack.push_back(cell);
        // Marked when pushed, not when popped, so a cell with several filled neighbours enters the
        // stack once. That bounds the stack at 99 * 99 = 9801 cells.
        edit.OutlineMarks.At(cell.x, cell.y) = kMarked;
    };
    // Pushed even when already marked: a fill begun on the trace itself spreads to the unmarked
    // side neighbours on whichever side of the line they lie.
    if (edit.OutlineMarks.InGrid(cursor.x, cursor.y)) push(cursor);
    while (!stack.empty()) {
        const CellCoord at = stack.back();
        stack.pop_back();
        for (const CellCoord step : kSideSteps) {
            const CellCoord next{static_cast<int16_t>(at.x + step.x),
                                 static_cast<int16_t>(at.y + step.y)};
            if (!game.Map.OnMap(next.x, next.y)) continue;
            if (edit.SameMediumOnly != 0 && game.Map.At(next).Land != medium) continue;
            if (!IsMarked(edit, next)) push(next);
        }
    }
    edit.SameMediumOnly = 0;
}

int32_t CountMarkedCells(const Game& game, const EditState& edit) {
    int32_t count = 0;
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y)
            if (IsMarked(edit, {x, y})) ++count;
    return count;
}

// Land is compared for equality, so pass the exact value stored in the cells.
int32_t CountMarkedCells(const Game& game, const EditState& edit, int16_t land) {
    int32_t count = 0;
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y)
            if (IsMarked(edit, {x, y}) && game.Map.At(x, y).Land == land) ++count;
    return count;
}

void StartOrEndOutline(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    switch (edit.OutlineState) {
    case kNoOutline:
        // Set to the cursor before TraceStep runs, so the distance check passes and the starting
        // cell becomes the first mark.
        edit.LastTracedCell = game.MapCursor;
        edit.OutlineState = kTracingOutline;
        ClearOutlineMarks(game, edit);
        game.services.Say("Start creating the outline for the area", 0);
        TraceStep(game, edit);
        break;
    case kTracingOutline:
        game.services.Say(
            "Move to the place you wish to effect and press F8, Control-T, or Control-n", 0);
        // The marks stay for the fill to use. A further T does nothing in this state until Esc has
        // ended the outline.
        edit.OutlineState = kOutlineFinished;
        break;
    default:
        break;
    }
}

void OutlineAfterPassedKey(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    // Tested before TraceStep marks the cell; the other way round, each newly traced cell would be
    // announced as outline, not just those marked earlier.
    if (edit.OutlineState > kNoOutline && IsMarked(edit, game.MapCursor)) {
        game.services.PlaySound("click.wav", 0, -1, 0, 0, 0);
        game.services.Say("outline", 0);
    }
    if (edit.OutlineState == kTracingOutline) TraceStep(game, edit);
}

void EscapeOutline(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    // A pending zone corner is cancelled first and ends the key's work, so an outline in progress
    // needs a second Esc.
    if (edit.ZoneCornerPending != 0) {
        edit.ZoneCornerPending = 0;
        game.services.Say("Cancelling placement area definition", 0);
        return;
    }
    if (edit.OutlineState <= kNoOutline) return;
    AnnounceMessage(game, "Outline stopped.", game.LocalPlayer);
    // The old marks are not cleared here: both the next T and an F8 without an outline clear them.
    edit.OutlineState = kNoOutline;
    RedisplayScreen(run);
}

// Without an outline the whole side-connected mass under the cursor changes; with one, the
// part of the cursor's medium that is traced or enclosed together with the cursor.
void ApplyOutline(BuilderRun& run) {
    Game& game = run.game;
    EditState& edit = run.state.Edit;
    // Without this, the marks of an outline already stopped would change along with the mass under
    // the cursor.
    if (edit.OutlineState == kNoOutline) ClearOutlineMarks(game, edit);
    FitOutlineMarks(game, edit);
    const MapCell* cursor = game.Map.Find(game.MapCursor.x, game.MapCursor.y);
    // A cursor on a cell with nonzero Land gives 0; one on a cell with 0, or off the map, gives
    // -1.
    edit.OtherMedium = cursor && cursor->Land != 0 ? 0 : -1;
    for (int16_t x = 1; x <= game.Map.Width(); ++x)
        for (int16_t y = 1; y <= game.Map.Height(); ++y)
            if (game.Map.At(x, y).Land == edit.OtherMedium) edit.OutlineMarks.At(x, y) = kMarked;
    // The marks just set on the other medium already wall the fill in, so it needs no medium test
    // of its own. Traced cells of the cursor's medium are walls too, but they change with the
    // enclosed part.
    edit.SameMediumOnly = 0;
    FillRegionAtCursor(game, edit);
    ApplyOutlineMedium(run);
}

} // namespace vellumar::mapbuilder
