// One run of the real program for the end-to-end tests: program object, main window, game
// and desktop start-up, offscreen, with services that record what is said and asked and
// play every sound on the real engine. A Step marks a point in the run; what came after it
// is checked: the texts spoken and a sound that really reached the device's file.
#pragma once

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "../app/startup_host_fixture.h"
#include "app/desktop_program.h"
#include "app/intro_and_theme.h"
#include "app/main_window.h"
#include "app/program.h"
#include "ear_services.h"
#include "menus/menu_engine.h"
#include "menus/menu_list_widget.h"
#include "support/qt_app.h"
#include "support/qt_wait.h"
#include "world/game.h"
#include "world/unit_naming.h"

namespace vellumar::test {

// What was said and played after a point of the run.
class Step {
  public:
    Step(const RecordingServices& services, const SoundStage& stage)
        : services_(services), stage_(stage), spoken_(services.spoken.size()),
          sounds_(stage.Now()) {}

    std::vector<std::string> Spoken() const {
        std::vector<std::string> texts;
        for (size_t k = spoken_; k < services_.spoken.size(); ++k)
            texts.push_back(services_.spoken[k].text);
        return texts;
    }
    // A text spoken as it stands, or one holding `part`.
    ::testing::AssertionResult Said(std::string_view text) const { return Find(text, true); }
    ::testing::AssertionResult SaidPart(std::string_view part) const { return Find(part, false); }
    // A sound started in the engine (of this name, when given) and the device wrote it.
    ::testing::AssertionResult Sounded(std::string_view name = {}) const {
        if (!stage_.StartedSince(sounds_, name))
            return ::testing::AssertionFailure()
                   << "no sound " << name << " started; asked for: " << stage_.SoundsSince(sounds_);
        if (!stage_.AudibleSince(sounds_))
            return ::testing::AssertionFailure() << "the device wrote only silence";
        return ::testing::AssertionSuccess();
    }

    // The device wrote audible samples since the mark, whatever played them (the theme
    // music under a step that has no cue of its own).
    ::testing::AssertionResult Audible() const {
        if (stage_.AudibleSince(sounds_)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "the device wrote only silence";
    }

  private:
    ::testing::AssertionResult Find(std::string_view text, bool whole) const {
        for (const std::string& said : Spoken())
            if (whole ? said == text : said.find(text) != std::string::npos)
                return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "\"" << text << "\" not said; heard: " << ::testing::PrintToString(Spoken());
    }

    const RecordingServices& services_;
    const SoundStage& stage_;
    size_t spoken_;
    SoundStage::Mark sounds_;
};

// The program from its start-up, its sounds on the stage. `Recorder` is RecordingServices or
// a recorder made from it (one that answers questions by rule, one whose waits really wait).
template <class Recorder = RecordingServices> struct ProgramRun {
    // `serverAddress`: the game server the release check names, which puts "Multi-Player
    // Game" on the main menu; none by default.
    ProgramRun(SoundStage& soundStage, std::string_view folderName, std::string serverAddress = {})
        : stage(soundStage), services(soundStage), testHost(folderName),
          desktop(program, window, services, game, EarHost(std::move(serverAddress))) {
        window.SetGame(&game);
        services.onReturnToMenu = [this](std::string_view id) {
            desktop.Menus().OpenRootMenu(id, 0);
        };
    }

    // Start-up to the main menu; the first run's questions answered first, unless the
    // recorder answers them by its own rules.
    bool Start(bool answerFirstRun = true) {
        if (answerFirstRun) AnswerFirstRun(services);
        if (!desktop.Start({"vellumar"})) return false;
        services.themeVolume = ThemeVolumeFor(game.Options.MusicVolume);
        return true;
    }
    Step Mark() const { return Step(services, stage); }
    // Cities numbered and areas named by their kind, as the player may set on the options
    // screen: no naming question comes between the periods.
    void QuietNaming() {
        game.Options.NumericOptions[9] = kNamingNumbered;
        game.Options.NumericOptions[10] = kNamingGeneric;
    }

    // Keys to the menu list, and to the main window (the map) while a game has the keys.
    void Key(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&desktop.MenuList(), key, modifiers);
    }
    void Keys(Qt::Key key, int times) {
        for (int k = 0; k < times; ++k)
            Key(key);
    }
    void MapKey(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
        QTest::keyClick(&window, key, modifiers);
    }
    // Down to the menu line that reads `line`, then Return; false when no line reads so
    // within the wait's limit (a menu shown after a game ends may come late on a busy
    // machine).
    bool Choose(std::string_view line) {
        menus::MenuListWidget& list = desktop.MenuList();
        const auto offered = [&] {
            for (int k = 0; k < list.count(); ++k)
                if (list.item(k)->text().toStdString() == line) return true;
            return false;
        };
        if (!QtWaitUntil(offered, kWaitLimit, "the menu line \"" + std::string(line) + "\""))
            return false;
        for (int k = 0; k < list.count(); ++k) {
            if (list.currentItem() != nullptr && list.currentItem()->text().toStdString() == line) {
                Key(Qt::Key_Return);
                return true;
            }
            Key(Qt::Key_Down);
        }
        return false;
    }
    // The player waits out the period: its time is over, and the clock's next ticks (every
    // 10 ms here rather than every second) end it.
    ::testing::AssertionResult EndPeriod() {
        const int16_t before = game.TurnNumber;
        desktop.TurnTimer().setInterval(10);
        game.Period.TurnSecondsElapsed = 1 << 20;
        return QtWaitUntil([&] { return game.TurnNumber != before; }, kWaitLimit,
                           "the period to end");
    }

    SoundStage& stage;
    Ears<Recorder> services;
    TestStartupHost testHost;
    Program program;
    MainWindow window{program};
    Game game{services, program.Options, 4};
    DesktopProgram desktop;

  private:
    // The test's start-up host with the real sound engine in place of none.
    StartupHost EarHost(std::string serverAddress) {
        StartupHost host = testHost.host;
        if (!serverAddress.empty())
            host.CheckRelease = [serverAddress](std::string& address) {
                address = serverAddress;
                return true;
            };
        host.InitSound = [this](const AppFolders& folders) {
            stage.Open({folders.DataFolder.string(), folders.SoundsFolder.string(),
                        folders.ProgramFolder.string()});
        };
        host.SetVolume = [this](SoundId id, int volume) { stage.Engine().SetVolume(id, volume); };
        host.ThemeStarted = [this](SoundId theme) { services.AdoptTheme(theme); };
        host.ResetSounds = [this] { stage.Engine().ResetSounds(); };
        host.MasterSoundVolume = &stage.Engine().MasterSoundVolume;
        return host;
    }
};

// The base of every end-to-end case: one application and one sound device per process.
class EndToEnd : public ::testing::Test {
  protected:
    QApplication& app = TestApplication();
    SoundStage stage;
};

} // namespace vellumar::test
