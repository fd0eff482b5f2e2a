// What the order keys keep between presses: the two-step order waiting for its target
// cell (the unit and kind, a target chosen before the unit, a group of units picked in
// the unit list), the time of the last Tab, and the guard that keeps a key pressed while
// one of these commands runs (and waits on a question) from starting a second one inside it.
#pragma once

#include <cstdint>
#include <vector>

#include "world/cell.h"

namespace vellumar {

// What a pending order gives its unit when T completes it.
enum PathSettingKinds : int16_t {
    kPathKindPath = 0,
    kPathKindFollow = 1,
    kPathKindFlightPath = 2,
    kPathKindPatrol = 3,
};

struct OrderKeyState {
    int16_t PathSettingMode = 0; // -1: an order waits for its target cell
    int16_t PathSettingKind = kPathKindPath;
    int16_t PathSettingUnit = 0; // the unit whose order waits (a city for its products)
    int16_t PresetTarget = 0;    // -1: a target cell was chosen before the unit
    CellCoord PresetTargetCell;
    std::vector<int16_t> GroupOrderUnits{0}; // entries 1..GroupOrderCount; entry 0 unused
    int16_t GroupOrderCount = 0;             // 0: no group order waits
    int16_t DebugPickedUnit = 0;             // the unit F picked with the debug switch on

    double LastTabTime = 0.0;   // key seconds of the last Tab that asked for the unit
    int16_t PeriodEndQuiet = 0; // -1 while units finish their orders after the time is up

    // -1 while an order key runs: its questions and waits let other keys in, which must
    // not start a second order inside it.
    int16_t OrderKeyRunning = 0;
};

} // namespace vellumar
