// The options screen on the select list: filled from the database's lines, read back,
// applied and saved when it closes; and the sound review's lines and cues.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/options_file.h"
#include "app/options_list.h"
#include "app/options_screen.h"
#include "app/sound_review.h"
#include "dialogs/select_list.h"
#include "support/temp_folder.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

namespace fs = std::filesystem;

// Each entry is a label, the id of a setting and the kind that decides its texts and steps. The
// tests address rows by their position here, so a new line belongs at the end.
std::vector<OptionLine> Lines() {
    return {{"Speech: ", 65, 5},           {"Display: ", 69, 10},
            {"Music volume: ", 59, 9},     {"Naming method for a reset: ", 24, 2},
            {"Reset naming: ", 26, 1},     {"Enemy cue: ", 57, 1},
            {"SAPI rate: ", 67, 4},        {"Unknown: ", 99, 1},
            {"Forget the folder: ", 46, 1}};
}

// The host's callbacks and the list's sound hooks write into one log, calls, so a test can check
// both which effects happened and in what order. A test that cares about closing alone must clear
// the log after opening.
class OptionsListTest : public ::testing::Test {
  protected:
    OptionsListTest() {
        folder = test::TestTempFolder("vellumar-options-list-test");
        fs::remove_all(folder);
        fs::create_directories(folder);
        host.DataFolder = folder;
        host.HideMenuList = [this] { calls.push_back("hide menu"); };
        host.ShowMenuList = [this] { calls.push_back("show menu"); };
        host.TTSSetup = [this](int16_t engine) {
            calls.push_back("speech " + std::to_string(engine));
        };
        // Just the rate is logged, enough to notice that the voice was set up. The tests that
        // compare the whole log expect no such entry.
        host.SetSapiValues = [this](int16_t, int16_t rate, int16_t, int16_t, int16_t) {
            calls.push_back("voice rate " + std::to_string(rate));
        };
        host.ApplyDisplayMode = [this](int16_t mode) {
            calls.push_back("display " + std::to_string(mode));
        };
        host.ShowVisualMap = [this] { calls.push_back("show map"); };
        // These two hooks belong to the list model and not to the host, so they are set on the
        // game's own list.
        SelectListOf(game()).StopListSound = [this] { calls.push_back("stop list sound"); };
        SelectListOf(game()).StartListSound = [this] { calls.push_back("start list sound"); };
    }
    ~OptionsListTest() override { fs::remove_all(folder); }

    Game& game() { return world.game; }
    SelectListModel& list() { return SelectListOf(game()); }
    // Puts the value straight into the row, past the stepping rules, and leaves the row's text as
    // it was; closing the list takes its values from ItemData.
    void SetValue(size_t line, int32_t value) { list().Rows[line].ItemData = value; }

    test::TestWorld world{{"."}};
    fs::path folder;
    OptionsListHost host;
    std::vector<std::string> calls;
};

TEST_F(OptionsListTest, OpensWithEveryLineAndItsValueAndSpeaksTheFirst) {
    game().Options.SpeechSystem = 2; // shown, and kept, as the voice
    game().Options.MusicVolume = 40;
    ShowOptionsList(game(), Lines(), host);

    EXPECT_EQ(calls.front(), "hide menu");
    EXPECT_EQ(list().ListMode, kListOptions);
    EXPECT_TRUE(list().IsOpen());
    ASSERT_EQ(list().Rows.size(), Lines().size());
    EXPECT_EQ(list().Rows[0].Text, "Speech: eSpeak NG voice");
    // The setting was 2, but making the text for the voice turns the value into 3, so the row
    // holds the number that will be saved.
    EXPECT_EQ(list().Rows[0].ItemData, 3);
    EXPECT_EQ(list().Rows[2].Text, "Music volume: 40");
    // An id without a setting still gets a row. Its kind is the yes/no one, where -1 shows as true
    // and other values as False.
    EXPECT_EQ(list().Rows[7].Text, "Unknown: False");
    EXPECT_EQ(list().Current, 0);
    const std::vector<std::string> said = world.services.SpokenTexts();
    ASSERT_GE(said.size(), 2u);
    // The title has to come before the line, or the player would hear a setting without knowing
    // which screen opened.
    EXPECT_EQ(said[0], kOptionsTitle);
    EXPECT_EQ(said[1], "Speech: eSpeak NG voice");
}

TEST_F(OptionsListTest, ClosingReadsBackAppliesAndSavesTheFile) {
    ShowOptionsList(game(), Lines(), host);
    // Drops what opening logged, such as "hide menu", so that the comparison below covers closing
    // alone.
    calls.clear();
    SetValue(0, 4); // "No Speech" past the voice: the screen reader
    SetValue(1, 2); // Braille
    SetValue(2, 0);
    SetValue(3, 4); // numbered units
    // -1 means true. With this line on, the method chosen one row above is also carried into the
    // existing type counters, and the player is told so.
    SetValue(4, -1);
    SetValue(5, 0);
    SetValue(7, -1); // an id the settings do not hold
    SetValue(8, -1); // an action, never a value
    // Set after opening, so that the 1 read back from the row is a change from 3 and speech has to
    // be set up again. A fresh GameOptions already has 1.
    game().Options.SpeechSystem = 3;
    // Differs from the chosen 4, so the check below can tell that the counter was really
    // overwritten.
    game().TypeCounters[3].NamingMethod = 1;

    CloseOptionsList(game(), Lines(), host);

    const GameOptions& o = game().Options;
    EXPECT_EQ(o.SpeechSystem, 1);
    EXPECT_EQ(o.DisplayMode, 2);
    EXPECT_EQ(o.MusicVolume, 0);
    EXPECT_EQ(o.UnitNamingMethod(), 4);
    EXPECT_EQ(game().TypeCounters[3].NamingMethod, 4);
    EXPECT_TRUE(world.services.WasSaid(std::string(kNamingResetText)));
    EXPECT_EQ(o.EnemyCueOn, 0);
    EXPECT_FALSE(list().IsOpen());
    EXPECT_TRUE(list().Rows.empty());
    // The settings take effect first, then the list's sound stops, and the map and the menu come
    // back last.
    EXPECT_EQ(calls, (std::vector<std::string>{"speech 1", "display 2", "stop list sound",
                                               "show map", "show menu"}));

    // The file holds what the screen showed: read back, it gives the same settings.
    std::ifstream in(folder / kOptionsFileName, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    GameOptions read;
    ASSERT_EQ(UnpackOptions(bytes, read), OptionsRead::Read);
    // Compares packed bytes, so the settings in memory and those in the file must agree after the
    // special values, such as speech 4, have been converted.
    EXPECT_EQ(PackOptions(read), PackOptions(o));
}

TEST_F(OptionsListTest, UnchangedSpeechAndVoiceAreNotSetUpAgain) {
    game().Options.SpeechSystem = 3;
    ShowOptionsList(game(), Lines(), host);
    calls.clear();
    CloseOptionsList(game(), Lines(), host);
    // The display mode is applied even though it did not change; speech and voice are skipped
    // because setting them up again would bring nothing new.
    EXPECT_EQ(calls,
              (std::vector<std::string>{"display 0", "stop list sound", "show map", "show menu"}));
    EXPECT_FALSE(world.services.WasSaid(std::string(kNamingResetText)));
}

TEST_F(OptionsListTest, AFileThatCannotBeWrittenIsSaidAndTheSettingsStay) {
    // Neither folder exists, so the file cannot be created there. The path is set before opening
    // because the host is handed over by then.
    host.DataFolder = folder / "missing" / "deeper";
    ShowOptionsList(game(), Lines(), host);
    SetValue(5, 0);
    CloseOptionsList(game(), Lines(), host);
    EXPECT_TRUE(world.services.WasSaid(std::string(kOptionsNotSavedText)));
    // The failed save does not undo the change: it holds for the running game, and the player has
    // been warned that it was not stored.
    EXPECT_EQ(game().Options.EnemyCueOn, 0);
    EXPECT_FALSE(fs::exists(host.DataFolder / kOptionsFileName));
}

TEST(SoundReview, TwelveLinesNamingTheRuleSetsCity) {
    test::TestWorld world({"."});
    // A name other than the usual one shows that the lines are put together from the rule set and
    // are not fixed texts.
    world.game.Rules.General.CityName = "fortress";
    SoundReview(world.game);
    const SelectListModel& list = SelectListOf(world.game);
    EXPECT_EQ(list.ListMode, kListSoundReview);
    ASSERT_EQ(list.Rows.size(), 12u);
    EXPECT_EQ(list.Rows[2].Text, "There are other units within this unit or fortress");
    EXPECT_EQ(list.Rows[3].Text, "This unit is within another unit or fortress");
    EXPECT_EQ(list.Rows[11].Text, "List Exit");
    EXPECT_EQ(list.Current, 0);
    EXPECT_TRUE(world.services.WasSaid("Enemy next to current unit"));
}

TEST(SoundReview, EachLinePlaysItsRolesSoundAtItsVolume) {
    test::TestWorld world({"."});
    Game& game = world.game;
    auto& roles = game.Rules.General.SoundRoleTable;
    // Replacing one entry proves that the cue is looked up in the rule set's table when it plays.
    roles[static_cast<size_t>(SoundRole::DamagedSound)] = "ouch.wav"; // the rule set's own
    SoundReview(game);
    struct Case {
        int Line;
        std::string Sound;
        int Volume;
    };
    const std::vector<Case> cases = {
        {0, roles[static_cast<size_t>(SoundRole::EnemyNearSound)], -600},
        {1, "ouch.wav", -600},
        {6, roles[static_cast<size_t>(SoundRole::SuccessfulOperation)], -400},
        {7, roles[static_cast<size_t>(SoundRole::EndOfTurnSound)], -400},
        {8, roles[static_cast<size_t>(SoundRole::UnitNoteSound)], -699},
        {10, "error.wav", -600},
        {11, roles[static_cast<size_t>(SoundRole::MenuCloseSound)], -600},
    };
    for (const Case& c : cases) {
        // Forgets earlier sounds, so the count of one covers both moving to the line and playing
        // it: the move itself must stay silent.
        world.services.sounds.clear();
        SetSelectListCurrent(game, c.Line);
        PlaySoundReviewItem(game);
        ASSERT_EQ(world.services.sounds.size(), 1u) << c.Line;
        EXPECT_EQ(world.services.sounds[0].name, c.Sound) << c.Line;
        EXPECT_EQ(world.services.sounds[0].volume, c.Volume) << c.Line;
    }
}

TEST(SoundReview, PlayingAgainStopsTheCueFirstAndNoLineDoesNothing) {
    test::TestWorld world({"."});
    Game& game = world.game;
    SoundReview(game);
    PlaySoundReviewItem(game);
    const SoundId first = SelectListOf(game).ReviewSoundId;
    PlaySoundReviewItem(game);
    // Exactly one stop is expected, so the first play, with no cue before it, must not have
    // stopped anything.
    EXPECT_EQ(world.services.stopped, std::vector<SoundId>{first});
    EXPECT_NE(SelectListOf(game).ReviewSoundId, first);

    world.services.sounds.clear();
    // -1 means that no line is current, as on an empty list; playing must then return without a
    // sound.
    SetSelectListCurrent(game, -1);
    PlaySoundReviewItem(game);
    EXPECT_TRUE(world.services.sounds.empty());
}

} // namespace
} // namespace vellumar
