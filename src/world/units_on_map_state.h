// What the rules of units on the map keep between calls: the word lists of generated
// names, the local player's area and cell names, the last alert, the radar contacts
// already reported, the last cell-entry refusal, and the scratch grids of the sighting pass
// and the alert scan (sized from the map and reused, so a scan allocates nothing).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "world/cell.h"
#include "world/map_rules_state.h"

namespace vellumar {

// The two word lists a generated name joins, one word of each ("Stone" + "bridge"). Until
// the names database is read they hold a small list of their own.
struct NameParts {
    std::vector<std::string> NameFirstParts{"Amber", "Ash",   "Cedar", "Fox",   "Frost",
                                            "Iron",  "Maple", "Raven", "Stone", "Wolf"};
    std::vector<std::string> NameSecondParts{"bridge", "brook", "field", "ford", "gate",
                                             "haven",  "mere",  "ridge", "ton",  "wood"};
};

// The local player's names of areas and cells. Slots 0..AreaNameCount in all three lists;
// slot 0 is never used. A slot with a text and an anchor x above 0 names an area, one with
// a text and anchor (0, 0) is a cell's name (cells point at it), one without text is free.
struct AreaNameTable {
    int16_t AreaNameCount = 0;
    std::vector<std::string> AreaNames = std::vector<std::string>(1);
    std::vector<CellCoord> AreaNameAnchor = std::vector<CellCoord>(1);
    std::vector<int16_t> AreaNameSettled = std::vector<int16_t>(1); // -1 settled, 0 provisional
};

struct AlertState {
    // The last notice of AlertNearbySentries, read by the jump-to-last-alert key.
    std::string LastAlertText;
    int16_t LastAlertTime = 0;
    CellCoord LastAlertCell;
    int16_t LastAlertUnit = 0;
    // Radar contacts already reported while the same unit keeps being scanned.
    std::vector<int16_t> RadarReportedUnits;
    int16_t RadarReportedFor = 0;
    // -1 once ScanAfterMove has spoken the look-around for a unit stopped by an enemy.
    int16_t SurroundingsSpoken = 0;
};

struct UnitsOnMapState {
    NameParts Names;
    AreaNameTable Areas;
    AlertState Alerts;
    // The refusal sentence the two cell-entry checks leave for their caller.
    std::string CellEntryRefusal;

    // Working grids, valid only during one call.
    CellGrid<uint8_t> SightingGrid;
    std::vector<std::vector<int16_t>> SeenBuckets; // per cell: units last seen there
    CellGrid<uint8_t> AlertGrid;

    // Values of the shell and the network layer that these rules read; kept here until
    // those subsystems hold them.
    int16_t DebugSwitch = 0;     // -1: the debug menu's switch
    std::string NetworkGameName; // the network game's name: the address of the whole game
};

} // namespace vellumar
