// What the class tactics share: the per-period target-cell lists, the candidate walk in
// key order, taking a candidate, and the owner's view of an area's size.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

#include "ai/computer_state.h"
#include "ai/target_candidates.h"
#include "world/game.h"

namespace vellumar {

// Adds a candidate through AddTargetCandidate and stores its cell entry (0: none) in its link.
void AddCandidate(Game& game, int16_t kind, int16_t unit, CellCoord cell, int16_t distance,
                  int16_t addend, TargetCellList* list);

// The candidate numbers (1..CandidateCount) sorted by key, smallest first; equal keys keep
// the order in which they were added.
std::vector<int16_t> CandidatesByKey(const Game& game, const std::function<int64_t(int16_t)>& key);

// The candidates nearest first; at equal distance by kind, then by their cell entry.
std::vector<int16_t> CandidatesByDistance(const Game& game);

// Points the unit at the cell (its stored path dropped when the cell is new) and sets the
// mission with an empty trace text.
void TakeCandidate(Game& game, int16_t unit, CellCoord cell, int16_t mission);

// The owner's charted and true size of an area (0 outside the tables).
int16_t OwnAreaSize(const Game& game, int16_t player, int16_t area);
int16_t OwnAreaTrueSize(const Game& game, int16_t player, int16_t area);

// The area number of the cell for the player; 0 off the grid.
int16_t AreaOfCell(const Game& game, int16_t player, int16_t x, int16_t y);

// Runs the ranged attack scan to its end, handing each report (1..4) with its enemy to the
// callback. False when the unit has just bombarded (the call is decided).
bool ScanRangedTargets(Game& game, int16_t unit,
                       const std::function<void(int16_t, int16_t)>& onReport);

// The shared fallbacks of ships and generic units: Exploring in an area not fully charted
// (CanRoam), else MovingRandomly (CanMoveRandomly). True when one was set.
bool ApplyRoamFallback(Game& game, int16_t unit);

// A line for the debug log, written only while the debug switch is on.
void WriteTacticsLog(Game& game, std::string_view text);

} // namespace vellumar
