// What moving units keeps between calls (the move queue has its own state): the path
// pool, the cell a unit stepped from, the move the fast timer is to carry out, and the
// flags that allow or forbid moves. Steps that belong to subsystems not built yet (combat,
// the server, reports, the order commands) are reached through the hand-overs below, so a
// test can watch them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "world/cell.h"
#include "world/services.h"

namespace vellumar {

struct Game;

// One stored path: entries 1..n kept as elements [0..n-1]; entry 1 is the destination and
// entry n the first cell handed out. StepsLeft 0 marks a free slot.
struct PathPoolSlot {
    std::vector<int16_t> StepX;
    std::vector<int16_t> StepY;
    int16_t StepsLeft = 0;
};

// The move the fast timer carries out in a local game: a unit with a key code (run through
// MoveUnitOneCell) or a target cell (run through MoveOrAttack).
struct PendingMoveRequest {
    int16_t Unit = 0;
    int16_t Key = 0;
    CellCoord Target;
};

// Where a move hands its work to neighbouring subsystems. Each defaults to that subsystem's
// routine, or, where it has none yet, to the least its contract asks.
struct MovementHandOvers {
    // Moves the unit into (x, y) or attacks what stands there; 0: the caller completes it.
    std::function<int16_t(Game&, int16_t player, int16_t unit, int16_t x, int16_t y,
                          int16_t attackOnly)>
        MoveOrAttack;
    // Ends the game with the winner's and the loser's texts.
    std::function<void(Game&, int16_t player, std::string_view winnerText,
                       std::string_view loserText)>
        ShowGameResult;
    // The mine fields of other players in the unit's cell; may destroy the unit.
    std::function<void(Game&, int16_t unit)> TriggerMineField;
    // In a network game, locks the two cells of a step, given as the source cell and the
    // packed target cell: 0 granted or not needed, -1 refused, 1 timed out. Offline: 0.
    std::function<int16_t(Game&, int16_t seconds, CellCoord source, int32_t packedTarget)>
        LockMoveCells;
    // Sends the unit's state to the whole network game; nothing offline.
    std::function<void(Game&, int16_t unit)> SendUnitState;
    // The look-around report of the eight directions round the unit.
    std::function<void(Game&, int16_t unit, int16_t mode)> SpeakSurroundings;
    // A unit arriving where a flight path waits takes it.
    std::function<void(Game&, int16_t unit)> AcquireFlightPathOnArrival;
    // The unit lists measure from this cell.
    std::function<void(Game&, CellCoord cell)> AnchorUnitList;
};

MovementHandOvers DefaultMovementHandOvers();

struct MovementState {
    // Path pool: slots 1..PathPoolSize (slot 0 unused), and which unit holds each.
    std::vector<PathPoolSlot> PathPool = std::vector<PathPoolSlot>(1);
    std::vector<int16_t> PathSlotOwner = std::vector<int16_t>(1);
    int16_t PathPoolSize = 0;
    // Entries that were left on the path before the step just taken; -1 unknown.
    int16_t PathStepsLeft = 0;

    // The cell the moving unit stood on before its step.
    CellCoord MoveOrigin;
    PendingMoveRequest PendingMove;

    int16_t MovementTickRequested = 0; // -1: the fast timer runs the tick next
    int16_t MoveLock = 0;              // -1: no moves at all (network, loading, menus)
    int16_t ForcedPeriodEnd = 0;       // -1: the period's time is up; orders are forced
    int16_t TickMoveInProgress = 0;    // -1 while the tick moves a unit by standing order
    int16_t AutoMove = -1;             // -1: orders run as soon as they are given
    int16_t ComputerPassDone = 0;      // -1: the computer players have moved this period
    int16_t ComputerWaitsForHuman = 0; // 1: turns by unit move wait for the human's step
    int16_t DelaySecondsLeft = 0;      // a network attack delay; key moves wait meanwhile
    SoundId LastMoveSoundId = 0;
    int16_t KeyMoveActive = 0; // -1 while a key move runs (its questions pump events)

    MovementHandOvers HandOvers = DefaultMovementHandOvers();
};

} // namespace vellumar
