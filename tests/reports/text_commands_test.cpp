/*
 * Feeds typed command lines to TextCommands and checks what comes out: a list request, a refusal,
 * a moved cursor, a selection condition or a new binding. The fixture puts a recorder in place of
 * the list display, so a test sees the arguments a line leads to and no list is built. Run clears
 * the recorded calls and the speech first, but the game and the command state carry over between
 * Runs of one test. That lets a test bind a line and call it up later by key or word.
 */
#include <gtest/gtest.h>

#include <optional>

#include "movement/status_flags.h"
#include "reports/report_world.h"
#include "reports/text_commands.h"

namespace vellumar {
namespace {

using test::ReportWorld;

struct ListCall {
    int16_t type, scope, side, flags, player, range;
    bool operator==(const ListCall&) const = default;
};

struct TextCommandsTest : ::testing::Test {
    // The first string is the top row and both axes count from 1, so the a is at 2, 3 and the i at
    // 3, 2.
    ReportWorld w{{"#a##.", "#1i#.", "#####"}};
    Game& g = w.game;
    TextCommandState state;
    std::vector<ListCall> calls;
    int16_t armour = w.Named(2, 3, "Rex");
    int16_t inf = w.Named(3, 2, "Ivo");

    void SetUp() override {
        g.Options.UnitListFlags = 0;
        g.Reports.HandOvers.ShowUnitList = [this](Game&, int16_t type, int16_t scope, int16_t side,
                                                  int16_t flags, int16_t player, int16_t range) {
            calls.push_back({type, scope, side, flags, player, range});
        };
    }
    // The list the line shows, or nullopt; `refusal` gets what was said.
    std::optional<ListCall> Run(const std::string& line, std::string* refusal = nullptr) {
        calls.clear();
        w.Clear();
        TextCommands(g, state, line);
        if (refusal) *refusal = w.Heard().empty() ? "" : w.Last();
        if (calls.empty()) return std::nullopt;
        return calls.back();
    }
};

TEST_F(TextCommandsTest, ListClauses) {
    struct Case {
        const char* line;
        ListCall expected;
    };
    // An expected call reads type, scope, side, flags, player, range. Bare LIST gives the
    // defaults, and a clause changes its own field: ENEMY makes the side 2, RE makes the scope 2.
    // The doubled blank gives the same 128 as CELL, so blanks are not merged before parsing.
    // Numbers beyond int16_t stop at 32767 or -32768 instead of wrapping.
    const Case cases[] = {
        {"list", {100, 1, 4, 0, -1, 1000}},
        {"L E", {100, 1, 4 - 2, 0, -1, 1000}},
        {"LIST RE", {100, 2, 4, 0, -1, 1000}},
        {"LIST FRIENDLIES ARMOUR", {2, 1, 1, 0, -1, 1000}},
        {"LIST ENEMY INFANTRYS", {1, 1, 2, 0, -1, 1000}},
        {"LIST CELL", {100, 1, 4, 128, -1, 1000}},
        {"LIST  ENEMY", {100, 1, 2, 128, -1, 1000}},
        {"LIST RANGE 5", {100, 1, 4, 0, -1, 5}},
        {"LIST RANGE 2.5", {100, 1, 4, 0, -1, 2}},
        {"LIST RANGE 99999999999", {100, 1, 4, 0, -1, 32767}},
        {"LIST RANGE -1E400", {100, 1, 4, 0, -1, -32768}},
        {"LIST WHERE MOVES ENEMY", {100, 1, 2, 0, -1, 1000}},
        {"LIST ORDER DI", {100, 1, 4, 0, -1, 1000}},
    };
    for (const Case& c : cases) {
        g.Options.UnitListFlags = 0;
        const auto call = Run(c.line);
        ASSERT_TRUE(call.has_value()) << c.line;
        EXPECT_EQ(*call, c.expected) << c.line;
        // FRIENDLIES ARMOUR passes type 2, yet the stored type must be 100 again, or the next
        // plain LIST would still be limited to armour.
        EXPECT_EQ(g.Reports.List.ListUnitType, 100) << "put back after " << c.line;
    }
    Run("LIST ORDER DI");
    EXPECT_EQ(g.Reports.List.SortByDirection, -1);
    Run("LIST ORDER DIS");
    EXPECT_EQ(g.Reports.List.SortByDirection, 0);
}

TEST_F(TextCommandsTest, RefusalsSayWhy) {
    struct Case {
        const char* line;
        std::string message;
    };
    // Without a selected unit, RANGE has nothing to take a fuel or bombard range from, which the
    // unit messages below rely on.
    g.SelectedUnit = 0;
    // Clause order matters: ARMOUR ENEMY is refused although ENEMY INFANTRYS is accepted above.
    // LIST R gets the fuel message, so a lone R is read as RANGE, not REGION. 0203 is the cell of
    // Rex, which can neither use radar nor bombard.
    const Case cases[] = {
        {"LIST ARMOUR ENEMY", "Unknown keyword ENEMY"},
        {"LIST RANGE ENEMY", "Unknown keyword ENEMY"},
        {"LIST RANGE", "Unit must be specified if of range type fuel"},
        {"LIST R", "Unit must be specified if of range type fuel"},
        {"LIST RANGE BOMBARD", "Unit must be specified if of range type bombard"},
        {"LIST LOCATION", "Unexpected end of command"},
        {"LIST WHERE NOT", "Unexpected end of command"},
        {"LIST WHERE ON", "Unexpected end of command"},
        {"LIST WHERE FLYING", "Unknown keyword FLYING"},
        {"LIST ORDER SIDEWAYS", "Bad order given"},
        {"LIST LOCATION 9999", "Invalid numeric location"},
        {"LIST LOCATION -512", "Invalid numeric location"},
        {"LIST LOCATION 0A12", "Invalid location specified"},
        {"LIST LOCATION NOWHERE", "Invalid location specified"},
        {"LIST LOCATION M3", "Invalid location specified"},
        {"LIST LOCATION CURRENT", "Invalid location specified"},
        {"LIST LOCATION 0203 RANGE RADAR", "No radar capabilities"},
        {"LIST LOCATION 0203 RANGE BOMBARD", "No bombarding capabilities"},
        {"LIST LOCATION 0203 RANGE",
         "When unqualified Range keyword used, unit must use fuel to find range"},
        {"LIST ENEMY ASSIGN F5 NOW", "Extra text after assignment statement."},
        {"ASSIGN", "Unexpected end of command"},
    };
    for (const Case& c : cases) {
        std::string said;
        EXPECT_FALSE(Run(c.line, &said).has_value()) << c.line;
        EXPECT_EQ(said, c.message) << c.line;
        EXPECT_TRUE(w.Played("boop2.wav")) << c.line;
        EXPECT_EQ(g.Reports.List.ListSide, 4) << "put back after " << c.line;
    }
    // Two used moves leave Rex none; unused, the same unit gives an attack range of 2 in
    // LocationsAndUnits.
    g.Units.MovesUsed[armour] = 2;
    std::string said;
    Run("LIST LOCATION 0203 RANGE ATTACK", &said);
    EXPECT_EQ(said, "No moves remaining or no moves allowed for range");
    EXPECT_TRUE(state.TextCommandAliases.empty()) << "no binding from a refused line";
}

TEST_F(TextCommandsTest, QuietLines) {
    // An unknown first word is passed over in silence, unlike an unknown word after LIST, which is
    // refused with a message.
    for (const char* line : {"", "   ", "MOVE NORTH", "HELLO THERE"}) {
        std::string said;
        EXPECT_FALSE(Run(line, &said).has_value()) << line;
        EXPECT_EQ(said, "") << line;
    }
}

TEST_F(TextCommandsTest, LocationsAndUnits) {
    g.Places.SavedPlaces[4] = {"", 4, 1};
    // Four digits are x then y, two each: 0402 is 4, 2, and 0512 is 5, 12, above the top row. M3
    // finds its place in slot 4, one above its digit.
    const std::pair<const char*, CellCoord> cases[] = {
        {"LIST LOCATION 0512", {2, 1}}, // off this 5 x 3 map: refused, cursor stays
        {"LIST LOCATION 0402", {4, 2}}, {"LIST LOCATION M3", {4, 1}},
        {"LIST LOCATION REX", {2, 3}},  {"LIST LOCATION H", {2, 1}},
    };
    for (const auto& [line, cursor] : cases) {
        g.MapCursor = {2, 1};
        Run(line);
        EXPECT_EQ(g.MapCursor, cursor) << line;
    }
    EXPECT_EQ(g.Reports.List.ListAnchor, (CellCoord{2, 1}));
    g.SelectedUnit = inf;
    g.MapCursor = {1, 1};
    EXPECT_EQ(Run("LIST")->range, 1000);
    EXPECT_EQ(g.MapCursor, (CellCoord{3, 2})) << "a plain list is measured from the selected unit";
    EXPECT_EQ(g.Reports.List.ListAnchor, (CellCoord{}));
    const int16_t fighter = w.world.AddUnit(test::kFighter, 1, 4, 3);
    // Bare RANGE means fuel range, so with 5 used the fighter's 15 replaces the default of 1000.
    g.Units.FuelUsed[fighter] = 5;
    g.SelectedUnit = fighter;
    EXPECT_EQ(Run("LIST RANGE")->range, 15);
    EXPECT_EQ(Run("LIST LOCATION REX RANGE ATTACK")->range, 2)
        << "the named unit, not the selected";
}

// Both lookups accept the beginning of a name and answer 0 for no match and -1 for several, so a
// caller must rule out both before using the result as an index.
TEST_F(TextCommandsTest, FindUnitTypeAndUnit) {
    EXPECT_EQ(FindUnitType(g, "ARM"), test::kArmour);
    EXPECT_EQ(FindUnitType(g, "FTR"), test::kFighter) << "the short name";
    EXPECT_EQ(FindUnitType(g, "DESTROYERS"), test::kDestroyer) << "the plural";
    EXPECT_EQ(FindUnitType(g, "ZEPPELIN"), 0);
    g.Rules.UnitTypes[test::kDestroyer].Name = "Armoured Train";
    EXPECT_EQ(FindUnitType(g, "ARMOUR"), -1) << "two names begin with it";
    EXPECT_EQ(FindUnit(g, "RE"), armour);
    g.Units.UnitName[inf] = "Rebel";
    EXPECT_EQ(FindUnit(g, "RE"), -1);
    EXPECT_EQ(FindUnit(g, "Q"), 0);
}

TEST_F(TextCommandsTest, WhereSetsTheCondition) {
    const auto& c = g.Reports.Condition;
    Run("LIST WHERE NOT SENTRY");
    EXPECT_EQ(c.ConditionNumber, 3);
    EXPECT_EQ(c.ConditionMatching, 0);
    EXPECT_EQ(c.ConditionActive, -1);
    Run("LIST WHERE ON PATROL");
    EXPECT_EQ(c.ConditionNumber, 13);
    EXPECT_EQ(c.ConditionMatching, -1);
    // A longer word can leave the condition its beginning would pick: R gives 1, RA 2 and RAD 12.
    // New or reordered condition words can therefore change what existing short forms mean.
    const std::pair<const char*, int16_t> words[] = {
        {"R", 1}, {"RA", 2}, {"RAD", 12}, {"D", 5}, {"DA", 7}, {"P", 10}, {"PATR", 13}, {"PR", 15},
    };
    for (const auto& [word, number] : words) {
        ASSERT_TRUE(Run(std::string("LIST WHERE ") + word).has_value()) << word;
        EXPECT_EQ(c.ConditionNumber, number) << word;
    }
    ASSERT_TRUE(Run("LIST WHERE MOVES LEFT ENEMY").has_value()) << "LEFT is the qualifier";
    EXPECT_EQ(calls.back().side, 2);
    // CITY before WHERE switches to the city conditions, which have numbers of their own, so kind
    // and number must be read together.
    Run("LIST CITY WHERE IDLE");
    EXPECT_EQ(c.ConditionKind, 2);
}

TEST_F(TextCommandsTest, BindingsToKeysAndWords) {
    ASSERT_FALSE(Run("LIST ENEMY ASSIGN F5").has_value()) << "a binding shows nothing";
    ASSERT_EQ(state.TextCommandAliases.size(), 1u);
    // A key is kept as its number in decimal text, the same number RunBoundCommands takes, while a
    // word is kept as itself.
    EXPECT_EQ(state.TextCommandAliases[0].Name, "116");
    EXPECT_EQ(state.TextCommandAliases[0].Line, "LIST ENEMY");
    // With nothing before ASSIGN, the last command is bound as it was typed. The test sets that
    // command by hand, as the prompt is not used here.
    state.LastTextCommand = "list cell";
    Run("ASSIGN TO CTRL-Q");
    EXPECT_EQ(state.TextCommandAliases[1].Name, "2081");
    EXPECT_EQ(state.TextCommandAliases[1].Line, "list cell");
    state.LastTextCommand = "LIST FRIENDLY";
    Run("A SCOUTS");
    EXPECT_EQ(state.TextCommandAliases[2].Name, "SCOUTS");
    Run("LIST ASSIGN F55555555555");
    EXPECT_EQ(state.TextCommandAliases[3].Name, "F55555555555") << "no key has such a name";
    state.TextCommandAliases.pop_back();

    calls.clear();
    RunBoundCommands(g, state, 116);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].side, 2);
    calls.clear();
    RunBoundCommands(g, state, 2081);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].flags & 128, 128);
    EXPECT_EQ(Run("scouts")->side, 1) << "a word runs its line";
    Run("LIST REGION ASSIGN F5");
    calls.clear();
    RunBoundCommands(g, state, 116);
    ASSERT_EQ(calls.size(), 2u) << "both bindings of a key run, oldest first";
    EXPECT_EQ(calls[0].side, 2);
    EXPECT_EQ(calls[1].scope, 2);
}

TEST_F(TextCommandsTest, LaterWordBindingTakesOverTheReplacedLine) {
    state.LastTextCommand = "ALPHA";
    Run("ASSIGN BETA");
    state.LastTextCommand = "LIST ENEMY";
    Run("ASSIGN ALPHA");
    // BETA turns into ALPHA through the first binding, and ALPHA into LIST ENEMY through the one
    // added later.
    EXPECT_EQ(Run("BETA")->side, 2);
}

TEST_F(TextCommandsTest, BoundLineThatBindsRunsOnceAndAddsForNextTime) {
    // F6 runs "ASSIGN F6" with that same line as the last one: each run binds one more
    // copy of itself to F6, which must wait for the next press.
    state.LastTextCommand = "ASSIGN F6";
    state.TextCommandAliases.push_back({"117", "ASSIGN F6"});
    RunBoundCommands(g, state, 117);
    EXPECT_EQ(state.TextCommandAliases.size(), 2u);
    RunBoundCommands(g, state, 117);
    EXPECT_EQ(state.TextCommandAliases.size(), 4u);
    // From 4 bindings the doubling reaches 512 after seven presses; the eighth would give 1024 and
    // stops at 1000, and the last four add nothing.
    for (int press = 0; press < 12; ++press)
        RunBoundCommands(g, state, 117);
    EXPECT_EQ(state.TextCommandAliases.size(), 1000u) << "the doubling stops at the limit";
    EXPECT_EQ(w.Last(), "Too many assignments.");
    TextCommandState other;
    // Running this line adds to the list of bindings being walked, so the walk has to survive the
    // growth of that list.
    other.TextCommandAliases.push_back({"118", "LIST ENEMY ASSIGN F7"});
    RunBoundCommands(g, other, 118);
    EXPECT_EQ(other.TextCommandAliases.back().Line, "LIST ENEMY");
    EXPECT_TRUE(calls.empty());
}

TEST_F(TextCommandsTest, PromptKeepsTheAnswerAsTyped) {
    // The lower case answer must both run as a command and be remembered unchanged, since a later
    // ASSIGN binds the text as typed.
    w.world.services.AnswerInputBox("list enemy", "Command?");
    AskTextCommand(g, state);
    EXPECT_EQ(state.LastTextCommand, "list enemy");
    ASSERT_EQ(calls.size(), 1u);
    w.world.services.AnswerInputBox("", "Command?");
    AskTextCommand(g, state);
    EXPECT_EQ(state.LastTextCommand, "");
}

} // namespace
} // namespace vellumar
