// Sentences built of pieces that carry their own blanks: where a piece is an empty word (a
// unit without a name, a terrain without one, a single item of a list, a weapon's notice
// padded for the target's side) the sentence is still heard with one blank at each join.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "combat/bombard.h"
#include "reports/cell_report.h"
#include "reports/report_world.h"
#include "reports/unit_reports.h"
#include "world/area_names.h"

namespace vellumar {
namespace {

using test::ReportWorld;

// Player 2's battleship east of the player's Infantry shells it once, for one hit.
std::string ShelledInfantry(ReportWorld& w) {
    Game& g = w.game;
    auto& type = g.Rules.UnitTypes[test::kBattleship];
    type.MaxRange = 5;
    type.DistanceProbabilityNear = type.DistanceProbabilityFar = 100;
    type.DamageMin = type.DamageMax = 1;
    type.BombardName = "shell";
    const int16_t infantry = w.world.UnitAt(1, 1), ship = w.Named(2, 1, "Bravo");
    g.Units.UnitName[infantry].clear();
    g.random.Script({0.0f, 0.0f});
    w.Clear();
    FireBombard(g, 2, ship, infantry, infantry, 1, 1);
    return w.Last();
}

TEST(SpokenJoins, EmptyWordsLeaveOneBlank) {
    struct Case {
        const char* before; // as it was heard
        std::vector<std::string> picture;
        std::function<std::string(ReportWorld&)> speak;
        std::string heard;
    };
    const Case cases[] = {
        {"Includes  2 Infantry",
         {"#1#"},
         [](ReportWorld& w) {
             w.game.Units.UnitName[1] = "Lyon";
             for (int i = 0; i < 2; ++i)
                 w.world.AddUnit(test::kInfantry, 1, 2, 1);
             return w.CellReportAt(2, 1);
         },
         "Your City Lyon at 2, 1. building nothing. Idle. Includes 2 Infantrys. Location land"},
        {"Includes 1 Armour,  and 3 Infantrys",
         {"#1#"},
         [](ReportWorld& w) {
             w.game.Units.UnitName[1] = "Lyon";
             for (int i = 0; i < 3; ++i)
                 w.world.AddUnit(test::kInfantry, 1, 2, 1);
             w.world.AddUnit(test::kArmour, 1, 2, 1);
             return w.CellReportAt(2, 1);
         },
         "Your City Lyon at 2, 1. building nothing. Idle. Includes 1 Armour, and 3 Infantrys. "
         "Location land"},
        {"Westland  at 2, 1.",
         {"###"},
         [](ReportWorld& w) {
             w.game.Map.At(2, 1).AreaNameIndex = FindOrAddAreaName(w.game, "Westland");
             w.game.MapBuilderMode = -1;
             return w.CellReportAt(2, 1);
         },
         "Westland at 2, 1."},
        {"Location  land",
         {"#i#"},
         [](ReportWorld& w) {
             w.Named(2, 1, "Alpha");
             return w.CellReportAt(2, 1);
         },
         "Your Infantry Alpha at 2, 1. Idle. 1 moves remaining. Location land"},
        {"Your City  at 2, 1",
         {"#1#"},
         [](ReportWorld& w) {
             w.game.Units.UnitName[1].clear();
             return w.CellReportAt(2, 1);
         },
         "Your City at 2, 1. building nothing. Idle. Location land"},
        {"in Location  land",
         {"#i#"},
         [](ReportWorld& w) {
             w.game.MapCursor = {2, 1};
             w.game.SelectedUnit = w.Named(2, 1, "Alpha");
             w.Clear();
             SpeakUnitStatus(w.game, kStatusOrders);
             return w.Last();
         },
         "Idle. in Location land"},
        {"Your Infantry  damaged by shell      from",
         {"iB"},
         ShelledInfantry,
         "***Your Infantry damaged by shell from Player 2's Battleship Bravo at 1, 1"},
    };
    for (const Case& c : cases) {
        ReportWorld w(c.picture);
        EXPECT_EQ(c.speak(w), c.heard) << "heard before as: " << c.before;
    }
}

} // namespace
} // namespace vellumar
