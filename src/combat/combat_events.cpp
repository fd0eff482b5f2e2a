/*
 * Keeps a short history of fights, newest first, and passes news of them to players on other
 * machines. RecordCombatEvent wakes the units on the given cell or queues that for the remote
 * owner, files the record, and may then queue the event for the second unit's owner.
 */
#include "combat/combat_events.h"

#include "gamestate/packed_string.h"
#include "movement/wake_units.h"
#include "world/game.h"
#include "world/unit_rules.h"

namespace vellumar {
namespace {

bool IsRemoteHumanOwner(const Game& game, int16_t unit) {
    if (game.Announcements.RemoteGame == 0 || !game.Units.IsUnit(unit)) return false;
    return IsHumanPlayer(game, game.Units.Owner[unit]) != 0;
}

int16_t UnitOrNone(const Game& game, int16_t unit) {
    return game.Units.IsUnit(unit) ? unit : 0;
}

} // namespace

void RecordCombatEvent(Game& game, int16_t first, int16_t second, CellCoord cell,
                       std::string_view text, int16_t send, int16_t x, int16_t y) {
    // A unit that is gone becomes 0 before any table is read with it.
    first = UnitOrNone(game, first);
    second = UnitOrNone(game, second);
    const UnitTable& units = game.Units;
    const CellCoord at{x, y};
    if (x != 0 && first != 0 && units.Position[first] == at) {
        int16_t& quiet = game.Announcements.QuietFlag;
        // The flag is put back afterwards, so a quiet mode set by the caller survives the wake-up.
        const int16_t kept = quiet;
        quiet = -1;
        WakeUnitsAt(game, at);
        quiet = kept;
    } else if (x != 0 && second != 0 && units.Position[second] == at &&
               IsRemoteHumanOwner(game, second)) {
        PackedString& queue = game.Announcements.PendingNotifications[units.Owner[second]];
        queue += PackInteger(kFocusUnitItemKind, 1) + PackInteger(second, 2);
        queue += PackInteger(kWakeUnitsAtItemKind, 1) + PackInteger(x, 1) + PackInteger(y, 1);
    }

    auto& events = game.Combat.History.Events;
    // Moves from the oldest slot down, so no record is overwritten before it has been copied; the
    // oldest drops out. Units that have since gone are cleared to 0 on the way.
    for (int slot = kCombatEventSlots - 1; slot > 0; --slot) {
        CombatEvent& moved = events[slot - 1];
        moved.OwnUnit = UnitOrNone(game, moved.OwnUnit);
        moved.OtherUnit = UnitOrNone(game, moved.OtherUnit);
        events[slot] = std::move(moved);
    }
    events[0] = {first, second, cell, std::string(text)};

    if (send == 0 || second == 0 || !IsRemoteHumanOwner(game, second)) return;
    // Without a live first unit, the cell handed in stands for its position.
    const CellCoord from = first != 0 ? units.Position[first] : cell;
    game.Announcements.PendingNotifications[units.Owner[second]] +=
        PackInteger(kCombatEventItemKind, 1) + PackInteger(second, 2) + PackInteger(first, 2) +
        PackInteger(from.x, 1) + PackInteger(from.y, 1) + PackString(text, false, false);
}

void ClearCombatEvents(Game& game) {
    game.Combat.History = {};
}

} // namespace vellumar
