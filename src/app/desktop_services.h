// The desktop program's Services: speech through the speech object, sounds through the sound
// engine, questions through the spoken dialogs, waits that keep the Qt event loop running.
// The program owns one; every Game it plays reaches the outside world through it.
#pragma once

#include <QObject>
#include <functional>
#include <memory>
#include <string>

#include "app/game_options.h"
#include "app/screen_reader_status.h"
#include "audio/pcm_engine_output.h"
#include "audio/sound_engine.h"
#include "audio/speech.h"
#include "audio/speech_engines.h"
#include "dialogs/list_sound.h"
#include "dialogs/spoken_dialogs.h"
#include "net/server_message_route.h"
#include "world/services.h"

class QWidget;

namespace vellumar {

// Counts key presses anywhere in the program, so that a wait can stop on a key, and tells
// of each key press once, before any control acts on it. While a wait watches the keys, a
// key press is the wait's: counted, and dropped before any control sees it (a dialog opened
// during the wait keeps its keys).
class KeyPressWatch : public QObject {
  public:
    struct Taking {
        bool on = false;
        QWidget* modal = nullptr; // the dialog open when the wait began
    };
    unsigned long Presses() const { return presses_; }
    // The window system's time stamp (milliseconds) of the latest key press, 0 when it
    // stamped none.
    unsigned long LatestStamp() const { return latestStamp_; }
    std::function<void()> OnKeyPress;
    // Takes the keys (or not) until GiveBack with what this returned.
    Taking TakeKeys(bool on);
    void GiveBack(Taking before) { taking_ = before; }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    unsigned long presses_ = 0;
    unsigned long latestStamp_ = 0;
    Taking taking_;
};

// The game's server messages go by the route to the connection, once the program has one.
class DesktopServices : public Services, public ServerMessageRoute {
  public:
    // `window` parents the dialogs; `options` are the program's settings, read live.
    DesktopServices(QWidget* window, GameOptions& options, audio::SoundFolders folders);
    ~DesktopServices() override;

    audio::SoundEngine& Sound() { return sound_; }
    SpeechOutput& Speech() { return speech_; }
    // A screen reader runs (AT-SPI's flag): it reads the focused controls itself.
    bool ScreenReaderRunning() const { return readerStatus_.Running(); }
    dialogs::SpokenDialogs& Dialogs() { return *dialogs_; }
    // The window's part of showing a loaded game: the visual map redrawn and focused, the
    // location history emptied. Set by the window that has them.
    std::function<void()> OnGameLoaded;
    // The main window's visual map: a cell redrawn, the caret put on a cell.
    std::function<void(int16_t x, int16_t y, int16_t outline)> OnUpdateScreenCell;
    std::function<void(int16_t x, int16_t y)> OnSetCursor;
    // Alt+F4 in a dialog: the quitting question.
    std::function<void()> OnQuit;
    // Up on a dialog list's first line or Down on its last: the game's edge cue.
    std::function<void()> OnListEdge;
    // The end of a game: the single-player or multi-player menu opened again.
    std::function<void(std::string_view menuId)> OnReturnToMenu;
    // The rule set's list-loop sound; unset: "listloop.wav".
    std::function<std::string()> ListLoopSoundName;
    // A network game is being played: only then may a question be of low priority.
    std::function<bool()> InNetworkGame;

    // The hooks above and the server-message route, by name.
    HookList ListHooks() const;

    // Ties speech and sounds to a game's quiet flag: while it is -1 both are silent.
    void AttachQuietFlag(const int16_t* quietFlag);
    // The theme start-up faded in becomes the theme the game's music calls act on.
    void AdoptTheme(SoundId id) { themeSoundId_ = id; }
    void SetVolume(SoundId id, int volume) { sound_.SetVolume(id, volume); }
    unsigned long KeyPresses() const { return keys_.Presses(); }
    bool ListSoundPlaying() const { return listSound_.ListLoopId != 0; }
    // The list loop, as the select list and the dialogs start and stop it.
    void StartListLoop();
    void StopListLoop();

    void Say(std::string_view text, int16_t flags) override;
    SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                      int flags) override;
    bool IsPlaying(SoundId id) override;
    void StopPlay(SoundId id) override;
    int16_t MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                    int16_t defaultLowPriorityReturn) override;
    std::string InputBox2(std::string_view prompt, std::string_view heading,
                          std::string_view defaultValue,
                          std::string_view defaultLowPriorityString) override;
    std::string picklist(std::string_view pickListSpec, int16_t returnValueAsPosition,
                         std::string_view defaultLowPriorityString) override;
    bool Ending() override;
    int16_t PauseWithInterrupt(double seconds, bool pumpEvents, bool watchKeys,
                               bool stopOnKey) override;
    double MonotonicSeconds() override;
    double KeySeconds() override;
    double SecondsSinceMidnight() override;
    int16_t ValidSoundFile(std::string_view name, int16_t flag) override;
    void LoadSoundIndex(std::string_view soundPack) override;
    void CloseSoundpack() override;
    void SilenceThemeMusic() override;
    void RestoreThemeMusic() override;
    void SwitchThemeMusic(std::string_view themeSong) override;
    SoundId ThemeSoundId() override { return themeSoundId_; }
    void UpdateScreenCell(int16_t x, int16_t y, int16_t outline) override;
    void SetCursor(int16_t x, int16_t y) override;
    void OpenInEditor(std::string_view path) override;
    void ReturnToMenu(std::string_view menuId) override;
    void ShowLoadedGame() override;
    void QueueServerMessage(int16_t operation, std::string_view data, bool flush) override;
    void SendGameMessage(int16_t operation, int16_t gameOperation, std::string_view target,
                         std::string_view senderName, std::string_view data) override;

  private:
    // The volume the theme plays at: the music volume (0..100) as hundredths of a decibel.
    int ThemeVolume() const;

    GameOptions& options_;
    const int16_t* quietFlag_ = nullptr;
    dialogs::ListSoundState listSound_;
    SoundId themeSoundId_ = 0; // the theme music playing now, 0 for none
    KeyPressWatch keys_;
    ScreenReaderStatus readerStatus_;
    audio::SoundEngine sound_;
    audio::EnginePcmOutput pcm_;
    DesktopSpeechEngines engines_;
    SpeechOutput speech_;
    std::unique_ptr<dialogs::SpokenDialogs> dialogs_;
};

// The dialog hooks every run-time dialog of the program shares (the file choosers, the map
// builder's form, the account screens): the spoken dialogs' own. Other services (a test's
// recorder) lend only their speech; the windows then voice their own controls while speech
// is on.
dialogs::DialogHooks ProgramDialogHooks(Services& services, const GameOptions& options);

} // namespace vellumar
