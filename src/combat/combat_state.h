// What one combat action shares across its routines and with the clocks and the computer
// player, and the few values of neighbouring subsystems that combat and the end of a game
// read and reset (kept here until those subsystems hold them).
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "combat/combat_events.h"
#include "world/unit_table.h"

namespace vellumar {

struct CombatState {
    // -1 while a move or attack is carried out: a second one is turned away.
    int16_t AttackInProgress = 0;
    // The network retaliation delay's unit (its seconds are the movement's DelaySecondsLeft).
    int16_t DelayedUnit = 0;
    // Network-game setting: 10 to 15 second delays after moves for the opponent's reply.
    int16_t RetaliationDelays = 0;
    // Per unit, in a network game: changed by the running action (hits, cell, production).
    std::vector<uint8_t> ChangedUnitMarks;
    // Per player 1..5: -1 once his automatic moves of the period are done.
    std::array<int16_t, kPlayerSlots> TurnFinishedFlags{};
    // Per player: units counted by the last elimination test (read by the game summary).
    std::array<int32_t, kPlayerSlots> UnitsPerPlayer{};
    CombatEventHistory History;

    // Re-entry guards of the routines whose waits and questions pump events.
    int16_t MineFieldRunning = 0;
    int16_t EliminationRunning = 0;

    // Values of the shell, the keyboard and the network layer.
    std::array<int16_t, kPlayerSlots> PlayerConnectionState{}; // 1 while in the game
    int16_t GameInProgress = 0;                                // -1 while a game is played
    int16_t GameKeysActive = 0;                                // -1 while the game keys are live
    int16_t QuitAtPeriodEnd = 0;         // -1: the game ends at the end of the period
    int16_t SinglePlayerCopyPending = 0; // -1: the network game's end makes a local copy
    int16_t NetworkGameNumber = 0;
    std::string AccountName;    // the server account logged in
    int16_t BombardingUnit = 0; // the shooter chosen for the fire commands
};

} // namespace vellumar
