// The unit-type read-out's lines, from a small rule set stated in the test.
#include <gtest/gtest.h>

#include "fake_menu_view.h"
#include "menus/menu_families.h"
#include "support/recording_services.h"
#include "world/attack_flags.h"
#include "world/game.h"

namespace vellumar::menus {
namespace {

// A rule set of four types, the fourth undefined.
struct ReadoutRules {
    // Types are numbered from 1, so four types need five slots and slot 0 stays unused. Type 4
    // counts towards UnitTypeCount but has ValidUnit 0 and an empty name.
    ReadoutRules() {
        game.Rules.UnitTypeCount = 4;
        game.Rules.UnitTypes.resize(5);
        const char* names[] = {"", "Inf", "Tank", "Ship", ""}; // type 4 is not defined
        for (int k = 1; k <= 4; ++k) {
            game.Rules.UnitTypes[static_cast<size_t>(k)].ShortName = names[k];
            game.Rules.UnitTypes[static_cast<size_t>(k)].ValidUnit = k < 4 ? -1 : 0;
            game.Rules.UnitTypes[static_cast<size_t>(k)].VisibleOnRadar = -1;
        }
        game.Rules.Attacks = AttackTable(4);
    }
    UnitTypeDefinition& Type(int k) { return game.Rules.UnitTypes[static_cast<size_t>(k)]; }
    std::vector<std::string> Lines(int16_t type) { return TypeReadoutLines(game, type); }
    // Matches a whole line exactly, spacing included; a longer line that merely contains the text
    // does not count.
    bool Has(int16_t type, const std::string& line) {
        const std::vector<std::string> lines = Lines(type);
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }

    // Game is built from a reference to services, so services has to be declared first: members
    // are constructed in declaration order and destroyed in reverse.
    test::RecordingServices services;
    Game game{services};
};

class TypeReadoutTest : public ::testing::Test, public ReadoutRules {};

TEST_F(TypeReadoutTest, AFullReadOutInOrder) {
    UnitTypeDefinition& ship = Type(3);
    // Three moves at 50 percent read as 3 * 50 / 100 = 1.5 per turn, and the fuel of 12 becomes
    // the maximum distance.
    ship.Moves = 3;
    ship.PercentChanceOfMove = 50;
    ship.MaxFuel = 12;
    ship.Hits = 20;
    ship.AttackBonus = -1;
    ship.DefenseBonus = 2;
    // The negative sign marks bombards that share the move allowance: -2 reads as 2 shared with
    // moves.
    ship.MaxBombards = -2;
    ship.DamageMin = 1;
    ship.DamageMax = 3;
    ship.DistanceProbabilityNear = 80;
    ship.DistanceProbabilityFar = 40;
    ship.MaxRange = 2;
    ship.HasRadar = 2;
    ship.RadarRange = 4;
    ship.VisibleOnRadar = 0;
    // Room for 7 and Inf of size 2 give 7 / 2 = 3, rounded down, hence Inf(3). Tank has size 0,
    // which cannot divide, so it is listed without a count.
    ship.ContainList = {1, 2};
    ship.MaxContents = 7;
    Type(1).Size = 2;
    Type(2).Size = 0;
    ship.BuildTime = 6;
    ship.FirstBuild = 8;
    // An entry of -1 reads as land instead of a unit type.
    ship.BuildList = {1, -1};
    ship.FuelList = {2};
    ship.RepairList = {2, 3};
    ship.CanDefendCity = 0;
    ship.ListKeyStroke = 1083;
    ship.Description = "A ship.";
    // Ship is entered twice, and the read-out names Tank once per entry, without removing
    // duplicates.
    Type(2).ContainList = {3, 3};
    // With the call after it, this rules out attacks on types 1, 2 and 4, leaving only Ship, so
    // the read-out takes the can form. Only type 1 also carries kNoBombard, which puts just Inf on
    // the bombard line.
    for (int k : {2, 4})
        game.Rules.Attacks.Set(3, k, kAttackImpossible);
    game.Rules.Attacks.Set(3, 1, kAttackImpossible | kNoBombard);

    EXPECT_EQ(Lines(3), (std::vector<std::string>{
                            "Moves per turn 1.5, Max Distance 12",
                            "Defense hit points 20, Attack Bonus -1, Defense Bonus 2",
                            "Can attack  Ship",
                            "Number of bombards 2 shared with moves",
                            "hits per bombard 1 to 3",
                            "Bombard hit probability: 80%  to 40%",
                            "Bombard distance 2",
                            "Can not bombard Inf",
                            "radar distance 4",
                            "Not visible with radar",
                            "Can carry Inf(3), Tank",
                            "Can be held by Tank, Tank",
                            "Build time 6, first build 8",
                            "Can build Inf, land",
                            "Can fuel Tank",
                            "Can repair Tank, Ship",
                            "Cannot defend city, can be captured",
                            "List Key Shift-S",
                            "Speak Unit Description",
                        }));
}

TEST_F(TypeReadoutTest, LinesAsTheFiguresAsk) {
    // A row adjusts a newly built rule set, so no change leaks into the next row. It then says
    // whether type 1's read-out must hold the line or, with present false, must lack it.
    struct Case {
        const char* name;
        std::function<void(ReadoutRules&)> setUp;
        std::string line;
        bool present;
    } cases[] = {
        {"whole moves",
         [](ReadoutRules& t) { t.Type(1).Moves = 4, t.Type(1).PercentChanceOfMove = 100; },
         "Moves per turn 4", true},
        {"quarter moves",
         [](ReadoutRules& t) { t.Type(1).Moves = 1, t.Type(1).PercentChanceOfMove = 75; },
         "Moves per turn 0.75", true},
        {"nothing excluded: no attack line", [](ReadoutRules&) {}, "Can not attack anything",
         false},
        {"all excluded",
         [](ReadoutRules& t) {
             // kAttackDestroyed excludes a target just as kAttackImpossible does in the rows
             // below.
             for (int k = 1; k <= 4; ++k)
                 t.game.Rules.Attacks.Set(1, k, kAttackDestroyed);
         },
         "Can not attack anything", true},
        {"fewer allowed than excluded",
         [](ReadoutRules& t) {
             for (int k = 2; k <= 4; ++k)
                 t.game.Rules.Attacks.Set(1, k, kAttackImpossible);
         },
         "Can attack  Inf", true},
        {"equal lengths take the cannot form",
         [](ReadoutRules& t) {
             // Naming type 4 makes a tie: the excluded "Inf, Tank" and the remaining "Ship, Xyz"
             // are nine characters each. With type 4 unnamed, "Ship" alone would be the shorter
             // text.
             t.Type(4).ShortName = "Xyz";
             t.game.Rules.Attacks.Set(1, 1, kAttackImpossible);
             t.game.Rules.Attacks.Set(1, 2, kAttackImpossible);
         },
         "Can not attack Inf, Tank", true},
        {"no bombards", [](ReadoutRules&) {}, "No bombarding capabilities", true},
        {"equal damage",
         [](ReadoutRules& t) {
             // Bombards must be switched on, or the row would get the no-bombards line above.
             // Equal minimum and maximum collapse to one figure.
             t.Type(1).MaxBombards = 1, t.Type(1).DamageMin = t.Type(1).DamageMax = 2;
         },
         "hits per bombard 2", true},
        {"bombard everything", [](ReadoutRules& t) { t.Type(1).MaxBombards = 1; },
         "Can bombard everything", true},
        {"no radar", [](ReadoutRules&) {}, "No radar", true},
        {"optional radar",
         [](ReadoutRules& t) { t.Type(1).HasRadar = 1, t.Type(1).RadarRange = 3; },
         "radar distance 3", true},
        {"rule set's words",
         [](ReadoutRules& t) {
             t.game.Rules.General.CityName = "town", t.Type(1).CanDefendCity = -1;
         },
         "Can defend town, cannot be captured", true},
        {"big carrier lists no counts",
         [](ReadoutRules& t) {
             // Size 1 in a room of 500 would give a count of 500, yet the name stands alone; the
             // room of 7 in the full read-out did show its count.
             t.Type(1).ContainList = {2}, t.Type(1).MaxContents = 500, t.Type(2).Size = 1;
         },
         "Can carry Tank", true},
        {"description without list key", [](ReadoutRules& t) { t.Type(1).Description = "x"; },
         "Speak Unit Description", false},
    };
    for (const Case& c : cases) {
        ReadoutRules fresh;
        c.setUp(fresh);
        EXPECT_EQ(fresh.Has(1, c.line), c.present) << c.name;
    }
}

// Alt+F1 with no unit selected and none under the cursor asks which type, the question
// being the list's spoken prompt rather than a line of its own.
TEST_F(TypeReadoutTest, WithNoUnitTheQuestionIsTheListsPrompt) {
    Type(2).Name = "Tank";
    MenuState state;
    KeyMapTable keys;
    FakeMenuView view;
    MenuSystem menus(state, game, keys, view, {});
    // The menus take the view at construction, so the link back from the view can only be made
    // afterwards.
    view.engine = &menus;
    menus.AddRoutes(TypeReadoutRoutes());
    // The answer must be queued before the menu runs. The second text is the prompt the list has
    // to be opened with.
    services.AnswerPickList("Tank, Build Time 0/0", "p:Info for which unit?|");
    state.MenuDepth = 1;
    menus.MenuRoutine("INFORMATION//UN", 0);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(state.InfoUnitType, 2);
    // Stops here if nothing was shown, so that two empty lists cannot pass as equal.
    ASSERT_FALSE(view.shownLines.empty());
    EXPECT_EQ(view.shownLines, Lines(2));
}

} // namespace
} // namespace vellumar::menus
