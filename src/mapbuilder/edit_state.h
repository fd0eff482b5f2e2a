// What the builder's editing commands keep between key presses: the undo ring, the outline
// being traced, the clipboard marks, the unit type that Enter repeats and the pending corner
// of a placement zone.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <vector>

#include "world/cell.h"
#include "world/map.h"
#include "world/map_rules_state.h"

namespace vellumar::mapbuilder {

constexpr int16_t kUndoSlots = 10;

// Outline mode: none, being traced, finished and waiting for F8, Ctrl+T or Ctrl+N.
enum OutlineStateValue : int16_t { kNoOutline = 0, kTracingOutline = 1, kOutlineFinished = 2 };

// What Ctrl+X and Ctrl+C mark: the key codes of C and X.
enum ClipboardModeValue : int16_t { kClipboardEmpty = 0, kClipboardCopy = 67, kClipboardCut = 88 };

struct EditState {
    // The undo ring: slots 1..10 each hold the cells 1..W by 1..H of a map of UndoWidth by
    // UndoHeight, row by row (entry 0 unused). UndoNewest 0: the ring is empty.
    std::array<std::vector<MapCell>, kUndoSlots + 1> UndoRing;
    int16_t UndoWidth = 0;
    int16_t UndoHeight = 0;
    int16_t UndoNewest = 0;
    int16_t UndoOldest = 0;

    // Outline mode.
    int16_t OutlineState = kNoOutline;
    CellCoord LastTracedCell;
    CellGrid<int16_t> OutlineMarks; // -1 marked; cells 0..W by 0..H of the map it was made for
    int16_t OtherMedium = 0;        // F8: the Land value the region turns into
    int16_t SameMediumOnly = 0;     // the fill stays on the cursor cell's medium

    // The clipboard: the marked cell and how it was marked.
    CellCoord ClipboardCell;
    int16_t ClipboardMode = kClipboardEmpty;

    // Kept for the program's life (not reset when a builder run starts).
    int16_t RepeatUnitType = 0;    // the type the last F6, Ctrl+F6 or Enter chose
    int16_t ZoneCornerPending = 0; // -1: the top-left corner is given, B awaits the other
    CellCoord PendingZoneCorner;

    // The system beep that ends an undo; the desktop sets it, tests may count it.
    std::function<void()> Beep;
};

} // namespace vellumar::mapbuilder
