// What the computer players keep between their turns that the game's files and the load
// touch, and the derived tables and scratch lists they rebuild as they play. Their charted
// maps live in the map's cells and their units' missions in the unit table; this holds the
// rest.
#pragma once

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "ai/area_tables.h"
#include "world/unit_table.h"

namespace vellumar {

// The scratch list of cells a tactic considers; entry 0 of every list carries nothing.
struct TargetCandidateList {
    int16_t CandidateCount = 0;
    std::vector<int16_t> CandidateKind = std::vector<int16_t>(1);
    std::vector<int16_t> CandidateX = std::vector<int16_t>(1);
    std::vector<int16_t> CandidateY = std::vector<int16_t>(1);
    std::vector<int16_t> CandidateDistance = std::vector<int16_t>(1);
    std::vector<int16_t> CandidateLink = std::vector<int16_t>(1);
};

// The computer player's work record, renewed whenever the driver rebuilds its picture.
// One cell named by the candidates of a class tactic during a period; entries numbered from
// 1 in the order added (element 0 is entry 1). `Count` is the aircraft sent or the ships'
// committed hits, as the class keeps it.
struct TargetCellEntry {
    int16_t x = 0;
    int16_t y = 0;
    int16_t Kind = 0;
    int16_t Count = 0;
};

// A class tactic's target cells of the period, each cell once, with an index from cell to
// entry: a period names as many cells as the player has units, so finding a cell must not
// walk the list.
class TargetCellList {
  public:
    // The entry number (from 1) of the cell, appending a new entry with the given kind and a
    // zero count when the cell is not there yet; 32767 when the list is full.
    int16_t EnterTargetCell(int16_t x, int16_t y, int16_t kind);
    void clear() {
        entries_.clear();
        index_.clear();
    }
    size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    TargetCellEntry& operator[](size_t i) { return entries_[i]; }
    const TargetCellEntry& operator[](size_t i) const { return entries_[i]; }
    auto begin() const { return entries_.begin(); }
    auto end() const { return entries_.end(); }

  private:
    std::vector<TargetCellEntry> entries_;
    std::unordered_map<int32_t, int16_t> index_; // PackCell -> entry number
};

struct AiWorkArrays {
    int16_t BombardScanIndex = 0;            // 0: no ranged scan under way
    std::vector<int16_t> BombardTargetFlags; // units 0..UnitCount
    std::vector<int16_t> BombardTargets;     // the units whose flags are not 0, ascending
    std::vector<int16_t> BombardAttackRow;   // the scanning type's flags by target type
    // The driver's free-city capture assignment, units 0..UnitCount + 10.
    std::vector<int16_t> CaptureDistance;
    std::vector<int16_t> CaptureCity;
    // The class tactics' per-period lists, renewed by their planning calls.
    TargetCellList AircraftTargetCells;
    TargetCellList ShipTargetCells;
    TargetCellList GenericTargetCells;
    std::vector<int16_t> GenericUnitDecided; // units 0..UnitCount at the planning call
    TargetCellList LandTargetCells;
    std::vector<int16_t> TransportLoad;     // units 0..UnitCount
    std::vector<int16_t> TransportLoadArea; // units 0..UnitCount
};

// Path lengths to repair places found this period, by (unit type, from, to): repeated
// repair searches of a period reuse them instead of searching again.
struct RepairPathCache {
    int16_t Turn = -1;
    std::unordered_map<uint64_t, int16_t> Steps; // -1: no path
};

struct ComputerPlayerState {
    // A computer player's unit whose hits a received unit state lowered: the host's
    // computer player deals with it first. 0 for none.
    int16_t AttackedComputerUnit = 0;
    // Periods the computer players move without the human; a load makes it at least 1.
    int16_t ComputerFreeTurns = 0;

    std::array<ComputerAreaTable, kPlayerSlots> Areas; // players 0..5
    UnitClassLists ClassLists;
    int16_t CitiesOnSeveralMasses = 0; // -1: the cities lie on more than one true-map area
    int16_t EarlyStageFlag = 0;        // set once a choice fell in the early game stage
    int16_t NarrateEnemyMoves = 0;     // debug: speak every mission change
    TargetCandidateList Candidates;
    AiWorkArrays Work;
    RepairPathCache RepairPaths;
    int16_t ActedFlag = 0;            // the driver's: the current unit has done something this step
    int16_t TransportGoalHostile = 0; // -1: the landing goal just chosen is hostile
    int16_t DriverRunning = 0;        // -1 while MoveComputerUnits runs (its waits pump events)
};

} // namespace vellumar
