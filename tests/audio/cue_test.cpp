/*
 * Checks which sound files the cue functions ask for, in what order, and with what volume, pan and
 * pauses; nothing is heard, because the test services only record the requests. CueWorld fills the
 * rule set's role table so that roles resolve to known file names, and Names() lists the recorded
 * calls in order. Recorded sounds add up within a test until Clear() drops them, so some expected
 * lists span several cue calls. Switches and flags use -1 for on and 0 for off.
 */
#include "audio/cues.h"

#include <gtest/gtest.h>

#include "movement/status_flags.h"
#include "support/ascii_map.h"

namespace vellumar {
namespace {

using test::TestWorld;

// A world whose rule set has the default sound of every role.
struct CueWorld : TestWorld {
    explicit CueWorld(const std::vector<std::string>& picture) : TestWorld(picture) {
        for (int role = 0; role < kSoundRoleCount; ++role)
            game.Rules.General.SoundRoleTable[role] = std::string(kSoundRoles[role].compileDefault);
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (const auto& call : services.sounds)
            names.push_back(call.name);
        return names;
    }
};

TEST(Cues, RefusalBumpAndSuccess) {
    CueWorld world({"#"});
    Game& game = world.game;
    // A value other than 0, so that the reset checked below is visible.
    game.Cues.LastAnnouncedUnit = 9;
    PlayErrorSound(game);
    PlayErrorBoop(game);
    PlaySuccessCue(game, -800);
    ASSERT_EQ(world.Names(), (std::vector<std::string>{"error.wav", "boop2.wav", "operation.wav"}));
    EXPECT_EQ(world.services.sounds[0].volume, -400);
    EXPECT_EQ(world.services.sounds[0].frequency, -1);
    EXPECT_EQ(world.services.sounds[2].volume, -800);
    EXPECT_EQ(game.Cues.LastAnnouncedUnit, 0);
    EXPECT_EQ(world.services.pauses, std::vector<double>{0.12});

    // Quiet: refusal and bump stay silent; the success cue still asks, without its pause.
    world.services.Clear();
    world.services.pauses.clear();
    game.Announcements.QuietFlag = -1;
    PlayErrorSound(game);
    PlayErrorBoop(game);
    PlaySuccessCue(game, -800);
    EXPECT_EQ(world.Names(), std::vector<std::string>{"operation.wav"});
    EXPECT_TRUE(world.services.pauses.empty());
}

TEST(Cues, FocusCuesOfAUnit) {
    CueWorld world({"#a#", "#A#"});
    Game& game = world.game;
    // Row 1 is the bottom row of the picture, so (2, 2) is the lowercase a in the first string, a
    // unit of the local player, and (2, 1) the capital A of another player.
    const int16_t armour = world.UnitAt(2, 2);
    game.Units.MovesUsed[armour] = 0; // armour: 2 moves left
    game.Units.Hits[armour] = 1;
    game.Units.UnitNote[armour] = "scout";
    PlayFocusUnitCues(game, armour);
    // Two moves left give two movesleft.wav, followed by one cue for the damage and one for the
    // note.
    ASSERT_EQ(world.Names(), (std::vector<std::string>{"movesleft.wav", "movesleft.wav",
                                                       "damaged.wav", "note.wav"}));
    EXPECT_EQ(world.services.sounds[0].pan, -3000);
    EXPECT_EQ(world.services.sounds[2].volume, -300);
    EXPECT_EQ(world.services.sounds[2].pan, 3000);
    EXPECT_EQ(world.services.pauses, (std::vector<double>{0.08, 0.08, 0.15, 0.2, 0.2}));

    // Another player's unit: nothing, in pending mode too.
    world.services.Clear();
    PlayFocusUnitCues(game, world.UnitAt(2, 1));
    // A negative unit number only gathers that unit's cues, and 0 plays what was gathered. The
    // final call with 0 shows that the foreign unit left no mark.
    PlayFocusUnitCues(game, static_cast<int16_t>(-world.UnitAt(2, 1)));
    PlayFocusUnitCues(game, 0);
    EXPECT_TRUE(world.services.sounds.empty());
}

TEST(Cues, GatheredCuesSoundOnceEach) {
    CueWorld world({"#aa"});
    Game& game = world.game;
    const int16_t a = world.UnitAt(2, 1), b = world.UnitAt(3, 1);
    game.Units.Hits[b] = 1;
    // Gathering keeps one mark for each kind of cue, not a count, so the flush below plays
    // movesleft.wav once, where the direct call in the test above played it for each move left.
    PlayFocusUnitCues(game, static_cast<int16_t>(-a));
    PlayFocusUnitCues(game, static_cast<int16_t>(-b));
    EXPECT_TRUE(world.services.sounds.empty());
    PlayFocusUnitCues(game, 0);
    EXPECT_EQ(world.Names(), (std::vector<std::string>{"movesleft.wav", "damaged.wav"}));
    world.services.Clear();
    PlayFocusUnitCues(game, 0);
    EXPECT_TRUE(world.services.sounds.empty());

    // The damaged mark stays while its cue is switched off.
    game.Options.DamagedCueOn = 0;
    PlayFocusUnitCues(game, static_cast<int16_t>(-b));
    // Plays movesleft.wav alone; damaged.wav follows from the next flush, after the switch is back
    // on.
    PlayFocusUnitCues(game, 0);
    game.Options.DamagedCueOn = -1;
    PlayFocusUnitCues(game, 0);
    EXPECT_EQ(world.Names(), (std::vector<std::string>{"movesleft.wav", "damaged.wav"}));
}

TEST(Cues, EnemyNearRadarAndSwitches) {
    CueWorld world({"#a#.B"});
    Game& game = world.game;
    PlayEnemyCue(game);
    PlayEnemyNearCue(game);
    // This stays set to the end of the test, and the radar contact cue below sounds all the same.
    game.GameWide.PlacementPhase = -1;
    PlayEnemyNearCue(game); // silent while the placement runs
    game.Options.EnemyNearCueOn = 0;
    PlayRadarDetectCue(game); // silent: the enemy-near switch gates radar too
    ASSERT_EQ(world.Names(), (std::vector<std::string>{"enemy.wav", "near.wav"}));
    EXPECT_EQ(world.services.sounds[1].volume, -1000);

    // Radar contact: the enemy battleship three cells away, visible on radar.
    world.services.Clear();
    game.Options.EnemyNearCueOn = -1;
    const int16_t armour = world.UnitAt(2, 1);
    game.MapCursor = game.Units.Position[armour];
    // The armour is in column 2 and the battleship in column 5, so the distance is 3: range 3 just
    // reaches it and range 2, tried last, does not.
    game.Rules.UnitTypes[test::kArmour].RadarRange = 3;
    game.Rules.UnitTypes[test::kBattleship].VisibleOnRadar = -1;
    PlayRadarContactCue(game, armour); // no radar fitted
    EXPECT_TRUE(world.services.sounds.empty());
    game.Units.Status[armour] |= RadarFitted;
    PlayRadarContactCue(game, armour);
    ASSERT_EQ(world.Names(), std::vector<std::string>{"radar.wav"});
    EXPECT_EQ(world.services.sounds[0].volume, -600);
    game.Rules.UnitTypes[test::kArmour].RadarRange = 2;
    PlayRadarContactCue(game, armour);
    EXPECT_EQ(world.services.sounds.size(), 1u);
}

TEST(Cues, EventSoundsGameEndAndTick) {
    CueWorld world({"#"});
    Game& game = world.game;
    // A blank name requests nothing and does not wait either: the only pause found below is the
    // 2.0 of boom.wav.
    PlaySoundFileAndWait(game, "   ", 0, -1, 0, true);
    EXPECT_TRUE(world.services.sounds.empty());
    PlaySoundFileAndWait(game, "boom.wav", -1200, -1, 0, true);
    EXPECT_NE(game.Cues.LastEventSoundId, 0);
    EXPECT_EQ(world.services.pauses, std::vector<double>{2.0});

    KeepTickSoundPlaying(game); // single player: nothing
    game.Announcements.RemoteGame = -1;
    KeepTickSoundPlaying(game);
    PlayWonGameSound(game);
    PlayLostGameSound(game);
    EXPECT_EQ(world.Names(),
              (std::vector<std::string>{"boom.wav", "Tick.Wav", "wongame.wav", "lostgame.wav"}));
    EXPECT_EQ(world.services.sounds[1].start, 2);
    EXPECT_NE(game.Cues.TickSoundId, 0);
}

// A sound that never ends: every wait on it still ends at its limit.
struct EndlessSound : test::RecordingServices {
    // Id 0 stands for no sound and so does not count as playing.
    bool IsPlaying(SoundId id) override { return id != 0; }
};

TEST(Cues, WaitOnASoundHasATimeLimit) {
    EndlessSound services;
    Game game(services);
    // The sound never ends, so the limit of 1.0 is waited out in ten pauses, and the result is -1.
    EXPECT_EQ(WaitWhileSoundPlays(game, 5, 1.0), -1);
    EXPECT_EQ(services.pauses.size(), 10u);
    services.themeSoundId = 7;
    PlayWonGameSound(game); // the playing theme is stopped first
    EXPECT_EQ(services.stopped, std::vector<SoundId>{7});
}

} // namespace
} // namespace vellumar
