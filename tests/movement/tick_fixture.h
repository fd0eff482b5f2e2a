// A whole game from a picture, driven as the fast timer drives it: orders are given, then
// ticks run while one asks for the next. Every unit answers to a given name ("Unit 3"),
// and the hand-over to the fight is recorded instead of fought.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "movement/movement_tick.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/unit_rules.h"

namespace vellumar::test {

class TickTest : public ::testing::Test {
  protected:
    struct FightCall {
        int16_t unit, x, y, attackOnly;
    };

    void Build(const std::vector<std::string>& picture, uint32_t seed = 1) {
        world = std::make_unique<TestWorld>(picture, seed);
        Game& g = game();
        for (int16_t u = 1; u <= g.Units.UnitCount; ++u)
            g.Units.UnitName[u] = "\"Unit " + std::to_string(u);
        g.Options.AutoLookAround = 0;
        g.Options.AnnounceFullUnit = 0;
        g.Options.NumericOptions[10] = 2; // the unit reports name new areas without asking
        g.TurnNumber = 1;
        g.Rules.UnitTypes[kFighter].ByLand = g.Rules.UnitTypes[kFighter].BySea = -1;
        g.Movement.HandOvers.MoveOrAttack = [this](Game&, int16_t, int16_t unit, int16_t x,
                                                   int16_t y, int16_t attackOnly) -> int16_t {
            fights.push_back({unit, x, y, attackOnly});
            return 1;
        };
    }
    Game& game() { return world->game; }
    // A unit placed after the picture, named as the picture's are.
    int16_t AddNamed(int16_t type, int16_t owner, int16_t x, int16_t y) {
        const int16_t unit = world->AddUnit(type, owner, x, y);
        game().Units.UnitName[unit] = "\"Unit " + std::to_string(unit);
        return unit;
    }
    RecordingServices& services() { return world->services; }
    CellCoord Where(int16_t unit) { return game().Units.Position[unit]; }
    std::vector<std::string> Said() { return services().SpokenTexts(); }
    bool SaidContaining(const std::string& part) {
        const auto said = Said();
        return std::any_of(said.begin(), said.end(),
                           [&](const std::string& s) { return s.find(part) != std::string::npos; });
    }

    // Runs ticks as the fast timer does: one, then another while a tick asks for one. The
    // number of ticks run.
    int RunTicks(int most = 50) {
        int ran = 0;
        do {
            game().Movement.MovementTickRequested = 0;
            MovementTick(game());
            ++ran;
        } while (game().Movement.MovementTickRequested != 0 && ran < most);
        return ran;
    }

    // What the start of the next period resets for the tick.
    void NextPeriod() {
        Game& g = game();
        ++g.TurnNumber;
        for (int16_t u = 1; u <= g.Units.UnitCount; ++u) {
            g.Units.MovesUsed[u] = g.Units.BombardsUsed[u] = 0;
            g.Units.Skipped[u] = 0;
            g.Units.SleepsThisTurn[u] = 0;
        }
        g.Queue.MoveQueueCount = -1;
        g.Combat.TurnFinishedFlags.fill(0);
    }

    std::unique_ptr<TestWorld> world;
    std::vector<FightCall> fights;
};

} // namespace vellumar::test
