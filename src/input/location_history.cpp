/*
 * Keeps a short list of cursor places, newest first, and walks the cursor back through it. An
 * entry pairs a unit number with a cell, and x == 0 marks a free slot. Recording and jumping both
 * compact the list before they reorder it, so from there on the filled entries stand without gaps
 * ahead of the empty ones.
 */
#include "input/location_history.h"

#include <algorithm>

#include "audio/cues.h"
#include "reports/unit_names.h"
#include "world/cursor.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

bool IsEmpty(const LocationEntry& entry) {
    return entry.x == 0;
}

bool IsCursorCell(const Game& game, const LocationEntry& entry) {
    return entry.x == game.MapCursor.x && entry.y == game.MapCursor.y;
}

// The selected unit wins even when it stands on another cell; 0 means a bare cell or one the map
// does not have.
int16_t UnitAtCursor(const Game& game) {
    if (game.SelectedUnit != 0) return game.SelectedUnit;
    const MapCell* cell = game.Map.Find(game.MapCursor.x, game.MapCursor.y);
    return cell != nullptr ? cell->TopUnit : 0;
}

} // namespace

void CompactLocationHistory(const Game& game, LocationHistory& history) {
    auto& entries = history.Entries;
    for (LocationEntry& entry : entries) {
        if (entry.unit != 0 && !game.Units.IsUnit(entry.unit)) entry = {};
    }
    for (size_t i = 0; i < entries.size(); ++i) {
        if (IsEmpty(entries[i])) continue;
        for (size_t k = i + 1; k < entries.size(); ++k) {
            if (entries[k] == entries[i]) entries[k] = {};
        }
    }
    std::stable_partition(entries.begin(), entries.end(),
                          [](const LocationEntry& e) { return !IsEmpty(e); });
}

void RememberLocation(Game& game, LocationHistory& history) {
    const LocationEntry place{UnitAtCursor(game), game.MapCursor.x, game.MapCursor.y};
    auto& entries = history.Entries;
    if (entries[0] == place) return;
    for (LocationEntry& entry : entries) {
        if (entry == place) entry = {};
    }
    CompactLocationHistory(game, history);
    // Shifts entries 0 to 8 up by one. The last entry falls off, which loses a place only when all
    // ten are still filled after compacting.
    std::move_backward(entries.begin(), entries.end() - 1, entries.end());
    entries[0] = place;
}

void JumpToPreviousLocation(Game& game, LocationHistory& history) {
    const CellCoord previous = game.MapCursor;
    CompactLocationHistory(game, history);
    auto& entries = history.Entries;
    if (!IsEmpty(entries[0]) && IsCursorCell(game, entries[0])) {
        const auto end = std::find_if(entries.begin(), entries.end(), IsEmpty);
        // With A, B, C kept and the cursor on A the list becomes B, C, A, so repeated presses
        // cycle. Stopping at the first empty entry keeps the gaps at the end.
        std::rotate(entries.begin(), entries.begin() + 1, end);
    }
    const LocationEntry target = entries[0];
    if (IsEmpty(target)) return;
    game.SelectedUnit = target.unit;
    if (target.unit == 0) {
        game.MapCursor = {target.x, target.y};
        ClampCursor(game, previous.x, previous.y);
        return;
    }
    const CellCoord position = game.Units.Position[target.unit];
    game.MapCursor = position;
    game.services.SetCursor(position.x, position.y);
    game.services.Say(
        UnitNameForPlayer(game, target.unit, -1, 0) + FormatAtCoordinates(position, -1, -1), 0);
    PlayFocusUnitCues(game, target.unit);
    PlayRadarContactCue(game, target.unit);
}

} // namespace vellumar
