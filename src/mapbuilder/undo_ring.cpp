// The undo ring of the map's cells, the change marker and Ctrl+Z.
#include <algorithm>

#include "audio/cues.h"
#include "mapbuilder/edit_commands.h"
#include "world/game.h"

namespace vellumar::mapbuilder {
namespace {

int16_t NextSlot(int16_t slot) {
    return slot >= kUndoSlots ? 1 : static_cast<int16_t>(slot + 1);
}

int16_t PreviousSlot(int16_t slot) {
    return slot <= 1 ? kUndoSlots : static_cast<int16_t>(slot - 1);
}

bool RingFitsMap(const Game& game, const EditState& edit) {
    return edit.UndoWidth == game.Map.Width() && edit.UndoHeight == game.Map.Height();
}

size_t CellsPerSnapshot(const EditState& edit) {
    return static_cast<size_t>(edit.UndoWidth) * static_cast<size_t>(edit.UndoHeight);
}

void CopyMapIntoSlot(const Game& game, std::vector<MapCell>& slot) {
    const int16_t w = game.Map.Width(), h = game.Map.Height();
    slot.resize(static_cast<size_t>(w) * h);
    size_t k = 0;
    for (int16_t y = 1; y <= h; ++y)
        for (int16_t x = 1; x <= w; ++x)
            slot[k++] = game.Map.At(x, y);
}

// A restored cell keeps its own TopUnit, unless that number no longer names a unit (the
// units are not part of the ring): such a cell shows nothing rather than a stale slot.
void CopySlotIntoMap(const std::vector<MapCell>& slot, Game& game) {
    const int16_t w = game.Map.Width(), h = game.Map.Height();
    size_t k = 0;
    for (int16_t y = 1; y <= h; ++y)
        for (int16_t x = 1; x <= w; ++x) {
            MapCell& cell = game.Map.At(x, y);
            cell = slot[k++];
            if (!game.Units.IsUnit(cell.TopUnit)) cell.TopUnit = 0;
        }
}

} // namespace

void MarkMapChanged(Game& game) {
    game.GameWide.MapVerified = 0;
}

// Both marks go to 0 together: a ring whose oldest mark was cleared while its newest was
// not would walk past the kept states into stale or zeroed slots on Ctrl+Z.
void ResetUndoRing(const Game& game, EditState& edit) {
    for (auto& slot : edit.UndoRing)
        slot.clear();
    edit.UndoWidth = game.Map.Width();
    edit.UndoHeight = game.Map.Height();
    edit.UndoNewest = 0;
    edit.UndoOldest = 0;
}

// A map of another size than the ring's (a new map) starts the ring again: its snapshots
// could not be put back on this map.
void PushUndoSnapshot(const Game& game, EditState& edit) {
    if (!RingFitsMap(game, edit)) ResetUndoRing(game, edit);
    if (edit.UndoNewest == 0) {
        edit.UndoNewest = 1;
        edit.UndoOldest = 1;
    } else {
        edit.UndoNewest = NextSlot(edit.UndoNewest);
        if (edit.UndoNewest == edit.UndoOldest) edit.UndoOldest = NextSlot(edit.UndoOldest);
    }
    CopyMapIntoSlot(game, edit.UndoRing[edit.UndoNewest]);
}

// Puts the state before the newest back on the map's cells. Units, names and the verified
// mark are left alone; no snapshot is taken. Refused when there is no older state.
void UndoLastEdit(BuilderRun& run) {
    EditState& edit = run.state.Edit;
    Game& game = run.game;
    const int16_t previous = PreviousSlot(edit.UndoNewest);
    const bool usable = edit.UndoNewest >= 1 && edit.UndoNewest <= kUndoSlots &&
                        edit.UndoNewest != edit.UndoOldest && RingFitsMap(game, edit) &&
                        edit.UndoRing[previous].size() == CellsPerSnapshot(edit);
    if (!usable) {
        PlayErrorSound(game);
        return;
    }
    edit.UndoNewest = previous;
    CopySlotIntoMap(edit.UndoRing[edit.UndoNewest], game);
    game.services.Say("undo", 0);
    if (edit.UndoNewest == edit.UndoOldest) edit.UndoNewest = 0;
    if (edit.Beep) edit.Beep();
}

void ResetEditState(const Game& game, EditState& edit) {
    ResetUndoRing(game, edit);
    edit.OutlineState = kNoOutline;
    edit.LastTracedCell = {};
    edit.OutlineMarks.Reset(game.Map.Width(), game.Map.Height());
    edit.OtherMedium = 0;
    edit.SameMediumOnly = 0;
    edit.ClipboardCell = {};
    edit.ClipboardMode = kClipboardEmpty;
}

} // namespace vellumar::mapbuilder
