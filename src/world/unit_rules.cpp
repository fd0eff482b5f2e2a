/*
 * Works out what a unit may still do this turn from its type's limits and the amounts used, drops
 * its orders, and tells how players stand to each other. Nothing left is stored: the used counts
 * in the unit table are the only state, so changing them changes the answers at once.
 */
#include "world/unit_rules.h"

#include <algorithm>

#include "movement/status_flags.h"

namespace vellumar {

namespace {

int16_t ActionsPerTurn(const Game& game, int16_t unit) {
    const int type = game.Units.UnitType[unit];
    // An unusable type gets a budget of 0, which leaves it neither moves nor bombards.
    if (type < 0 || type > kMaxUnitTypes) return 0;
    return game.TypeCounters[type].ActionsPerTurn;
}

int16_t NotBelowZero(int value) {
    return static_cast<int16_t>(std::max(value, 0));
}

} // namespace

int16_t UnitMovesLeft(const Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return 0;
    const auto& units = game.Units;
    const int own = game.TypeOf(unit).Moves - units.MovesUsed[unit];
    // With Moves 5, ActionsPerTurn 6, 2 moves and 3 bombards used, own is 3 and shared is 1, so 1
    // move is left.
    const int shared =
        ActionsPerTurn(game, unit) - units.MovesUsed[unit] - units.BombardsUsed[unit];
    return NotBelowZero(std::min(own, shared));
}

int16_t UnitBombardsLeft(const Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return 0;
    const auto& units = game.Units;
    const int own = game.TypeOf(unit).MaxBombards - units.BombardsUsed[unit];
    const int shared =
        ActionsPerTurn(game, unit) - units.BombardsUsed[unit] - units.MovesUsed[unit];
    return NotBelowZero(std::min(own, shared));
}

void UseUpUnitActions(Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return;
    const auto& type = game.TypeOf(unit);
    // A type that can not move has its bombards used up instead.
    if (type.Moves != 0)
        game.Units.MovesUsed[unit] = type.Moves;
    else
        game.Units.BombardsUsed[unit] = type.MaxBombards;
}

int16_t UnitFuelLeft(const Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return kNoFuelRange;
    const auto& type = game.TypeOf(unit);
    if (type.UsesFuel == 0) return kNoFuelRange;
    return static_cast<int16_t>(type.MaxFuel - game.Units.FuelUsed[unit]);
}

void ClearUnitOrders(Game& game, int16_t unit) {
    if (!game.Units.IsValidSlot(unit)) return;
    game.Units.Status[unit] &= ~(StandingOrderMask | BombardSelected);
    game.Units.TargetUnit[unit] = 0;
}

int16_t IsHumanPlayer(const Game& game, int16_t player) {
    // Player 0 is refused here, so nobody counts as human.
    if (player < 1 || !IsPlayerIndex(player)) return 0;
    return game.Players[player].IsComputer ? 0 : -1;
}

int16_t PlayersAreEnemies(const Game& game, int16_t a, int16_t b) {
    if (a == b) return 0;
    // Player 0 has no bit in any mask, so nobody is the enemy of every other player.
    const auto allyBit = [](int16_t player) -> int16_t {
        // Player 1 has bit 0 here, so player 3 is 4; SyncPending uses 1 << player instead.
        return player >= 1 && player <= kMaxPlayers ? static_cast<int16_t>(1 << (player - 1)) : 0;
    };
    if (IsPlayerIndex(a) && (game.Players[a].AllyMask & allyBit(b))) return 0;
    if (IsPlayerIndex(b) && (game.Players[b].AllyMask & allyBit(a))) return 0;
    return -1;
}

} // namespace vellumar
