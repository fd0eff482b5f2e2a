/*
 * Checks the exact order of calls StartListSound and StopListSound make on a sound output. A
 * recording output writes each call down as a line of text and hands out ids, while one
 * ListSoundState carries the loop's id and the theme's id and volume from the start to the stop.
 * The stop undoes the start in reverse: the loop ends first, then the theme gets its own volume
 * back.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "dialogs/list_sound.h"

namespace vellumar::dialogs {
namespace {

// Plays nothing; keeps what was asked and which sounds still play.
class FakeSoundOutput : public ListSoundOutput {
  public:
    SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                      int flags) override {
        log.push_back("play " + std::string(name) + " " + std::to_string(volume) + " " +
                      std::to_string(frequency) + " " + std::to_string(pan) + " " +
                      std::to_string(start) + " " + std::to_string(flags));
        playing.push_back(nextId);
        return nextId++;
    }
    void StopPlay(SoundId id) override {
        log.push_back("stop " + std::to_string(id));
        std::erase(playing, id);
    }
    void SetVolume(SoundId id, int volume) override {
        log.push_back("volume " + std::to_string(id) + " " + std::to_string(volume));
    }
    std::vector<std::string> log;
    std::vector<SoundId> playing;
    // Starts away from 0, which ListLoopId holds when no loop plays, and from the theme's 3, so a
    // log line cannot confuse them.
    SoundId nextId = 5;
};

TEST(ListSound, LoopsWhileWaitingWithTheThemeMuted) {
    ListSoundState state;
    state.ThemeId = 3;
    state.ThemeVolume = -1500;
    FakeSoundOutput output;
    StartListSound(state, output);
    EXPECT_EQ(output.log,
              (std::vector<std::string>{"volume 3 -10000", "play listloop.wav -300 -1 0 0 8"}));
    EXPECT_EQ(state.ListLoopId, 5);
    output.log.clear();
    StopListSound(state, output);
    EXPECT_EQ(output.log, (std::vector<std::string>{"stop 5", "volume 3 -1500"}));
    EXPECT_EQ(state.ListLoopId, 0);
    EXPECT_TRUE(output.playing.empty());
}

TEST(ListSound, TwoStartsLeaveOneLoop) {
    ListSoundState state;
    FakeSoundOutput output;
    StartListSound(state, output);
    StartListSound(state, output);
    // The first loop had id 5; only 6 still playing shows the second start ended it before its id
    // was overwritten.
    EXPECT_EQ(output.playing, (std::vector<SoundId>{6}));
    EXPECT_EQ(state.ListLoopId, 6);
}

TEST(ListSound, OptionOffPlaysNothingButStopStillRestoresTheTheme) {
    ListSoundState state;
    state.ListSoundOn = false;
    state.ThemeId = 3;
    state.ThemeVolume = -800;
    FakeSoundOutput output;
    StartListSound(state, output);
    // An empty log also means the theme was not muted.
    EXPECT_TRUE(output.log.empty());
    StopListSound(state, output);
    EXPECT_EQ(output.log, (std::vector<std::string>{"volume 3 -800"}));
}

TEST(ListSound, NoThemeChangesNoVolume) {
    ListSoundState state;
    FakeSoundOutput output;
    StartListSound(state, output);
    StopListSound(state, output);
    EXPECT_EQ(output.log, (std::vector<std::string>{"play listloop.wav -300 -1 0 0 8", "stop 5"}));
}

} // namespace
} // namespace vellumar::dialogs
