// The end of a time period: refused while moves are locked, the autosave and what happens
// when it fails, the new period's steps in their order, the sound, the fixed
// installations, the restored focus and the notes of adjacent enemies.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include <unistd.h>

#include "combat/end_of_period.h"
#include "gamestate/game_files.h"
#include "movement/status_flags.h"
#include "support/ascii_map.h"
#include "world/regions.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

// Gives each test its own world and its own folder on disk. EndTurn gets its effects through
// hand-overs, so the fixture replaces those with recorders: calls holds the order of the steps,
// services holds what was spoken, asked and played, and the folder shows whether a file was really
// written. A test changes a few values of the game, calls EndTurn and compares these three.
class EndOfPeriodTest : public ::testing::Test {
  protected:
    EndOfPeriodTest() {
        BuildMapSectors(game);
        // Flags in the game are integers, with -1 for set and 0 for clear. Comparing one with 1 or
        // with true would fail.
        game.Players[2].IsComputer = -1;
        game.GameWide.GameName = "campaign";
        game.TurnNumber = 3;
        game.Units.Production[world.UnitAt(2, 2)] = kInfantry; // nothing to ask the player
        game.Rules.General.Sound(SoundRole::EndOfTurnSound) = "move.wav";
        // The process number and the test's name keep tests that run at the same time out of each
        // other's files. The folder is removed before it is made, because a run that broke off may
        // have left a saved game there, and a check that nothing was saved would then fail.
        root = fs::temp_directory_path() /
               ("vellumar_end_of_period_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(root);
        fs::create_directories(root / "SinglePlayer");
        fs::create_directories(root / "MultiPlayer");
        folders.Files.DataFolder = root;
        // The folder for network games sits inside Files, the one for single-player games beside
        // it. A test that wants a save to fail has to break the one its kind of game uses.
        folders.Files.MultiPlayerFolder = root / "MultiPlayer";
        folders.SinglePlayerFolder = root / "SinglePlayer";
        WatchSteps();
    }
    ~EndOfPeriodTest() override { fs::remove_all(root); }

    // The lambdas keep a pointer to the fixture, which works because the game that stores them is
    // a member of the same fixture. Hand-overs not named here stay as TestWorld left them; a test
    // that needs another one sets it itself.
    void WatchSteps() {
        EndOfPeriodHandOvers& h = game.Period.HandOvers;
        h.ResetKeyboardState = [this](Game&) { Log("keyboard"); };
        // The note carries the number 42 so that the log can show the very same note coming back:
        // RestoreSelectList then writes "restore list 42".
        h.NoteSelectList = [this](Game&) {
            Log("note list");
            return SelectListNote{true, 42};
        };
        h.RestoreSelectList = [this](Game&, const SelectListNote& note) {
            Log("restore list " + std::to_string(note.SavedItem));
        };
        h.StartFastTick = [this](Game&) { Log("fast tick"); };
        h.RedisplayScreen = [this](Game&) { Log("redisplay"); };
        h.SendEndOfTurn = [this](Game&) { Log("end of turn batch"); };
        h.SaveLocalNetworkGame = [this](Game&) { Log("local copy"); };
        ComputerPeriodHandOvers& c = game.Period.Computer.HandOvers;
        c.BuildPlayerAreaTable = [this](Game&, int16_t p) { Log("area " + std::to_string(p)); };
        c.MoveComputerUnits = [this](Game& g) {
            Log("drive");
            // Read at the moment the computer players move, since the value after EndTurn could
            // not tell whether the flags were cleared before or after the drive.
            finishedFlagsWhileDriving = g.Combat.TurnFinishedFlags[1];
        };
    }

    void Log(std::string what) { calls.push_back(std::move(what)); }
    // Compares whole entries, so "area" does not find "area 1", and "restore list" needs its
    // number.
    bool Called(const std::string& what) const {
        return std::find(calls.begin(), calls.end(), what) != calls.end();
    }
    // The name comes from GameWide.GameName, set to "campaign" by the constructor. A network game
    // ends in .sfm and lies in the other folder.
    fs::path SavedGame() const { return root / "SinglePlayer" / "campaign.sf"; }
    int CountSaid(const std::string& text) const {
        const auto texts = services.SpokenTexts();
        return static_cast<int>(std::count(texts.begin(), texts.end(), text));
    }

    // One row of land cells between two others. Player 1 has the city at 2, 2 and the infantry at
    // 4, 2; player 2 has the city at 6, 2 and the infantry at 8, 2. Coordinates start at 1 and x
    // comes first. The two infantry stand four cells apart, so no notes of adjacent enemies arise
    // here.
    TestWorld world{{
        "#########",
        "#1#i#2#I#",
        "#########",
    }};
    // These references are bound to parts of world, so world has to be declared above them:
    // members are initialised in the order of their declaration.
    Game& game = world.game;
    RecordingServices& services = world.services;
    fs::path root;
    AutosaveFolders folders;
    std::vector<std::string> calls;
    // Starts at 99, neither of the flag values, so that a drive that did not run cannot pass for
    // one that saw cleared flags.
    int16_t finishedFlagsWhileDriving = 99;
};

// The elapsed seconds and the finished flag get values that a period end would set to 0. Finding
// 17 and -1 afterwards shows that the refusal came before those steps.
TEST_F(EndOfPeriodTest, MoveLockRefusesWithoutTouchingThePeriod) {
    game.Movement.MoveLock = -1;
    game.Period.TurnSecondsElapsed = 17;
    game.Combat.TurnFinishedFlags[1] = -1;
    EndTurn(game, folders);

    EXPECT_EQ(services.SpokenTexts(), std::vector<std::string>{"move lock"});
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 17);
    EXPECT_FALSE(fs::exists(SavedGame()));
    EXPECT_TRUE(calls.empty());
    EXPECT_EQ(game.Combat.TurnFinishedFlags[1], -1);
    EXPECT_EQ(game.Period.Computer.ComputerPlanStale, -1); // the one step before the refusal
}

// Every value checked for a reset is first given something else, for example 120 elapsed seconds
// or unit 4 as the delayed one, so a step that was dropped shows up. The two history values work
// the other way round and must survive.
TEST_F(EndOfPeriodTest, APeriodRunsItsStepsInOrderAndSavesTheGame) {
    game.Combat.TurnFinishedFlags = {0, -1, -1, -1, -1, -1};
    game.Combat.DelayedUnit = 4;
    game.Combat.History.ReviewIndex = 3;
    game.Combat.History.Events[0].OwnUnit = 3;
    game.Tick.PeriodEnding = -1;
    game.Period.TurnSecondsElapsed = 120;
    game.Movement.ForcedPeriodEnd = -1;
    game.Tick.LastFocusUnit = 4;
    EndTurn(game, folders);

    // The whole list is compared, so an extra or repeated step fails as well as a missing one. The
    // select list is noted before the computer players move and restored after them. An area table
    // is built for both players, although only player 2 is a computer.
    const std::vector<std::string> expected = {"keyboard",        "note list", "area 1",
                                               "area 2",          "drive",     "fast tick",
                                               "restore list 42", "redisplay"};
    EXPECT_EQ(calls, expected);
    EXPECT_TRUE(fs::exists(SavedGame()));
    EXPECT_EQ(CountSaid("***Time 3"), 1);
    EXPECT_EQ(finishedFlagsWhileDriving, 0); // cleared before the computer players move
    EXPECT_EQ(game.Combat.DelayedUnit, 0);
    // The combat history is emptied only by a load; the time-up flag that moves read and
    // the last cued unit are cleared.
    EXPECT_EQ(game.Combat.History.Events[0].OwnUnit, 3);
    EXPECT_EQ(game.Combat.History.ReviewIndex, 3);
    EXPECT_EQ(game.Movement.ForcedPeriodEnd, 0);
    EXPECT_EQ(game.Tick.LastFocusUnit, 0);
    EXPECT_EQ(game.Combat.GameInProgress, -1);
    EXPECT_EQ(game.Tick.PeriodEnding, 0);
    EXPECT_EQ(game.Period.TurnSecondsElapsed, 0);
    EXPECT_EQ(game.GameWide.HasComputerPlayers, -1); // recomputed from the players
    EXPECT_EQ(game.Queue.MoveQueueCount, -1);
    EXPECT_EQ(game.Computer.ComputerFreeTurns, 1);
    EXPECT_FALSE(Called("end of turn batch")); // not a network game
}

TEST_F(EndOfPeriodTest, TheEndOfPeriodLoopStartsOnceAndIsOnlyRaisedLater) {
    EndTurn(game, folders);
    // Must be fatal, because the next lines read the first entry.
    ASSERT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(services.sounds[0].name, "move.wav");
    EXPECT_EQ(services.sounds[0].volume, kEndOfPeriodVolume);
    EXPECT_EQ(services.sounds[0].flags, kLoopSound);
    const SoundId loop = game.Period.EndOfPeriodSoundId;
    EXPECT_NE(loop, 0);

    // The second period end has to keep the sound's id and bring the volume back from -5000 to
    // kEndOfPeriodVolume. Starting the sound again would leave a second loop running under an id
    // that nothing holds.
    game.Period.EndOfPeriodVolume = -5000; // faded by the fast tick meanwhile
    EndTurn(game, folders);
    EXPECT_EQ(services.sounds.size(), 1u);
    EXPECT_EQ(game.Period.EndOfPeriodSoundId, loop);
    EXPECT_EQ(game.Period.EndOfPeriodVolume, kEndOfPeriodVolume);
}

// A failed save puts up two messages, first the saver's own and then the one of the period end,
// before a name is asked for. The answers are queued in that order ahead of EndTurn, which is why
// asked[1] is the one that carries kSaveErrorHeading.
TEST_F(EndOfPeriodTest, AFailedSaveAsksForANameAndSaysWhenNothingWasSaved) {
    folders.SinglePlayerFolder = root / "missing"; // no such folder: the write fails
    const fs::path elsewhere = root / "elsewhere.sf";

    // A typed name that works: saved there, and the period goes on.
    services.AnswerMsgBox(kAnswerOk, "Error saving file"); // the saver's own message
    services.AnswerMsgBox(kAnswerOk, std::string(kSaveErrorText));
    services.AnswerInputBox(elsewhere.string(), std::string(kSaveNamePrompt));
    EndTurn(game, folders);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_TRUE(fs::exists(elsewhere));
    EXPECT_EQ(CountSaid(std::string(kNotSavedText)), 0);
    ASSERT_FALSE(services.asked.empty());
    EXPECT_EQ(services.asked[1].heading, kSaveErrorHeading);
    EXPECT_TRUE(Called("drive"));

    // No name given: the player is told the game was not saved; the period still goes on.
    services.Clear();
    // Without this the "drive" of the first half would satisfy the last check, whatever the second
    // period did. The save folder is still the missing one, so the save fails again.
    calls.clear();
    services.AnswerMsgBox(kAnswerOk, "Error saving file");
    services.AnswerMsgBox(kAnswerOk, std::string(kSaveErrorText));
    services.AnswerInputBox("", std::string(kSaveNamePrompt));
    EndTurn(game, folders);
    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(CountSaid(std::string(kNotSavedText)), 1);
    EXPECT_TRUE(Called("drive"));
}

// No answer for an input box is queued: the host is not asked for another name. One failed attempt
// gives the two messages, the player hears that nothing was saved, and the batch still goes out to
// the other players.
TEST_F(EndOfPeriodTest, TheHostsFailingTurnFileEndsWithNotSavedInsteadOfLooping) {
    game.Announcements.RemoteGame = -1;
    folders.Files.MultiPlayerFolder = root / "missing";
    services.AnswerMsgBox(kAnswerOk); // the saver's own message
    services.AnswerMsgBox(kAnswerOk, std::string(kSaveErrorText));
    EndTurn(game, folders);

    EXPECT_TRUE(services.AllAnswersUsed());
    EXPECT_EQ(CountSaid(std::string(kNotSavedText)), 1);
    EXPECT_TRUE(Called("end of turn batch"));
}

// GameStarting makes the difference between the two calls. The first period end skips the file and
// the batch and clears the flag, so the second, with nothing else changed, does both.
TEST_F(EndOfPeriodTest, ANetworkGamesFirstPeriodWritesAndSendsNothingTheNextDoesBoth) {
    game.Announcements.RemoteGame = -1;
    game.Period.GameStarting = -1;
    EndTurn(game, folders);
    EXPECT_FALSE(fs::exists(root / "MultiPlayer" / "campaign.sfm"));
    EXPECT_FALSE(Called("end of turn batch"));
    EXPECT_EQ(game.Period.GameStarting, 0);

    EndTurn(game, folders);
    EXPECT_TRUE(fs::exists(root / "MultiPlayer" / "campaign.sfm"));
    EXPECT_TRUE(Called("end of turn batch"));
}

// A restart (a player back, a game hosted again) takes up the period the game was left in:
// nothing is produced and no computer player moves again on the host, whose game the others
// received as it stood.
TEST_F(EndOfPeriodTest, ARestartTakesUpItsPeriodWithoutProducingOrMovingAgain) {
    game.Announcements.RemoteGame = -1;
    const int16_t city = world.UnitAt(2, 2);
    // The progress goes from 1 to 1 to 2: the restarted period leaves it alone and the next one
    // adds a step. The city already has infantry as its product from the fixture, so only the
    // progress can change.
    game.Units.ProductionProgress[city] = 1;
    game.Period.GameStarting = -1;
    EndTurn(game, folders);
    EXPECT_EQ(game.Units.ProductionProgress[city], 1);
    EXPECT_FALSE(Called("drive"));

    EndTurn(game, folders);
    EXPECT_EQ(game.Units.ProductionProgress[city], 2);
    EXPECT_TRUE(Called("drive"));
}

TEST_F(EndOfPeriodTest, AnotherNetworkPlayerKeepsHisLocalCopyAndRunsOnlyHisOwnProduction) {
    game.Announcements.RemoteGame = -1;
    game.LocalPlayer = 2;
    // The fixture made player 2 a computer; here he is the person at this machine. His city at 6,
    // 2 therefore needs a product, as player 1's got one in the fixture, or the period would have
    // something to ask him.
    game.Players[2].IsComputer = 0;
    game.Units.Production[world.UnitAt(6, 2)] = kInfantry;
    EndTurn(game, folders);
    EXPECT_TRUE(Called("local copy"));
    EXPECT_FALSE(Called("drive")); // the computer players move on the host only
    EXPECT_FALSE(fs::exists(root / "MultiPlayer" / "campaign.sfm"));
}

// The order is save, then menu, and the period stops there: neither the select list is noted nor
// do the computer players move, so the saved game is the state before the new period's steps.
TEST_F(EndOfPeriodTest, QuitAtPeriodEndSavesThenReturnsToTheMenu) {
    game.Combat.QuitAtPeriodEnd = -1;
    EndTurn(game, folders);
    EXPECT_TRUE(fs::exists(SavedGame()));
    EXPECT_EQ(services.menusOpened, std::vector<std::string>{"MENU//SI"});
    EXPECT_FALSE(Called("drive"));
    EXPECT_FALSE(Called("note list"));
}

TEST_F(EndOfPeriodTest, FixedInstallationsAreSeenOnChartedCellsAndForgottenElsewhere) {
    const int16_t city = world.UnitAt(2, 2);
    const int16_t unit = world.UnitAt(4, 2);
    // Player 2 is given an old sighting of player 1's city, at time 1, on a cell he is about to
    // have uncharted. It has to be wiped. Player 1 has the cell charted and must get the city's
    // place with the current time, 3.
    game.Units.SetLastSeen(city, 2, {2, 2});
    game.Units.LastSeenTime[city][2] = 1;
    game.Units.Status[unit] = NewUnit;
    // As the period's start left them, before anybody's sightings run.
    CellCoord seenBy1, seenBy2;
    // Start at -1 because a forgotten sighting has time 0; a hand-over that did not run would
    // otherwise look like a correct result for player 2.
    int16_t timeBy1 = -1, timeBy2 = -1;
    game.Map.At(2, 2).Charted[1] = -1;
    game.Map.At(2, 2).Charted[2] = 0;
    // This hand-over is used as a window into the middle of the period: it runs after the
    // installations are entered and before sightings can write over them. Moving its call within
    // EndTurn would change what this test sees.
    game.Period.HandOvers.ClearUnitListAnchor = [&](Game& g) {
        seenBy1 = g.Units.LastSeenAt[city][1];
        seenBy2 = g.Units.LastSeenAt[city][2];
        timeBy1 = g.Units.LastSeenTime[city][1];
        timeBy2 = g.Units.LastSeenTime[city][2];
    };
    EndTurn(game, folders);

    EXPECT_EQ(seenBy1, (CellCoord{2, 2}));
    EXPECT_EQ(timeBy1, 3);
    EXPECT_EQ(seenBy2, (CellCoord{}));
    EXPECT_EQ(timeBy2, 0);
    EXPECT_FALSE(HasStatus(game.Units.Status[unit], NewUnit));
}

TEST_F(EndOfPeriodTest, WithoutAutoMoveTheFocusOfTheTimeOutComesBack) {
    const int16_t own = world.UnitAt(4, 2);
    const int16_t enemy = world.UnitAt(8, 2);
    struct Case {
        int16_t unit;
        int16_t selected;
    };
    // The cursor comes back in each case, but the selection only for a unit of the player's own.
    // An enemy's unit gives 0, and so does 999, which stands for a number with no unit of the
    // player behind it.
    for (const Case c : {Case{own, own}, Case{enemy, 0}, Case{999, 0}}) {
        SCOPED_TRACE(c.unit);
        game.Movement.AutoMove = 0;
        game.Period.TimeUpSelectedUnit = c.unit;
        game.Period.TimeUpCursor = {5, 1};
        EndTurn(game, folders);
        EXPECT_EQ(game.MapCursor, (CellCoord{5, 1}));
        EXPECT_EQ(game.SelectedUnit, c.selected);
    }
    // With automatic movement on, the period end asks for a movement tick instead, so the request
    // is cleared first to see it raised.
    game.Movement.AutoMove = -1;
    game.Movement.MovementTickRequested = 0;
    EndTurn(game, folders);
    EXPECT_EQ(game.Movement.MovementTickRequested, -1);
}

TEST_F(EndOfPeriodTest, EnemiesNextToOwnUnitsAreNotedNotSpoken) {
    TestWorld w({
        "#I#",
        "#i#",
        "##A",
    });
    Game& g = w.game;
    w.game.Period.HandOvers = {};
    const int16_t own = w.UnitAt(2, 2);
    const int16_t enemy = w.UnitAt(2, 3);
    const int16_t ally = w.UnitAt(3, 1);
    g.Units.Owner[ally] = 3;
    g.Players[1].AllyMask = 4; // player 1 counts player 3 as an ally, not player 2
    g.PlayerCount = 3;
    g.GameWide.GameName = "notes";
    // The game named "notes" is saved in the fixture's folder too, so the fixture's destructor
    // removes it.
    AutosaveFolders f = folders;
    EndTurn(g, f);

    ASSERT_EQ(g.Combat.History.ReviewIndex, 1);
    const CombatEvent& note = g.Combat.History.Events[0];
    EXPECT_EQ(note.OwnUnit, own);
    EXPECT_EQ(note.OtherUnit, enemy);
    EXPECT_EQ(note.Cell, (CellCoord{2, 3}));
    // rfind with start 0 can match only at the very beginning, so this asks whether the text
    // starts with those words.
    EXPECT_EQ(note.Text.rfind("Note that ", 0), 0u);
    EXPECT_NE(note.Text.find(" at 2, 3 is adjacent to "), std::string::npos) << note.Text;
    EXPECT_EQ(note.Text.back(), '.');
    for (const SpokenText& s : w.services.spoken)
        EXPECT_EQ(s.text.find("Note that"), std::string::npos);

    // Not during the initial placement, and never beyond twenty.
    g.GameWide.PlacementPhase = -1;
    // The enemy still stands next to the unit, and the history is not emptied between periods. An
    // index that stays at 1 therefore means that nothing was added.
    EndTurn(g, f);
    EXPECT_EQ(g.Combat.History.ReviewIndex, 1);
    g.GameWide.PlacementPhase = 0;
    // These stand at 1, 2, which touches the enemy at 2, 3 across a corner. Together with the
    // first unit that makes 26 own units beside an enemy, more than the history has room for.
    for (int16_t i = 0; i < 25; ++i)
        w.AddUnit(kInfantry, 1, 1, 2);
    EndTurn(g, f);
    EXPECT_EQ(g.Combat.History.ReviewIndex, kCombatEventSlots);
}

TEST_F(EndOfPeriodTest, APeriodEndAskedForWhileOneRunsIsNotStartedInside) {
    int reentries = 0;
    // The inner call has to return before it reaches the redisplay; otherwise this lambda would
    // call itself without end. The count of 1 shows that it did. EndTurnRunning must be back at 0
    // afterwards, or no later period could end.
    game.Period.HandOvers.RedisplayScreen = [&](Game& g) {
        ++reentries;
        EndTurn(g, folders); // a timer tick inside a wait
    };
    EndTurn(game, folders);
    EXPECT_EQ(reentries, 1);
    EXPECT_EQ(CountSaid("***Time 3"), 1);
    EXPECT_EQ(game.Period.EndTurnRunning, 0);
}

} // namespace
} // namespace vellumar::test

namespace vellumar::test {
namespace {

// Periods of a game between computer players on a small map of two land masses and free
// cities, from a seed. Until the unit driver moves them the units stay where production
// puts them; every period must still leave a consistent table and a saved game that
// loads and saves again to the same bytes.
class ComputerGamePeriods {
  public:
    // The map is 20 cells wide and 5 high. The digits 2, 3 and 4 are the cities of the computer
    // players, the three zeros are free ones, and player 1 has none.
    explicit ComputerGamePeriods(uint32_t seed, const fs::path& root)
        : world(
              {
                  "##########..........",
                  "#4#######0..####3###",
                  "##########..########",
                  "......#0#...#######2",
                  "............#####0##",
              },
              seed),
          root_(root) {
        Game& g = world.game;
        BuildMapSectors(g);
        NumberMapAreas(g, 0); // as a new game numbers them (a load works them out again)
        // Player 1 watches: the three computer players play.
        g.PlayerCount = 4;
        g.GameWide.MaxPlayers = 4;
        g.Places.SavedPlaceCount = 10; // the digit keys' places a game starts with
        for (int16_t p = 2; p <= 4; ++p)
            g.Players[p].IsComputer = -1;
        g.GameWide.HasComputerPlayers = -1;
        g.GameWide.GameName = "duel";
        g.Production.HandOvers.ChooseCityProduction = [](Game& game, int16_t producer) {
            game.Units.Production[producer] = kInfantry; // until the computer chooses
        };
        folders.Files.DataFolder = root_;
        folders.Files.MultiPlayerFolder = root_;
        folders.SinglePlayerFolder = root_;
    }

    // One period; the checks a whole game makes after each.
    void Period() {
        Game& g = world.game;
        // EndTurn announces the number it finds, as "***Time 3" for 3 in the tests above, so the
        // caller has to advance it first.
        ++g.TurnNumber;
        EndTurn(g, folders);
        CheckUnits();
        CheckSaveLoadSave();
    }

    // A fatal check can't be used in a function that returns a value, so the result of the read is
    // not tested here; CheckSaveLoadSave rejects empty bytes instead.
    std::string SavedBytes() const {
        std::string bytes;
        ReadWholeFile(root_ / "duel.sf", bytes);
        return bytes;
    }

    TestWorld world;
    AutosaveFolders folders;

  private:
    void CheckUnits() {
        const Game& g = world.game;
        const UnitTable& units = g.Units;
        // Fatal, since the loops below look units up through the same table. A fatal failure
        // leaves only this function: Period still goes on to the save check, and the test's loop
        // stops before the next period.
        ASSERT_TRUE(units.CellIndexConsistent());
        ASSERT_TRUE(units.SeenIndexConsistent());
        for (int16_t u = 1; u <= units.UnitCount; ++u) {
            // A slot whose type is 0 or less holds no unit; a removed unit keeps its number with
            // type 0.
            if (units.UnitType[u] <= 0) continue;
            const CellCoord at = units.Position[u];
            ASSERT_TRUE(g.Map.OnMap(at.x, at.y)) << "unit " << u;
            const UnitTypeDefinition& type = g.TypeOf(u);
            // Applies to units that move by land alone. One that can also go by sea or air may
            // stand on water.
            if (type.ByLand != 0 && type.BySea == 0 && type.ByAir == 0) {
                EXPECT_NE(g.Map.At(at).Land, 0) << "land unit " << u << " at sea";
            }
            // 0 means not carried. The slot is checked before it is used as an index; then the
            // carrier must exist and share its cell with the unit it carries.
            const int16_t carrier = units.Carrier[u];
            if (carrier != 0) {
                ASSERT_TRUE(units.IsValidSlot(carrier));
                EXPECT_GT(units.UnitType[carrier], 0);
                EXPECT_EQ(units.Position[carrier], at) << "carried unit " << u;
            }
        }
        // The same relation seen from the map: the unit a cell names as its top one must itself
        // say that it stands there.
        for (int16_t x = 1; x <= g.Map.Width(); ++x) {
            for (int16_t y = 1; y <= g.Map.Height(); ++y) {
                const int16_t top = g.Map.At(x, y).TopUnit;
                if (top == 0) continue;
                ASSERT_TRUE(units.IsValidSlot(top));
                EXPECT_EQ(units.Position[top], (CellCoord{x, y})) << "top unit " << top;
            }
        }
    }

    void CheckSaveLoadSave() {
        const std::string saved = SavedBytes();
        ASSERT_FALSE(saved.empty());
        // A world of a single cell has nothing in common with the saved game, so whatever the
        // second file contains must have come through the load.
        TestWorld copy({"."});
        std::string path = (root_ / "duel.sf").string();
        int16_t flags = 0;
        ASSERT_EQ(LoadGameFile(copy.game, folders.Files, path, flags), 0);
        std::string again = (root_ / "again.sf").string();
        ASSERT_EQ(SaveGameFile(copy.game, folders.Files, again), 0);
        std::string bytes;
        ASSERT_TRUE(ReadWholeFile(again, bytes));
        // With both ends given, files of different length can be compared. If one is the beginning
        // of the other, the position reported is the length of the shorter.
        const auto differs = std::mismatch(bytes.begin(), bytes.end(), saved.begin(), saved.end());
        // Compared inside EXPECT_TRUE so that a failure prints the sizes and the position rather
        // than two whole files.
        EXPECT_TRUE(bytes == saved)
            << "period " << world.game.TurnNumber << ": " << bytes.size() << " bytes against "
            << saved.size() << ", first difference at " << (differs.first - bytes.begin());
    }

    fs::path root_;
};

TEST(ComputerGame, PeriodsStayConsistentAndTheSameSeedGivesTheSameGame) {
    const fs::path root =
        fs::temp_directory_path() / ("vellumar_computer_game_" + std::to_string(::getpid()));
    std::string finals[2];
    for (int run = 0; run < 2; ++run) {
        // The second run starts from an empty folder, so it cannot pick up the first run's file
        // and match it by accident.
        fs::remove_all(root);
        fs::create_directories(root);
        ComputerGamePeriods game(7, root);
        for (int period = 1; period <= 12 && !::testing::Test::HasFatalFailure(); ++period)
            game.Period();
        // Cities take slots in the unit table as well, so the table must be larger than the number
        // of cities before production has shown any effect.
        EXPECT_GT(game.world.game.Units.UnitCount, game.world.game.Units.CityCount)
            << "production made units";
        finals[run] = game.SavedBytes();
    }
    EXPECT_TRUE(finals[0] == finals[1]);
    fs::remove_all(root);
}

} // namespace
} // namespace vellumar::test
