// Every spoken line is joined once, on its way to speech: one blank between words, none
// before a closing comma, full stop or semicolon, none at the ends, no line opening with a
// comma. The game's sentences are built of pieces that carry their own blanks, and an empty
// piece (a unit without a name) used to be heard as a double blank or a stray mark.
#include <string>
#include <string_view>
#include <vector>

#include <gtest/gtest.h>

#include "audio/speech.h"
#include "audio/speech_text.h"
#include "combat/production.h"
#include "combat/production_fixture.h"
#include "dialogs/select_list.h"
#include "reports/report_world.h"
#include "reports/unit_list.h"
#include "reports/unit_list_state.h"
#include "reports/unit_reports.h"
#include "speech_fakes.h"
#include "support/recording_services.h"
#include "world/alerts.h"
#include "world/cell_occupants.h"

namespace vellumar::test {
namespace {

using Texts = std::vector<std::string>;

TEST(JoinSpokenWords, EmptyWordsAndStrayBlanksAreJoinedAway) {
    struct Case {
        const char* given;
        const char* heard;
    };
    const Case cases[] = {
        // Lines heard with an empty word inside them.
        {"Your Infantry  awakened  at 23, 21.", "Your Infantry awakened at 23, 21."},
        {"Enemy's Infantry  to the SouthWest.  ", "Enemy's Infantry to the SouthWest."},
        {"Your Infantry  is alerted   at 2, 3", "Your Infantry is alerted at 2, 3"},
        {"Would you like to build this unit with radar  capabilities?",
         "Would you like to build this unit with radar capabilities?"},
        {"Idle. in Location  sea", "Idle. in Location sea"},
        {"No production chosen for Your City ; it stays idle.",
         "No production chosen for Your City; it stays idle."},
        {"Your Fighter .", "Your Fighter."},
        {", Fuel 9", "Fuel 9"},
        {",, Fuel 9", "Fuel 9"},
        {"Your new Infantry  at 22, 17 within Your City Harbor",
         "Your new Infantry at 22, 17 within Your City Harbor"},
        {" Armour  at 10, 12 Idle", "Armour at 10, 12 Idle"},
        {"Player 3's Infantry  destroyed by Player 2's Infantry ",
         "Player 3's Infantry destroyed by Player 2's Infantry"},
        {"Path set to Location land, 2, 1 .", "Path set to Location land, 2, 1."},
        {"Too many wrong passwords.  Please wait 5 seconds",
         "Too many wrong passwords. Please wait 5 seconds"},
        // Words keep their form: numbers, ellipses, marks inside a word.
        {"Range 3.5, at 21, 9; done.", "Range 3.5, at 21, 9; done."},
        {"Please wait... ", "Please wait..."},
        {"Loading ...", "Loading ..."},
        {"Scale .5 of the map", "Scale .5 of the map"},
        {"Chat from Ann: hi ,there", "Chat from Ann: hi ,there"},
        {"Go!", "Go!"},
        // Each line of a text of several lines is joined by itself; the breaks stay.
        {"Reach Location  land to win. \r\n, Remote game\r\n", "Reach Location land to win.\r\n"
                                                               "Remote game\r\n"},
        {"one\n\n  two", "one\n\ntwo"},
        // A text of marks alone is a key's character: only trimmed.
        {",", ","},
        {" . ", "."},
        {";", ";"},
        {"...", "..."},
        {"", ""},
        {"   ", ""},
    };
    for (const Case& c : cases) {
        const std::string heard = JoinSpokenWords(c.given);
        EXPECT_EQ(heard, c.heard) << "given \"" << c.given << "\"";
        EXPECT_EQ(JoinSpokenWords(heard), heard) << "joined twice: \"" << c.given << "\"";
    }
}

// The speech object of a program with a fake screen reader and the message log shown.
struct SpeechJoinFixture : ::testing::Test {
    SpeechJoinFixture() {
        options.DisplayMode = 1;
        speech.TTSSetup(kScreenReaderSpeech);
    }
    const Texts& Engine() const { return engines.screenReader.spoken; }

    RecordingServices services;
    FakeEngines engines;
    GameOptions options;
    SpeechOutput speech{services, engines, options};
};

TEST_F(SpeechJoinFixture, HistoryLogAndEngineAllKeepTheJoinedLine) {
    speech.Say("***Your Infantry  awakened  at 23, 21.", 0);
    speech.Say(", Fuel 9", 0);

    EXPECT_EQ(Engine(), (Texts{"Your Infantry awakened at 23, 21.", "Fuel 9"}));
    EXPECT_EQ(speech.History.OldestFirst(), Texts{"Your Infantry awakened at 23, 21."});
    EXPECT_EQ(speech.Log.Text(), "*Your Infantry awakened at 23, 21.\r\nFuel 9\r\n");
    EXPECT_EQ(speech.LastSpokenText, "Fuel 9");

    speech.RepeatLastThingSpoken();
    EXPECT_EQ(Engine().back(), "Fuel 9");
}

TEST_F(SpeechJoinFixture, KeysAndMarksAreStillSpokenAsTheKeyTableSays) {
    speech.SpellWord("a ,.;/", 0);
    EXPECT_EQ(Engine(), (Texts{"a", "space", "comma", "period", "semi colan", "/"}));

    engines.screenReader.spoken.clear();
    for (const char* mark : {",", ".", ";", "..."})
        speech.Say(mark, 0);
    EXPECT_EQ(Engine(), (Texts{",", ".", ";", "..."}));

    speech.Say("Your Fighter .", 0);
    engines.screenReader.spoken.clear();
    speech.SpellLastThingSpoken();
    EXPECT_EQ(Engine().back(), "period");
    EXPECT_EQ(Engine().size(), 13u) << "Your Fighter. letter by letter, one space";
}

// The game's own routes, as the desktop speaks them: every text the game says goes to the
// speech object with its flags (the desktop's Say is the speech object's).
Texts HeardThroughSpeech(const RecordingServices& game) {
    RecordingServices services;
    FakeEngines engines;
    GameOptions options;
    SpeechOutput speech{services, engines, options};
    speech.TTSSetup(kScreenReaderSpeech);
    for (const SpokenText& line : game.spoken)
        speech.Say(line.text, line.flags);
    return engines.screenReader.spoken;
}

// True when some line the game said carries an empty word's traces, so that a route below
// really tests the joining and not an already tidy text.
bool SaidWithStrayBlanks(const RecordingServices& game) {
    constexpr std::string_view kAnnouncement = "***";
    for (const SpokenText& line : game.spoken) {
        std::string_view text = line.text;
        if (text.substr(0, kAnnouncement.size()) == kAnnouncement)
            text.remove_prefix(kAnnouncement.size());
        if (JoinSpokenWords(text) != text) return true;
    }
    return false;
}

TEST(SpokenRoutes, ANoticeAndTheLookAroundAfterIt) {
    TestWorld world{{
        "#i######",
        "########",
        "########",
    }};
    Game& game = world.game;
    game.TurnNumber = 3;
    const int16_t own = world.UnitAt(2, 3);
    world.AddUnit(kInfantry, 2, 3, 2);
    RebuildCellOccupants(game);

    ScanAfterMove(game, own, 0);
    ScanAfterMove(game, own, -1);

    ASSERT_TRUE(SaidWithStrayBlanks(world.services));
    EXPECT_EQ(HeardThroughSpeech(world.services),
              (Texts{"Your Infantry awakened at 2, 3.", "Border to the north.",
                     "Player 2's Infantry to the SouthEast.", "Your Infantry is alerted at 2, 3",
                     "Border to the north.", "Player 2's Infantry to the SouthEast."}));
}

TEST(SpokenRoutes, AProductionReportForACityWithoutAName) {
    TestWorld world{{
        "......",
        ".1##..",
        "......",
    }};
    AddProductionRules(world.game);
    world.game.Units.UnitName[1].clear();
    world.services.AnswerPickList("");

    ChooseProduction(world.game, 1, 1);

    ASSERT_TRUE(SaidWithStrayBlanks(world.services));
    EXPECT_EQ(HeardThroughSpeech(world.services).back(),
              "No production chosen for Your City; it stays idle.");
}

TEST(SpokenRoutes, TheUnitListsLineOfAUnitWithoutAName) {
    ReportWorld w{{"#####", "#####", "#####"}};
    Game& g = w.game;
    InstallSelectList(g);
    g.Options.UnitListFlags = 0;
    g.MapCursor = {1, 1};
    w.world.AddUnit(kArmour, 1, 4, 2);
    ShowUnitList(g, 100, 1, 1, kListCoordinates | kListStatusWord, -1, 1000);
    w.Clear();

    SetSelectListCurrent(g, 0);

    ASSERT_TRUE(SaidWithStrayBlanks(w.world.services));
    EXPECT_EQ(HeardThroughSpeech(w.world.services), (Texts{"Armour at 4, 2 Idle"}));
}

TEST(SpokenRoutes, TheStatusKeysOfAFighterInACityWithoutAName) {
    ReportWorld w{{"#1#"}};
    Game& g = w.game;
    g.Units.UnitName[1].clear();
    g.SelectedUnit = w.world.AddUnit(kFighter, 1, 2, 1);
    g.MapCursor = {2, 1};

    SpeakUnitStatus(g, kStatusMoves);
    SpeakUnitStatus(g, kStatusContents);

    ASSERT_TRUE(SaidWithStrayBlanks(w.world.services));
    EXPECT_EQ(HeardThroughSpeech(w.world.services),
              (Texts{"Moves left 8", "Fuel 20", "Within Your City"}));
}

} // namespace
} // namespace vellumar::test
