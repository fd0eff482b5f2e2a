/*
 * Checks the region summary, the unit counts by type and the game summary against small maps whose
 * figures can be counted by hand. The two list reports return a SummaryList and also hand it to a
 * callback in the Game, which Watch replaces with one that records it. The game summary is mostly
 * checked as plain text built from the Game and a clock, and twice through the message box that
 * presents it. What player 1 has seen and charted is changed between calls, so the order of the
 * steps within a test matters.
 */
#include <gtest/gtest.h>

#include "reports/game_summary.h"
#include "reports/map_summaries.h"
#include "reports/report_world.h"
#include "world/area_names.h"

namespace vellumar {
namespace {

using test::ReportWorld;

struct Shown {
    int calls = 0;
    int closed = 0;
    SummaryList list;
};

// The record is static so that the callbacks can use it without a capture and the returned
// reference stays valid. There is one per thread, and each call resets it: a reference from an
// earlier Watch then shows the new counts, so check those first.
Shown& Watch(Game& g) {
    static thread_local Shown shown;
    shown = {};
    g.Reports.HandOvers.ShowSelectList = [](Game&, const SummaryList& l) {
        ++shown.calls;
        shown.list = l;
    };
    g.Reports.HandOvers.CloseSelectList = [](Game&) { ++shown.closed; };
    return shown;
}

// Keeps only text and item value, as pairs that GoogleTest can compare and print.
std::vector<std::pair<std::string, int16_t>> Lines(const SummaryList& list) {
    std::vector<std::pair<std::string, int16_t>> lines;
    for (const auto& l : list.Lines)
        lines.emplace_back(l.Text, l.ItemData);
    return lines;
}

using LineList = std::vector<std::pair<std::string, int16_t>>;

TEST(RegionSummary, WholeMapThenAreasByPart) {
    ReportWorld w({"#i...", "##..A", "....1"});
    Game& g = w.game;
    Shown& shown = Watch(g);
    g.MapCursor = {1, 1};
    SummaryList list = ListMapRegionSummary(g);
    EXPECT_EQ(Lines(list),
              (LineList{{"Entire Map 5 by 3, Friendlies 2", 0},
                        {"land in SouthWest, Size: 4 Fully Charted, Friendlies 1", 203},
                        {"land in SouthEast, Size: 2 Fully Charted, Friendlies 1", 20501}}))
        << "the enemy was never seen; the water has nothing to show";
    EXPECT_EQ(list.Selected, 0) << "the cursor's water has no line";
    EXPECT_EQ(shown.calls, 1);
    g.MapCursor = {5, 2};
    // The enemy counts only once player 1 has a last-seen cell for it; standing on the map is not
    // enough.
    g.Units.SetLastSeen(w.world.UnitAt(5, 2), 1, {5, 2});
    // Taking one of the 9 water cells off the chart makes the area worth a line, and its size
    // reads 8, without "Fully Charted".
    g.Map.At(5, 3).Charted[1] = 0;
    list = ListMapRegionSummary(g);
    EXPECT_EQ(
        Lines(list),
        (LineList{{"Entire Map 5 by 3, Friendlies 2, Enemies 1", 0},
                  {"land in SouthWest, Size: 4 Fully Charted, Friendlies 1", 203},
                  {"water, Size: 8", -20101},
                  {"land in SouthEast, Size: 2 Fully Charted, Friendlies 1, Enemies 1", 20501}}));
    EXPECT_EQ(list.Selected, 3) << "the partly charted water has a line, without a part";
    EXPECT_EQ(list.ListMode, kListRegionSummary);
}

// A lake smaller than a ninth of the map keeps its part name: on a 10 x 10 map a ninth is
// 11.1 cells, so 11 cells is below it and 12 is not.
TEST(RegionSummary, OnlyWaterOfANinthOfTheMapOrMoreLosesItsPartName) {
    for (const auto& [secondRow, expected] :
         {std::pair<std::string, std::string>{".#########", "water in SouthWest, Size: 11"},
          std::pair<std::string, std::string>{"..########", "water, Size: 12"}}) {
        // Eight rows of land lie above the water. The bottom row adds 10 cells to the one or two
        // of the row before it, which gives 11 or 12.
        std::vector<std::string> rows(8, "##########"); // north to south
        rows[0][9] = '1';
        rows.push_back(secondRow);
        rows.push_back("..........");
        ReportWorld w(rows);
        Game& g = w.game;
        Watch(g);
        g.MapRules.SeeAllTerrain = -1;
        const SummaryList list = ListMapRegionSummary(g);
        bool found = false;
        std::string shown;
        for (const auto& line : list.Lines) {
            // The match includes the words after the number, so that the size is compared whole.
            // The rest of the line is left open.
            found = found || line.Text.starts_with(expected + " Fully Charted");
            shown += line.Text + "\n";
        }
        EXPECT_TRUE(found) << expected << " among\n" << shown;
    }
}

TEST(UnitCounts, OwnThenOthersThenFreeCities) {
    ReportWorld w({"#ia0", "#IA#"});
    Game& g = w.game;
    Shown& shown = Watch(g);
    // The other player's units and the free city need a last-seen cell to be counted; the player's
    // own do not.
    for (int16_t x : {2, 3})
        g.Units.SetLastSeen(w.world.UnitAt(x, 1), 1, {x, 1});
    g.Units.SetLastSeen(w.world.UnitAt(4, 2), 1, {4, 2});
    SummaryList list = ListUnitCountsByType(g, 1, -1);
    // Own types come first, then the enemy's, then free cities, with armour ahead of infantry in
    // both groups. The item values keep the groups apart: 102 and 101 for own, 202 and 201 for
    // enemy.
    EXPECT_EQ(Lines(list), (LineList{{"Friendly Armours 1", 102},
                                     {"Friendly Infantrys 1", 101},
                                     {"Enemy Armours 1", 202},
                                     {"Enemy Infantrys 1", 201},
                                     {"Free Cities 1", 8}}));
    EXPECT_EQ(w.Heard(), (std::vector<std::string>{"summary of all units", "Friendly Armours 1"}));
    EXPECT_EQ(list.ListMode, kListCountsOfAll);
    EXPECT_EQ(g.Tick.StickyMode, -1);
    EXPECT_EQ(shown.calls, 1);

    // With nothing to count, the report says "Empty", closes the list and leaves sticky mode off.
    // The watch on this world resets the shared record, so the count of the first world had to be
    // checked above.
    ReportWorld empty({"#.#"});
    const Shown& none = Watch(empty.game);
    empty.game.MapCursor = {3, 1};
    ListUnitCountsByType(empty.game, 2, -1);
    EXPECT_EQ(empty.Heard(), (std::vector<std::string>{"Units by region", "Empty"}));
    EXPECT_EQ(none.closed, 1);
    EXPECT_EQ(empty.game.Tick.StickyMode, 0);
}

// PlayerStatus is indexed by player number, so the 1 in the second place belongs to player 1. In a
// remote game that player reads as Active and player 2, with 0, as Inactive.
std::string Summary(Game& g, int32_t secondsLeft = 59) {
    GameSummaryClock clock;
    clock.TurnSecondsLeft = secondsLeft;
    clock.PlayerStatus = {0, 1, 0, 0, 0, 0};
    return GameSummaryText(g, clock);
}

TEST(GameSummary, LocalGameOfTwo) {
    ReportWorld w({"#iA#"});
    Game& g = w.game;
    g.Players[1].DisplayName = "Ann";
    g.Players[2].IsComputer = -1;
    // 3599 seconds are 0 whole hours, and 59.98 minutes are rounded to 60; the minutes do not
    // carry over into the hours.
    g.PlayTime.PlayerTimePlayed[1] = 3599;
    g.GameWide.LandPercent = 20;
    EXPECT_EQ(Summary(g),
              "Time 5\r\n Time remaining this turn 59 seconds\r\nYou have been playing this game "
              "for 0 hours and 60 minutes.\r\n\r\nPlayer 1 Points:5 Ann Human,\r\nPlayer 2 "
              "Points:5 computer,\r\nLocal game, Skill Level 1 Map size 4 by 1 Type: land and "
              "water.\r\n");
    g.GameWide.LastPlayedText = "Monday at 9:00PM";
    // The land share picks the map's type: 20 percent reads "land and water", 80 percent reads
    // "land".
    g.GameWide.LandPercent = 80;
    g.Announcements.RemoteGame = -1;
    g.Players[2].IsComputer = 0;
    g.Players[2].DisplayName = "Bo";
    g.Players[1].GoalCell = {4, 1};
    // 125 seconds split into 2 minutes 5 seconds, whereas the 59 seconds above were given without
    // minutes.
    const std::string text = Summary(g, 125);
    EXPECT_NE(
        text.find(
            " Time remaining this turn 2 minutes 5 seconds\r\nLast played on Monday at 9:00PM\r\n"),
        std::string::npos);
    EXPECT_NE(text.find("Player 1 Points:5 Ann Active,\r\nPlayer 2 Points:5 Bo Inactive,\r\n"),
              std::string::npos);
    // The host's clock runs below zero while the period that ran out waits for the others.
    EXPECT_NE(Summary(g, -61).find(" Time remaining this turn 0 seconds\r\n"), std::string::npos);
    // The text is compared as it was built, so the double blank after "Location" is still in it.
    EXPECT_NE(text.find("You must reach Location  land at 4, 1 to win.\r\nRemote game, Speed 1 Map "
                        "size 4 by 1 Type: land.\r\n"),
              std::string::npos);
}

TEST(GameSummary, AlliancesHeadedByTheirFirstPlayer) {
    ReportWorld w({"#i#A#3#"});
    Game& g = w.game;
    w.world.AddUnit(test::kArmour, 3, 7, 1);
    g.PlayerCount = 3;
    // Each player has one bit: 1, 2 and 4 for players 1, 2 and 3. The mask 1 | 4 joins players 1
    // and 3, and both masks are set so that the alliance holds from either side. It is listed
    // once, with 5 + 5 = 10 points.
    g.Players[1].AllyMask = 1 | 4;
    g.Players[2].AllyMask = 2;
    g.Players[3].AllyMask = 4 | 1;
    const std::string text = Summary(g);
    EXPECT_NE(text.find("Official Allies: Player 1, Player 3. Points 10.\r\nOfficial Allies: "
                        "Player 2. Points 5.\r\n\r\nLocal game"),
              std::string::npos)
        << text;
    // On turn 4 the same alliance is listed without its points.
    g.TurnNumber = 4;
    EXPECT_NE(Summary(g).find("Official Allies: Player 1, Player 3\r\n"), std::string::npos);
    // With only their own bits left, no two players are allied and the whole section disappears.
    g.Players[1].AllyMask = 1;
    g.Players[3].AllyMask = 4;
    EXPECT_EQ(Summary(g).find("Official Allies"), std::string::npos);
    w.Clear();
    w.world.services.AnswerMsgBox(kAnswerOk, "Points:");
    SpeakGameSummary(g, {});
    EXPECT_EQ(w.world.services.asked.back().heading, "Game Summary");
}

// The box waits with the events running: the summary asked for again under it (the key
// seen twice, a key kept over a period's end and run by the timer) is not read a second
// time; once the box is closed the next request is answered.
TEST(GameSummary, ReadOnceWhileItsBoxIsOpen) {
    ReportWorld w({"1.", ".."});
    Game& g = w.game;
    auto& services = w.world.services;
    services.AnswerMsgBox(kAnswerOk, "Time ");
    // The request made from inside the open box must return without opening another, so the number
    // of boxes asked stays at 1. If the mark for an open box were not taken back on closing, the
    // last request would go unanswered.
    services.interrupt = [&g] { SpeakGameSummary(g, {}); };
    SpeakGameSummary(g, {});
    ASSERT_EQ(services.asked.size(), 1u);
    services.AnswerMsgBox(kAnswerOk, "Time ");
    SpeakGameSummary(g, {});
    EXPECT_EQ(services.asked.size(), 2u);
}

} // namespace
} // namespace vellumar
