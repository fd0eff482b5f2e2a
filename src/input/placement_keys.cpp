// The initial-placement keys: while the placement phase runs, Space chooses the unit type
// to buy, Enter places one unit, B and Ctrl+B place or delete a box of units, Delete
// removes the units of the cursor cell and Escape ends the phase for the player.
#include <algorithm>
#include <string>

#include "app/free_cities.h"
#include "app/program.h"
#include "combat/production_menu.h"
#include "gamestate/packed_string.h"
#include "input/command_keys.h"
#include "input/key_commands.h"
#include "input/order_key_common.h"
#include "movement/cell_entry.h"
#include "net/unit_state_messages.h"
#include "world/cell_occupants.h"
#include "world/unit_creation.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

constexpr int16_t kSpace = 32;
constexpr int16_t kEnter = 13;
constexpr int16_t kDelete = 46;
constexpr int16_t kBox = 66;
constexpr int16_t kCtrlBox = 2066;
constexpr int16_t kEscape = 27;
constexpr int16_t kServerSendToGame = 1;
constexpr int16_t kUnitDestroyedItem = 12;
constexpr std::string_view kChooseFirst = "First use the space key to select a unit for placement";
constexpr std::string_view kFirstCorner =
    "First corner defined. Now move to the opposit corner of your area and press Control-B "
    "once more.";

bool Remote(const Game& game) { return game.Announcements.RemoteGame != 0; }

// The player's whole allowance, which placing a unit here does not reduce; what is left is this
// minus PointsSpent.
int32_t Points(const Game& game) {
    return game.Players[static_cast<size_t>(game.LocalPlayer)].PlacementPoints;
}

// The build time of the player's units that are not cities; with `freeze` each of them
// is also left without moves and bombards, so that none acts during the phase.
int32_t PointsSpent(Game& game, bool freeze) {
    // Counted afresh from the unit table, so units deleted between two keys give their points back
    // by themselves.
    UnitTable& units = game.Units;
    int32_t spent = 0;
    // Cities hold slots 1 to CityCount. The u > 0 test ends the loop if the int16_t wraps past
    // 32767.
    for (int16_t u = static_cast<int16_t>(units.CityCount + 1); u > 0 && u <= units.UnitCount; ++u) {
        if (units.UnitType[u] <= 0 || units.Owner[u] != game.LocalPlayer) continue;
        const UnitTypeDefinition& def = game.TypeOf(u);
        spent += def.BuildTime;
        if (!freeze) continue;
        units.MovesUsed[u] = def.Moves;
        units.BombardsUsed[u] = def.MaxBombards;
    }
    return spent;
}

std::string InsufficientText(int32_t left) {
    return "Insufficient placement points to create this unit. You have " + std::to_string(left) +
           " left. Press Escape if finished.";
}

void RemoveUnit(Game& game, int16_t unit, CellCoord cell) {
    game.Units.UnitType[static_cast<size_t>(unit)] = 0;
    game.Units.ClearUnitSlot(unit);
    // Must follow the clearing, so that the cell is worked out without this unit.
    RefreshCellOccupant(game, cell.x, cell.y, -1);
    if (!Remote(game)) return;
    game.services.SendGameMessage(kServerSendToGame, kSSGameMessaging, game.Players[1].GamerHandle,
                                  "", PackInteger(kUnitDestroyedItem, 1) + PackInteger(unit, 2));
}

// Creates a unit of the placement type on the cell; false when the cell refused it.
bool PlaceUnit(Game& game, int16_t type, CellCoord cell, PlacementSlots& slots) {
    // The unit starts at (0, 0), off the map, and moves onto the cell only once both checks pass;
    // a refusal frees the slot again.
    const int16_t unit = CreateUnit(game, type, game.LocalPlayer, 0, 0, -1, slots.Next(game));
    if (unit == 0) return false;
    const UnitTypeDefinition& def = game.Rules.Type(type);
    game.Units.MovesUsed[static_cast<size_t>(unit)] = def.Moves;
    game.Units.BombardsUsed[static_cast<size_t>(unit)] = def.MaxBombards;
    // The two checks answer in opposite senses: the first must give non-zero, the second 0.
    if (CheckCellEntrySilent(game, unit, cell.x, cell.y) == 0 ||
        CheckEnterOccupiedCell(game, unit, cell.x, cell.y) != 0) {
        game.Units.UnitType[static_cast<size_t>(unit)] = 0;
        game.Units.ClearUnitSlot(unit);
        RefreshCellOccupant(game, 0, 0, -1);
        return false;
    }
    game.Units.SetPosition(unit, cell);
    RefreshCellOccupant(game, cell.x, cell.y, -1);
    RefreshCellOccupant(game, 0, 0, -1);
    if (Remote(game)) SendUnitState(game, unit);
    return true;
}

bool ChooseType(Program& program, Game& game) {
    const int16_t type =
        ProductionMenu(game, game.LocalPlayer, "P:Select the unit you wish to start placing", 0);
    if (type <= 0 || !game.Rules.IsType(type)) return true;
    if (type == NewCityType(game)) {
        SayText(game, "All cities allowed have been placed.");
        return true;
    }
    program.KeyCommands.PlacementType = type;
    SayText(game, "Now use the Enter key to place " + game.Rules.Type(type).Name +
                      " one at a time or the B key to place a box of these units and the Delete "
                      "Key to remove them. Press Escape when finished.");
    return true;
}

bool PlaceOne(Program& program, Game& game) {
    const int16_t type = program.KeyCommands.PlacementType;
    if (type == 0) {
        SayText(game, kChooseFirst);
        return true;
    }
    const int32_t spent = PointsSpent(game, false);
    const UnitTypeDefinition& def = game.Rules.Type(type);
    // Spending the last point is allowed: with 100 points and 90 spent, a cost of 10 passes, while
    // a cost of 12 is refused with 10 left.
    if (Points(game) < spent + def.BuildTime) {
        SayText(game, InsufficientText(Points(game) - spent));
        return true;
    }
    PlacementSlots slots(game);
    // False covers both a unit that could not be created and a cell that refused it; neither costs
    // points.
    if (!PlaceUnit(game, type, game.MapCursor, slots)) {
        SayText(game, "Illegal placement of this unit");
        return true;
    }
    SayText(game, "Placing " + def.Name + ", cost " + std::to_string(def.BuildTime));
    SayText(game, std::to_string(Points(game) - spent - def.BuildTime) + " remaining.");
    return true;
}

bool DeleteAtCursor(Game& game) {
    UnitTable& units = game.Units;
    const CellCoord cell = game.MapCursor;
    // A copy, because RemoveUnit takes units off this cell while the loop runs.
    const std::vector<int16_t> here(units.SlotsAt(cell).begin(), units.SlotsAt(cell).end());
    for (int16_t u : here) {
        if (u <= units.CityCount || units.UnitType[u] <= 0) continue;
        // The name must be built before RemoveUnit clears the slot.
        SayText(game, "Deleting " + UnitNameForPlayer(game, u, game.LocalPlayer, 0));
        RemoveUnit(game, u, cell);
    }
    return true;
}

struct Box {
    int16_t west, north, east, south;
};

// The top units of the player in the box, deleted once the player agrees. -1: the
// player chose to add units; otherwise the number deleted.
int DeletePass(Game& game, const Box& box, int32_t& spent) {
    // Looks at one unit per cell, the top one, so a unit beneath it stays. The question comes
    // once, at the first own unit; with none in the box the result is 0 and nothing is asked.
    int deleted = 0;
    bool agreed = false;
    for (int16_t x = box.west; x <= box.east; ++x) {
        for (int16_t y = box.north; y >= box.south; --y) {
            const int16_t u = game.Map.At(x, y).TopUnit;
            if (!game.Units.IsUnit(u) || game.Units.Owner[u] != game.LocalPlayer) continue;
            if (!agreed) {
                const int16_t answer = game.services.MsgBox2(
                    "Units found in this boxed area.  Press Yes to delete, otherwise they will be "
                    "merged.",
                    kMsgBoxYesNo, "Delete or Add", -1);
                if (answer != kAnswerYes) return -1;
                agreed = true;
            }
            ++deleted;
            spent -= game.TypeOf(u).BuildTime;
            RemoveUnit(game, u, {x, y});
        }
    }
    return deleted;
}

// Fills the box with units of the placement type, south to north in each column, while
// the points last. False when the points ran out.
bool AddPass(Program& program, Game& game, const Box& box, int32_t& spent, int& added) {
    const int16_t type = program.KeyCommands.PlacementType;
    const int16_t cost = game.Rules.Type(type).BuildTime;
    // One search serves the whole pass and resumes where it stopped instead of starting over for
    // each cell.
    PlacementSlots slots(game);
    for (int16_t x = box.west; x <= box.east; ++x) {
        for (int16_t y = box.south; y <= box.north; ++y) {
            // With 50 points, 20 spent and a cost of 12, two units fit (32, then 44 spent) and the
            // third stops the pass with 6 left.
            if (Points(game) < spent + cost) {
                SayText(game, InsufficientText(Points(game) - spent));
                return false;
            }
            if (!PlaceUnit(game, type, {x, y}, slots)) continue;
            spent += cost;
            ++added;
        }
    }
    return true;
}

// B and Ctrl+B: the first press marks a corner; the second deletes the player's units
// in the box or fills it. The box is kept on the map. False sends the key on.
bool BoxKey(Program& program, Game& game) {
    if (program.KeyCommands.PlacementType == 0) {
        SayText(game, kChooseFirst);
        return true;
    }
    MarkedBox& marked = game.Reports.UnitList.Box;
    const CellCoord c = game.MapCursor;
    // Columns start at 1, so West == 0 means that no corner is marked. A box already marked in
    // UnitList.Box makes this press the second one.
    if (marked.West == 0) {
        marked.West = c.x;
        marked.North = c.y;
        SayText(game, kFirstCorner);
        return true;
    }
    // The passes call Map.At for the cells of the box, so both corners are pulled onto the map
    // first.
    auto clampX = [&](int v) { return static_cast<int16_t>(std::clamp<int>(v, 1, game.Map.Width())); };
    auto clampY = [&](int v) { return static_cast<int16_t>(std::clamp<int>(v, 1, game.Map.Height())); };
    // Either pair of opposite corners works: (8, 3) and (5, 9) give west 5, north 9, east 8, south
    // 3.
    const Box box{clampX(std::min(marked.West, c.x)), clampY(std::max(marked.North, c.y)),
                  clampX(std::max(marked.West, c.x)), clampY(std::min(marked.North, c.y))};
    marked = {box.west, box.north, box.east, box.south};
    int32_t spent = PointsSpent(game, true);
    const int deleted = DeletePass(game, box, spent);
    // Deleting ends the command; 0 (nothing found) and -1 (the player chose to add) both go on to
    // the fill.
    if (deleted > 0) {
        marked.West = marked.North = 0;
        SayText(game, std::to_string(deleted) + " units deleted.");
        SayText(game, std::to_string(Points(game) - spent) + " remaining.");
        return true;
    }
    int added = 0;
    const bool completed = AddPass(program, game, box, spent, added);
    // Cleared ahead of the early return as well, so the next press starts a new box even when the
    // points ran out.
    marked.West = marked.North = 0;
    if (!completed) return true;
    SayText(game, std::to_string(added) + " units added.");
    SayText(game, std::to_string(Points(game) - spent) + " points remaining.");
    return false;
}

bool EndPlacement(Game& game) {
    // The freeze happens before the question, so the player's units other than cities stay without
    // moves after a No.
    const int32_t spent = PointsSpent(game, true);
    const int16_t answer = game.services.MsgBox2(
        "You have " + std::to_string(Points(game) - spent) +
            " points left for placement.  Are you sure you would like to begin the game?",
        kMsgBoxYesNo, "Placement of Units", -1);
    if (answer != kAnswerYes) return false;
    game.GameWide.PlacementPhase = 0;
    // Outside a remote game every live unit, of any player and cities included, gets its moves and
    // bombards back. In a remote game the frozen values are left as they are here.
    if (!Remote(game)) {
        UnitTable& units = game.Units;
        for (int16_t u = 1; u <= units.UnitCount; ++u) {
            if (units.UnitType[u] <= 0) continue;
            units.MovesUsed[u] = 0;
            units.BombardsUsed[u] = 0;
        }
    }
    game.Movement.MovementTickRequested = -1;
    return true;
}

} // namespace

// The search starts just past the cities. In a remote game slot numbers are shared out by
// remainder, so two players cannot pick the same one. With PlayerCount 4 and HasComputerPlayers
// set the modulus is 3, and player 2 gets the numbers with remainder 1, such as 13, 16 and 19.
PlacementSlots::PlacementSlots(const Game& game)
    : next_(game.Units.CityCount + 1), player_(game.LocalPlayer) {
    if (game.Announcements.RemoteGame == 0) return;
    modulus_ = static_cast<int16_t>(game.PlayerCount - (game.GameWide.HasComputerPlayers != 0 ? 1 : 0));
    // With no slot number that can belong to the player, any free slot does.
    remote_ = modulus_ >= 1 && player_ >= 1 && player_ <= modulus_;
}

bool PlacementSlots::Belongs(int32_t slot) const {
    return !remote_ || slot % modulus_ + 1 == player_;
}

int16_t PlacementSlots::Next(const Game& game) {
    // The first loop stops at a free slot of this player or just past UnitCount; the second then
    // moves on to the next number that belongs to the player. next_ stays on the result, so a slot
    // freed by a refused placement is offered again.
    const UnitTable& units = game.Units;
    while (next_ <= units.UnitCount && !(Belongs(next_) && units.UnitType[next_] == 0)) ++next_;
    while (!Belongs(next_)) ++next_;
    // A full table gives kMaxUnitSlot + 1, a number just past the valid slots.
    return static_cast<int16_t>(std::min<int32_t>(next_, kMaxUnitSlot + 1));
}

// True means the key was used up here. Until Space has chosen a type, Enter and B only ask for
// one.
bool RunPlacementKey(Program& program, Game& game, int16_t keystroke) {
    switch (keystroke) {
    case kSpace: return ChooseType(program, game);
    case kEnter: return PlaceOne(program, game);
    case kDelete: return DeleteAtCursor(game);
    case kBox:
    case kCtrlBox: return BoxKey(program, game);
    case kEscape: return EndPlacement(game);
    default: return false;
    }
}

} // namespace vellumar
