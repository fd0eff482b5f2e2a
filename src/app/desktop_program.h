// The desktop program put together: the main window with its menu list, the game the keys
// act on, the menus, and the main window's two timers. `Start` runs start-up in its order
// and ends with the main menu open; from then on the program lives on key presses and the
// two timers. The services are given, so a test runs the same start-up with the recorder.
#pragma once

#include <QObject>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/app_folders.h"
#include "app/fast_tick.h"
#include "app/intro_and_theme.h"
#include "app/key_burst.h"
#include "app/names_database.h"
#include "app/quit.h"
#include "app/turn_clock.h"
#include "dialogs/dialog_hooks.h"
#include "world/services.h"

namespace vellumar {

struct Game;
struct Program;
class MainWindow;
namespace menus {
class MenuListWidget;
class MenuSystem;
} // namespace menus
namespace toolbox {
struct ToolboxHost;
}

// What start-up needs of the desktop beyond the Services.
struct StartupHost {
    std::filesystem::path ProgramFolder;
    DataFolderStore Store;
    FirstRunHost FirstRun;
    std::function<void(const AppFolders&)> InitSound; // opens the sound device
    // The web steps: the version check and the game server's address the main menu offers
    // ("" for none); false when this program may not run.
    std::function<bool(std::string& serverAddress)> CheckRelease;
    std::function<void(int16_t speechSystem)> SetupSpeech; // the engine of a setting
    // The voice's settings; and whether a spoken question holds the dialog window.
    std::function<void(int16_t voice, int16_t rate, int16_t volume, int16_t priority,
                       int16_t choice)>
        SetSapiValues;
    std::function<bool()> DialogOpen;
    std::function<void()> StartSpeechFromOptions;          // the engine of the settings
    std::function<void(SoundId id, int volume)> SetVolume; // the sound engine's volume
    std::function<unsigned long()> KeyPresses;             // keys pressed so far
    std::function<void(SoundId theme)> ThemeStarted;       // the faded-in theme
    std::function<bool()> ListSoundPlaying;
    std::function<void()> ResetSounds;
    std::function<void()> EndProgram;     // unloads the main window
    int32_t* MasterSoundVolume = nullptr; // 0..100, 50 is 100 per cent
};

inline HookList ListHooks(const StartupHost& host) {
    const auto& [ProgramFolder, Store, FirstRun, InitSound, CheckRelease, SetupSpeech,
                 SetSapiValues, DialogOpen, StartSpeechFromOptions, SetVolume, KeyPresses,
                 ThemeStarted, ListSoundPlaying, ResetSounds, EndProgram, MasterSoundVolume] = host;
    return HookList("StartupHost")
        .Include(ListHooks(Store))
        .Include(ListHooks(FirstRun))
        .Required("InitSound", InitSound)
        .Required("CheckRelease", CheckRelease)
        .Required("SetupSpeech", SetupSpeech)
        .Required("SetSapiValues", SetSapiValues)
        .Required("DialogOpen", DialogOpen)
        .Required("StartSpeechFromOptions", StartSpeechFromOptions)
        .Required("SetVolume", SetVolume)
        .Required("KeyPresses", KeyPresses)
        .Required("ThemeStarted", ThemeStarted)
        .Required("ListSoundPlaying", ListSoundPlaying)
        .Required("ResetSounds", ResetSounds)
        .Required("EndProgram", EndProgram)
        .Required("MasterSoundVolume", MasterSoundVolume);
}

class DesktopProgram : public QObject {
  public:
    DesktopProgram(Program& program, MainWindow& window, Services& services, Game& game,
                   StartupHost host);
    ~DesktopProgram() override;

    // Start-up, from the command line to the main menu. False when start-up ended the
    // program (a cancelled first-run question, a missing key file, a damaged database).
    bool Start(const std::vector<std::string>& arguments);

    menus::MenuSystem& Menus() { return *menus_; }
    menus::MenuListWidget& MenuList() { return *list_; }
    const AppFolders& Folders() const { return folders_; }
    const NamesDatabase& Database() const { return database_; }
    QTimer& TurnTimer() { return turnTimer_; }
    QTimer& FastTimer() { return fastTimer_; }
    bool GameActive() const { return gameActive_; }
    int16_t StartupProgress() const { return progress_; }
    // The hook tables start-up, the menus, the timers, quitting and the connection use.
    HookList ListHooks();

  private:
    void WireMenus();
    void WireTimers();
    bool SettleFoldersAndKeys(const std::vector<std::string>& arguments);
    bool LoadSettingsAndStartSpeech();
    void RemoveLeftoversOfKilledSaves() const;
    void PlayIntroAndTheme();
    void SetSoundVolume();
    // The sounds of start-up: the intro and the theme's fade.
    StartupSoundHost StartupSounds();
    // The toolbox's host: its file chooser, the clipboard, the folders, the sound packs.
    toolbox::ToolboxHost DesktopToolbox();

    Program& program_;
    MainWindow& window_;
    Services& services_;
    Game& game_;
    StartupHost host_;
    // The program's one set of dialog hooks, shared by every run-time dialog it opens.
    dialogs::DialogHooks dialogHooks_;
    AppFolders folders_;
    NamesDatabase database_;
    menus::MenuListWidget* list_;
    std::unique_ptr<menus::MenuSystem> menus_;
    QTimer turnTimer_;
    QTimer fastTimer_;
    TurnClockState clock_;
    TurnClockHost turnHost_;
    QuitHost quitHost_;
    // The quitting question is being asked: Q and the desktop's close pressed together ask
    // it once, not one question over the other.
    bool quitAsked_ = false;
    // The burst of keys the quitting question was left in: it asks no second question.
    KeyBurst quitLeft_;
    FastTickState fastTick_;
    FastTickHost fastHost_;
    std::function<HookList()> networkHooks_;
    bool gameActive_ = false;
    // A key pressed while start-up plays the intro and fades the theme in opens the main
    // menu at once; start-up then leaves the menu where the player has taken it.
    bool menuOpenedDuringStart_ = false;
    int16_t progress_ = 0;
};

// The QSettings store of the data folder pointer.
DataFolderStore SettingsDataFolderStore();

} // namespace vellumar
