/*
 * Corrects the cursor in two stages, first against the map's edges and then, during placement,
 * against the placement area, and reports whichever cell results.
 */
#include "world/cursor.h"

#include "app/placement.h"
#include "audio/cues.h"
#include "reports/cell_report.h"

namespace vellumar {

void ClampCursor(Game& game, int16_t previousX, int16_t previousY) {
    CellCoord& cursor = game.MapCursor;
    const int16_t width = game.Map.Width(), height = game.Map.Height();
    // Each correction bumps once, so a cursor pushed past a corner bumps twice.
    struct Correction {
        bool needed;
        int16_t* coordinate;
        int16_t value;
    };
    // All four tests run here, before any coordinate changes, so one correction cannot trigger
    // another.
    const Correction corrections[] = {
        {cursor.x <= 0, &cursor.x, 1},
        {cursor.y <= 0, &cursor.y, 1},
        {cursor.x > width, &cursor.x, width},
        {cursor.y > height, &cursor.y, height},
    };
    for (const Correction& c : corrections) {
        if (!c.needed) continue;
        PlayErrorBoop(game);
        *c.coordinate = c.value;
    }
    // Tests the cursor as already clamped, so one call can bump for the edge and again for the
    // zone.
    if (game.GameWide.PlacementPhase != 0 &&
        CellInPlacementArea(game, game.LocalPlayer, cursor.x, cursor.y) == 0) {
        PlayErrorBoop(game);
        cursor = {previousX, previousY};
    }
    SpeakCellReport(game);
}

} // namespace vellumar
