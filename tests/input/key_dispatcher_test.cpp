#include "input/key_dispatcher.h"

#include <gtest/gtest.h>

#include <map>

#include "app/program.h"
#include "combat/game_result.h"
#include "input/key_commands.h"
#include "input/key_names.h"
#include "input/keyboard_reset.h"
#include "support/ascii_map.h"
#include "world/unit_naming.h"

namespace vellumar {
namespace {

using test::TestWorld;

class Dispatcher : public testing::Test {
  protected:
    Dispatcher() {
        ReadStandardKeys(program.Keys,
                         "[Z] [1]\n[B] Bombard [66]\n[UP] [I] North [73-0-73]\n"
                         "[Control-PageUp] Back [2033-0-33]\n[TAB] Unit report [9]\n");
        game.Combat.GameInProgress = -1;
        game.Combat.GameKeysActive = -1;
        game.MapCursor = {3, 3};
        game.Options.NumericOptions[10] = kNamingGeneric; // no area-name questions
        program.Keyboard.Hooks.MenuRoutine = [this](std::string_view id, int16_t depth) {
            menus.push_back(std::string(id) + "@" + std::to_string(depth));
        };
    }
    void Press(int16_t keyCode, int16_t shift = 0) { DispatchKey(program, game, keyCode, shift); }
    std::vector<std::string> Spoken() const { return world.services.SpokenTexts(); }

    TestWorld world{{
        "#####",
        "#####",
        "#ai##",
        "#####",
        "#####",
    }};
    Game& game = world.game;
    Program program;
    std::vector<std::string> menus;
};

TEST_F(Dispatcher, BeforeAGameAnyKeyOpensTheMainMenuButCtrlKReachesTheCommands) {
    game.Combat.GameInProgress = 0;
    game.Combat.GameKeysActive = 0;
    Press(66);
    EXPECT_EQ(menus, std::vector<std::string>{"MENU//01@1"});
    Press(75, kControlBit);
    EXPECT_EQ(menus.size(), 1u);
    EXPECT_EQ(game.Combat.GameKeysActive, 0);
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{75, 2}));
    Press(75); // K switches the game keys on, and still opens the main menu before a game
    EXPECT_EQ(game.Combat.GameKeysActive, -1);
    EXPECT_EQ(menus.size(), 2u);
}

TEST_F(Dispatcher, TheVlrKeyLatchesAndTurnsOff) {
    world.services.knownSounds = {"vlr.wav"};
    game.Rules.General.Sound(SoundRole::VLRKeySound) = "vlr.wav";
    Press(90);
    EXPECT_EQ(program.Keyboard.VlrKeyLatch, -1);
    EXPECT_TRUE(world.services.SoundPlayed("vlr.wav"));
    Press(90);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Vlr Key off"});
    Press(90);
    Press(27);
    EXPECT_EQ(Spoken().back(), "VLR off");
    EXPECT_EQ(program.Keyboard.VlrKeyLatch, 0);
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{})); // nothing else ran
}

TEST_F(Dispatcher, TheLatchedVlrKeyAddsItsBitToTheNextKeystroke) {
    Press(90);
    int16_t key = 66, shift = 0;
    FormKeyDown(program, game, key, shift);
    EXPECT_EQ(shift, kVlrBit);
    EXPECT_EQ(program.Keyboard.VlrKeyLatch, 0);
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{66, 0})); // remembered before the bit
}

TEST_F(Dispatcher, ACommandValueInPlaceOfAKeyRunsLikeItsKeystroke) {
    int16_t key = 2033, shift = 0;
    FormKeyDown(program, game, key, shift);
    EXPECT_EQ(key, 33);
    EXPECT_EQ(shift, 2);
    EXPECT_EQ(program.Keyboard.LastKeyCode, 2033);
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{33, 2}));
}

TEST_F(Dispatcher, KeyReviewSpeaksOnlyTheBinding) {
    Press(112, kControlBit);
    Press(66);
    Press(67); // unbound: says nothing
    Press(112, kControlBit);
    EXPECT_EQ(Spoken(), (std::vector<std::string>{"Key Review", " Bombard ", "Key Review off"}));
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{112, kControlBit}));
    EXPECT_EQ(program.Keyboard.LastKeyCode, 112);
}

// Letting go of Control after Control-F1, or after a key described in key review, is no
// lone tap of Control: what the key said is not cut. A lone tap still silences speech.
TEST_F(Dispatcher, ControlLetGoAfterAKeyReviewKeyKeepsWhatItSaid) {
    int stops = 0;
    program.Keyboard.Hooks.StopSpeech = [&] { ++stops; };
    Press(17, kControlBit);
    Press(112, kControlBit);
    FormKeyUp(program, game, 17, 0);
    Press(17, kControlBit);
    Press(66, kControlBit);
    FormKeyUp(program, game, 17, 0);
    EXPECT_EQ(stops, 0);
    Press(66);
    Press(17, kControlBit);
    FormKeyUp(program, game, 17, 0);
    EXPECT_EQ(stops, 1);
}

// The window's own keys answer in a game, before one and while a period ends; letting go
// of Control after Control-F3 keeps its answer. A key map binding the keystroke keeps it.
TEST_F(Dispatcher, WindowKeysAnswerAndControlLetGoKeepsTheAnswer) {
    int stops = 0, help = 0, messageBox = 0;
    program.Keyboard.Hooks.StopSpeech = [&] { ++stops; };
    program.Keyboard.Hooks.ShowHelp = [&] { ++help; };
    program.Keyboard.Hooks.FocusMessageBox = [&] { ++messageBox; };
    Press(9); // the key before: Tab, without Control
    Press(17, kControlBit);
    Press(114, kControlBit);
    stops = 0; // the key presses themselves may cut speech, as the voice in use asks
    FormKeyUp(program, game, 114, kControlBit);
    FormKeyUp(program, game, 17, 0);
    EXPECT_EQ(messageBox, 1);
    EXPECT_EQ(stops, 0);
    Press(112);
    game.Combat.GameInProgress = 0;
    Press(112);
    Press(114, kControlBit);
    EXPECT_EQ(help, 2);
    EXPECT_EQ(messageBox, 2);
    EXPECT_TRUE(menus.empty());
    ReadStandardKeys(program.Keys, "[F1] Bombard [66]\n");
    game.Combat.GameInProgress = -1;
    Press(112);
    EXPECT_EQ(help, 2);
}

TEST_F(Dispatcher, ModifierKeysAloneAndWaitsStopEarly) {
    Press(16, 1);
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{16, 1}));
    program.Keyboard.KeyWaitActive = -1;
    Press(66);
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{16, 1}));
    EXPECT_EQ(program.Keyboard.LastKeyCode, 16);
}

TEST_F(Dispatcher, PausedGamesTakeOnlyPAndSemicolon) {
    program.Keyboard.GamePaused = -1;
    int16_t depth = 0;
    program.Keyboard.Hooks.SetMenuDepth = [&](int16_t d) { depth = d; };
    Press(66);
    EXPECT_EQ(Spoken(), std::vector<std::string>{
                            "Paused. Press P to continue. Press the semicolon to access the "
                            "Multi-user menus"});
    Press(80);
    Press(186);
    EXPECT_EQ(Spoken().size(), 2u); // P resumes the game and says "Unpaused"
    EXPECT_EQ(depth, 1);
}

TEST_F(Dispatcher, TheQuoteKeyAsksForACommandAndGoesOn) {
    program.Commands.LastTextCommand = "LIST";
    world.services.AnswerInputBox("MOVE 3", "Command?");
    Press(222);
    EXPECT_EQ(world.services.asked.at(0).text, "Command?");
    EXPECT_EQ(program.Commands.LastTextCommand, "MOVE 3");
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{222, 0})); // the dispatch went on
    EXPECT_TRUE(world.services.AllAnswersUsed());
}

// Lines bound by ASSIGN to a key all run when it is pressed, oldest first, and then the
// key does its own work: F5 still reports the unit after its lines.
TEST_F(Dispatcher, LinesBoundToAKeyRunAndThenTheKeyDoesItsOwnWork) {
    ReadStandardKeys(program.Keys, "[F5] Unit status, second form [116]\n");
    std::vector<int16_t> listedSides;
    size_t spokenBeforeLists = 0;
    game.Reports.HandOvers.ShowUnitList = [&](Game& g, int16_t, int16_t, int16_t, int16_t, int16_t,
                                              int16_t) {
        listedSides.push_back(g.Reports.List.ListSide);
        spokenBeforeLists = world.services.spoken.size();
    };
    world.services.AnswerInputBox("LIST ENEMY ASSIGN TO F5", "Command?");
    Press(222);
    world.services.AnswerInputBox("LIST FRIENDLY ASSIGN TO F5", "Command?");
    Press(222);
    ASSERT_EQ(program.Commands.TextCommandAliases.size(), 2u);
    EXPECT_TRUE(listedSides.empty());
    program.Keyboard.LastKeyPress = {};
    world.services.Clear();
    Press(116);
    EXPECT_EQ(listedSides, (std::vector<int16_t>{2, 1}));
    EXPECT_EQ(program.Keyboard.LastKeyPress, (Keystroke{116, 0})); // the key went on
    EXPECT_GT(world.services.spoken.size(), spokenBeforeLists) << "F5 reported after its lines";
    Press(116, kShiftBit); // another keystroke has no lines
    EXPECT_EQ(listedSides.size(), 2u);
}

TEST_F(Dispatcher, AltF4QuitsAndTheMapBuilderTakesItsKeys) {
    int quits = 0;
    std::vector<Keystroke> builder;
    program.Keyboard.Hooks.Quit = [&] { ++quits; };
    program.Keyboard.Hooks.MapBuilderKeydown = [&](int16_t k, int16_t s) {
        builder.push_back({k, s});
    };
    Press(115, kAltBit);
    EXPECT_EQ(quits, 1);
    game.MapBuilderActive = -1;
    Press(73);
    EXPECT_EQ(builder, (std::vector<Keystroke>{{73, 0}}));
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 3}));
}

// The player's moves are over and the game keys off until the next period opens: keys
// pressed meanwhile run, in order, once it has opened, without cutting what it has said.
// The player's moves may come to their end while the game is paused, which turns the game
// keys off: P still resumes the game, and other keys say how to go on.
TEST_F(Dispatcher, PResumesAPausedGameWhoseKeysWentOff) {
    program.Keyboard.GamePaused = -1;
    game.Combat.GameKeysActive = 0;
    Press(66);
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Game keys are off. Press K to turn them on."});
    Press(80);
    EXPECT_EQ(program.Keyboard.GamePaused, 0);
    EXPECT_EQ(Spoken().back(), "Unpaused");
}

// A game ended while its period was ending (a quit, a win) holds no key of what comes after
// it: a map opened in the builder, or the next game, gets every key at once.
TEST_F(Dispatcher, KeysAfterAGameEndedAsItsPeriodEndedAreAnswered) {
    game.Period.HandOvers.GameEnded = [this](Game&) { ForgetEndedGameKeys(program); };
    game.Tick.PeriodEnding = -1;
    game.Combat.GameKeysActive = 0;
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = -1;
    Press(38);
    ASSERT_EQ(program.Keyboard.HeldKeys.size(), 1u);
    program.Keyboard.GamePaused = -1;
    program.KeyCommands.PausedBy = "Ann";
    EndGameToMenu(game);
    EXPECT_EQ(program.Keyboard.GamePaused, 0);
    EXPECT_TRUE(program.KeyCommands.PausedBy.empty());
    EXPECT_TRUE(program.Keyboard.HeldKeys.empty());
    game.Combat.GameInProgress = -1; // a map opened in the builder
    game.Combat.GameKeysActive = -1;
    Press(38);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 4}));
    EXPECT_TRUE(program.Keyboard.HeldKeys.empty());
}

// Q and Escapes pressed together while the period ended: the Q's question, once up, was
// the Escapes' (it has had its answer); they are not run on the map after it, one line each.
TEST_F(Dispatcher, KeysHeldBehindAKeyThatPutAQuestionAreNotTheMaps) {
    int asked = 0;
    program.Keyboard.Hooks.QuestionsAsked = [&] { return asked; };
    program.Keyboard.Hooks.Quit = [&] { ++asked; };
    game.Combat.GameKeysActive = 0;
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = -1;
    Press(115, kAltBit);
    Press(38);                                           // the cursor moved, were they the map's
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = 0; // the next period opens
    game.Combat.GameKeysActive = -1;
    // Keys read after it opened, before the held keys ran, wait behind them.
    Press(38);
    Press(38);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 3}));
    RunHeldKeys(program, game);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 3}));
    EXPECT_TRUE(program.Keyboard.HeldKeys.empty());
    // Keys held behind a key that puts no question all run, in order.
    game.Combat.GameKeysActive = 0;
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = -1;
    Press(38);
    Press(38);
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = 0;
    game.Combat.GameKeysActive = -1;
    RunHeldKeys(program, game);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 5}));
}

TEST_F(Dispatcher, KeysPressedWhileThePeriodEndsRunWhenTheNextOneOpens) {
    int quits = 0, stops = 0;
    program.Keyboard.Hooks.Quit = [&] { ++quits; };
    program.Keyboard.Hooks.StopSpeech = [&] { ++stops; };
    game.Combat.GameKeysActive = 0;
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = -1;
    Press(38);
    Press(9); // no unit in focus: the cell report, which first stops the speech
    Press(115, kAltBit);
    RunHeldKeys(program, game); // the period has not ended yet
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 3}));
    EXPECT_EQ(quits, 0);
    game.Combat.TurnFinishedFlags[game.LocalPlayer] = 0; // the next period opens
    game.Combat.GameKeysActive = -1;
    world.services.Clear();
    RunHeldKeys(program, game);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 4}));
    EXPECT_EQ(quits, 1);
    EXPECT_FALSE(Spoken().empty()) << "the held Tab is answered";
    EXPECT_EQ(stops, 0) << "a held key does not cut the new period's speech";
    EXPECT_TRUE(program.Keyboard.Hooks.StopSpeech) << "keys pressed later still cut it";
    EXPECT_TRUE(program.Keyboard.HeldKeys.empty());
}

TEST_F(Dispatcher, GameKeysTurnedOffForAnotherReasonSayHowToTurnThemOn) {
    game.Combat.GameKeysActive = 0;
    Press(38);
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 3}));
    EXPECT_EQ(Spoken(), std::vector<std::string>{"Game keys are off. Press K to turn them on."});
    EXPECT_TRUE(program.Keyboard.HeldKeys.empty());
}

TEST_F(Dispatcher, TheKeySoundPlaysAndALockedGameIsExplainedButStillRuns) {
    world.services.knownSounds = {"key.wav"};
    game.Rules.General.Sound(SoundRole::KeySound) = "key.wav";
    game.Movement.MoveLock = -1;
    Press(38); // UP, bound to the cursor step north
    EXPECT_TRUE(world.services.SoundPlayed("key.wav"));
    const auto spoken = Spoken();
    ASSERT_GE(spoken.size(), 2u);
    EXPECT_EQ(spoken[0], "Please wait, the game is currently waiting to begin or to be unlocked.");
    EXPECT_EQ(spoken[1], "You can press Q to quit or Semicolon  for multi-player menu");
    EXPECT_EQ(game.MapCursor, (CellCoord{3, 4}));
}

TEST_F(Dispatcher, LeavingTheSelectedUnitDropsTheFocusAndStayingRecordsThePlace) {
    const int16_t infantry = world.UnitAt(3, 3);
    game.SelectedUnit = infantry;
    Press(66);
    EXPECT_EQ(program.Locations.Entries[0], (LocationEntry{infantry, 3, 3}));
    Press(73); // the cursor steps off the unit
    Press(66);
    EXPECT_EQ(game.SelectedUnit, 0);
    EXPECT_EQ(program.Keyboard.LastSelectedUnit, infantry);
}

TEST_F(Dispatcher, AUnitTypesListKeyListsThatType) {
    game.Rules.UnitTypes[test::kArmour].ListKeyStroke = 66;
    Press(66);
    EXPECT_EQ(game.Reports.List.ListUnitType, test::kArmour);
}

TEST_F(Dispatcher, DirectionKeysStepTheCursorAndTheEdgeBumps) {
    game.MapCursor = {5, 5};
    Press(79); // north-east from the corner: two bumps, the cursor stays
    EXPECT_EQ(game.MapCursor, (CellCoord{5, 5}));
    Press(77); // south-west
    EXPECT_EQ(game.MapCursor, (CellCoord{4, 4}));
    Press(8); // Backspace with an empty history: nothing
    EXPECT_EQ(game.MapCursor, (CellCoord{4, 4}));
}

// Every value of the routing table reaches the routine of its key family.
TEST(KeyRouting, EveryValueReachesItsFamily) {
    const std::map<KeyCommand, std::vector<std::pair<int, int>>> families = {
        {RunCursorBrowseKey,
         {{13, 13},
          {33, 36},
          {1033, 1036},
          {2033, 2036},
          {7065, 7065},
          {120, 123},
          {4079, 4079},
          {4075, 4075},
          {71, 71}}},
        {RunBombardKey, {{66, 66}}},
        {RunPathKey,
         {{70, 70}, {1070, 1070}, {2070, 2070}, {2080, 2080}, {2072, 2072}, {2084, 2084}}},
        {RunConfirmKey, {{84, 84}}},
        {RunCarrierKey, {{89, 89}}},
        {RunSearchNotesQuitKey, {{114, 114}, {2078, 2078}, {81, 81}}},
        {RunCancelDeferWakeKey,
         {{27, 27}, {2069, 2069}, {69, 69}, {1068, 1068}, {68, 68}, {87, 87}, {1087, 1087}}},
        {RunUnitListKey,
         {{4081, 4081}, {4080, 4080}, {2086, 2086}, {7086, 7086}, {2088, 2088}, {8, 8},
          {4118, 4119}, {2066, 2066}, {86, 86},     {4086, 4086}, {4120, 4121}, {46, 46},
          {4122, 4122}, {4087, 4087}, {4082, 4082}, {4076, 4076}, {5085, 5085}, {4078, 4078},
          {4077, 4077}, {4048, 4057}, {4085, 4085}, {5001, 5002}}},
        {RunFocusStepKey,
         {{1075, 1075}, {2075, 2075}, {2032, 2032}, {2085, 2085}, {2073, 2073}, {2079, 2079},
          {2076, 2076}, {2190, 2190}, {2188, 2188}, {2077, 2077}, {2074, 2074}, {9, 9},
          {1009, 1009}, {1074, 1074}, {1085, 1085}, {1073, 1073}, {1079, 1079}, {1076, 1076},
          {1077, 1077}, {1188, 1188}, {1190, 1190}, {75, 75},     {1032, 1032}, {77, 77},
          {74, 74},     {85, 85},     {73, 73},     {79, 79},     {76, 76},     {188, 188},
          {190, 190}}},
        {RunMemorySlotKey,
         {{48, 57},
          {1048, 1057},
          {2048, 2057},
          {3048, 3057},
          {192, 192},
          {1192, 1192},
          {2192, 2192},
          {3192, 3192}}},
        {RunInformationKey,
         {{65, 65},     {78, 78},     {1078, 1078}, {72, 72},     {7082, 7082}, {2067, 2067},
          {7115, 7115}, {7114, 7114}, {4071, 4071}, {88, 88},     {67, 67},     {186, 186},
          {4112, 4112}, {4113, 4113}, {1113, 1113}, {2113, 2113}, {3113, 3113}, {113, 113},
          {115, 119},   {2191, 2191}, {1191, 1191}, {83, 83},     {1083, 1083}, {2083, 2083},
          {82, 82},     {2082, 2082}, {3082, 3082}, {80, 80},     {1080, 1080}}},
    };
    int routed = 0;
    for (const auto& [command, ranges] : families) {
        for (const auto& [first, last] : ranges) {
            for (int value = first; value <= last; ++value) {
                EXPECT_EQ(RouteOf(static_cast<int16_t>(value)), command) << value;
                ++routed;
            }
        }
    }
    int inTable = 0;
    for (const KeyRoute& route : KeyRoutes())
        inTable += route.last - route.first + 1;
    EXPECT_EQ(routed, inTable); // nothing routed that the families do not name
    EXPECT_EQ(RouteOf(1), nullptr);
    EXPECT_EQ(RouteOf(8066), nullptr);
}

} // namespace
} // namespace vellumar
