#include "app/desktop_program.h"

#include <QScopedValueRollback>
#include <QSettings>

#include "ai/computer_turns.h"
#include "app/desktop_services.h"
#include "app/hand_over_wiring.h"
#include "app/main_window.h"
#include "app/new_game_wizard_desk.h"
#include "app/options_file.h"
#include "app/options_list.h"
#include "app/program.h"
#include "app/program_screens.h"
#include "app/quit.h"
#include "audio/cues.h"
#include "combat/end_of_period.h"
#include "combat/move_or_attack.h"
#include "dialogs/dialog_modality.h"
#include "dialogs/select_list_desk.h"
#include "gamestate/atomic_file.h"
#include "gamestate/scrambler.h"
#include "input/key_dispatcher.h"
#include "input/keyboard_desk.h"
#include "input/keyboard_reset.h"
#include "input/visual_map.h"
#include "mapbuilder/qt/builder_desk.h"
#include "menus/menu_engine.h"
#include "menus/menu_families.h"
#include "menus/menu_list_widget.h"
#include "menus/program_menus.h"
#include "movement/movement_tick.h"
#include "movement/one_cell_move.h"
#include "net/network_wiring.h"
#include "toolbox/desktop_toolbox.h"
#include "world/game.h"

namespace vellumar {
namespace {

constexpr std::string_view kMainMenu = "MENU//01";
constexpr std::string_view kDefaultThemeSong = "VlrTheme.mp3";
constexpr std::string_view kDefaultSoundPack = "default.sp";
constexpr int16_t kTransientListBits = 8 | 32 | 128 | 512 | 2048;
constexpr std::string_view kVolumeQuestion =
    "P:Set Sound Volume|Silent|10%|20%|30%|40%|50%|60%|70%|80%|90%|100%|110%|120%|130%|140%|150%|"
    "160%|170%|180%|190%|200%";
constexpr int kVolumeStep = 5;

// Progress marks of start-up proper (the folder steps set their own).
constexpr int16_t kProgressWindows = 40;
constexpr int16_t kProgressStartValues = 50;
constexpr int16_t kProgressNames = 200;
constexpr int16_t kProgressIntro = 300;
constexpr int16_t kProgressTheme = 600;
constexpr int16_t kProgressMenu = 700;

QString SettingsKey() {
    return QString::fromUtf8(kStoreSection.data(), kStoreSection.size()) + "/" +
           QString::fromUtf8(kStoreKey.data(), kStoreKey.size());
}

QSettings Store() {
    return QSettings(QString::fromUtf8(kStoreApplication.data(), kStoreApplication.size()),
                     QStringLiteral("Vellumar"));
}

void Run(const std::function<void()>& action) {
    if (action) action();
}

std::string ThemeSong(const Game& game) {
    const std::string& song =
        game.Rules.General.SoundRoleTable[static_cast<int>(SoundRole::ThemeSong)];
    return song.empty() ? std::string(kDefaultThemeSong) : song;
}

} // namespace

DataFolderStore SettingsDataFolderStore() {
    DataFolderStore store;
    store.Read = []() -> std::optional<std::string> {
        const QVariant value = Store().value(SettingsKey());
        if (!value.isValid()) return std::nullopt;
        return value.toString().toStdString();
    };
    store.Write = [](const std::string& path) {
        Store().setValue(SettingsKey(), QString::fromStdString(path));
    };
    store.Forget = [] { Store().remove(SettingsKey()); };
    return store;
}

DesktopProgram::DesktopProgram(Program& program, MainWindow& window, Services& services, Game& game,
                               StartupHost host)
    : program_(program), window_(window), services_(services), game_(game), host_(std::move(host)),
      dialogHooks_(ProgramDialogHooks(services, game.Options)),
      list_(new menus::MenuListWidget(&window)) {
    list_->hide();
    WireMenus();
    WireTimers();
    WireHandOvers(game_, window_, *menus_, fastTimer_);
}

DesktopProgram::~DesktopProgram() = default;

void DesktopProgram::WireMenus() {
    menus::MenuHooks hooks = menus::ProgramMenuHooks(program_, game_);
    // The key review's own loop ends with the program's window, whatever its keys did.
    hooks.keyReviewMode = [reviewing = hooks.keyReviewMode] {
        return !dialogs::ProgramEnding() && reviewing();
    };
    hooks.endProgram = [this] { Run(host_.EndProgram); };
    hooks.resetSounds = [this] { Run(host_.ResetSounds); };
    hooks.setSoundVolume = [this] { SetSoundVolume(); };
    hooks.programFolder = host_.ProgramFolder.string() + "/";
    menus_ = std::make_unique<menus::MenuSystem>(program_.Menus, game_, program_.Keys, *list_,
                                                 std::move(hooks));
    menus::AddStandardMenus(*menus_);
    list_->SetEngine(menus_.get());
    program_.Keyboard.Hooks.MenuRoutine = [this](std::string_view id, int16_t depth) {
        if (gameActive_) menuOpenedDuringStart_ = true;
        menus_->OpenRootMenu(id, depth);
    };
    program_.Keyboard.Hooks.Quit = [this] {
        // With no game played there is no game to leave: Alt+F4 is the desktop's close of
        // the window it was pressed in (a box's Cancel; the builder's leaving; the end of
        // the program from the menus).
        if (!PlayingAGame(game_)) return dialogs::CloseAsTheDesktopDoes();
        // A second request while the question is up is answered by the bump: the question
        // on show is the one to answer. So is the desktop's close in the burst of keys
        // that left it.
        if (quitAsked_ || (quitLeft_.Running() && quitLeft_.LatestWasClose()))
            return PlayErrorBoop(game_);
        {
            const QScopedValueRollback asking(quitAsked_, true);
            quit(game_, quitHost_);
        }
        quitLeft_.Begin();
    };
    program_.Keyboard.Hooks.ShowHelp = [this] { menus::ShowProgramHelp(*menus_); };
    program_.Keyboard.Hooks.QuestionsAsked = [] { return dialogs::DialogsShown(); };
    program_.Keyboard.Hooks.SetMenuDepth = [this](int16_t depth) {
        program_.Menus.MenuDepth = depth;
    };
    if (auto* desktop = dynamic_cast<DesktopServices*>(&services_)) {
        desktop->OnReturnToMenu = [this](std::string_view id) {
            menus::OpenMainMenuChoice(*menus_, id);
        };
        // A new or loaded game: no place to go back to yet, and its map shown and given the
        // keys when a display mode is on.
        desktop->OnGameLoaded = [this] {
            program_.Locations = {};
            if (game_.Options.DisplayMode > 0) window_.ShowMap();
        };
    }
    WireSelectList(*this, program_, window_, game_, services_, host_);
    networkHooks_ = WireNetwork(*menus_, game_, services_, folders_, dialogHooks_, this,
                                program_.KeyCommands.Doors, program_.Keyboard.Hooks,
                                turnHost_.Network, quitHost_);
    WireProgramScreens(*this, window_, game_, host_);
    WireNewGameMenus(*menus_,
                     DesktopNewGameHost(services_, folders_, fastTick_, &window_, dialogHooks_));
    mapbuilder::WireMapBuilderDesk(program_, game_, *menus_, services_, window_, dialogHooks_);
    toolbox::WireToolbox(*menus_, DesktopToolbox());
}

toolbox::ToolboxHost DesktopProgram::DesktopToolbox() {
    return toolbox::DesktopToolboxHost(services_, folders_, &window_, dialogHooks_);
}

void DesktopProgram::WireTimers() {
    // The turn clock's network part is filled by the network wiring.
    turnHost_.GamePaused = [this] { return program_.Keyboard.GamePaused != 0; };
    turnHost_.GameActive = [this] { return game_.Combat.GameInProgress != 0; };
    turnHost_.DialogOpen = [this] { return ProgramDialogOpen(host_); };
    turnHost_.MusicPlaying = [this] {
        return services_.IsPlaying(services_.ThemeSoundId()) ||
               (host_.ListSoundPlaying && host_.ListSoundPlaying());
    };
    turnHost_.RestartTheme = [this] { services_.SwitchThemeMusic(ThemeSong(game_)); };
    turnHost_.EndTurn = [this] { EndTurn(game_); };
    turnHost_.MovementTick = [this] { MovementTick(game_); };
    turnHost_.MoveComputerUnits = [this] { MoveComputerUnits(game_); };
    connect(&turnTimer_, &QTimer::timeout, this,
            [this] { TurnClockTick(game_, clock_, turnHost_); });

    fastHost_.SetInterval = [this](int ms) { fastTimer_.setInterval(ms); };
    fastHost_.SetVolume = [this](int id, int volume) {
        if (host_.SetVolume) host_.SetVolume(id, volume);
    };
    fastHost_.EndTurn = [this] { EndTurn(game_); };
    fastHost_.MovementTick = [this] { MovementTick(game_); };
    fastHost_.MoveOrAttack = [this](int16_t unit, int16_t x, int16_t y) {
        MoveOrAttack(game_, game_.LocalPlayer, unit, x, y, -1);
    };
    fastHost_.MoveUnitOneCell = [this](int16_t key) { MoveUnitOneCell(game_, key); };
    connect(&fastTimer_, &QTimer::timeout, this, [this] {
        // Keys pressed while the last period ended are answered before new requests run.
        RunHeldKeys(program_, game_);
        fastHost_.ListOrderRunning = game_.Reports.UnitList.Select.BulkCommandActive != 0;
        FastTick(game_, fastTick_, fastHost_);
    });
    WireKeyboardDesk(program_, game_, window_, clock_);
    // An ended game asks nothing more of the timers, holds no key and says no more.
    game_.Period.HandOvers.GameEnded = [this](Game&) {
        ForgetEndedGameKeys(program_);
        fastTick_.EndTurnRequested = 0;
        if (program_.Keyboard.Hooks.StopSpeech) program_.Keyboard.Hooks.StopSpeech();
    };
}

// Saves killed before their rename left their temporary files in the player's folders.
void DesktopProgram::RemoveLeftoversOfKilledSaves() const {
    for (const std::filesystem::path& folder :
         {folders_.DataFolder, folders_.MultiPlayerFolder, folders_.SinglePlayerFolder,
          folders_.CustomMapsFolder, folders_.UserUnitDefinitionsFolder})
        RemoveLeftoverTemporaryFiles(folder);
}

// The folder steps, the sound device, the settings with speech, the web steps and the key
// maps. False when the program must end.
bool DesktopProgram::SettleFoldersAndKeys(const std::vector<std::string>& arguments) {
    if (CommandLineAsksInit(arguments)) host_.Store.Forget();
    int16_t speechSystem = game_.Options.SpeechSystem;
    if (SettleFolders(folders_, host_.ProgramFolder, host_.Store, host_.FirstRun, services_,
                      speechSystem, progress_) == FolderSteps::Cancelled)
        return false;
    game_.Options.SpeechSystem = speechSystem;
    RemoveLeftoversOfKilledSaves();
    game_.Period.Folders.SinglePlayerFolder = folders_.SinglePlayerFolder;
    game_.Period.Folders.Files.DataFolder = folders_.DataFolder;
    game_.Period.Folders.Files.MultiPlayerFolder = folders_.MultiPlayerFolder;
    game_.Period.Folders.Files.UnitDefinitionsFolder = folders_.SystemUnitDefinitionsFolder;
    // A missing sound device is reported by the engine once; start-up goes on.
    if (host_.InitSound) host_.InitSound(folders_);
    // Speech is ready before the first box that a start after the first can show (the web
    // check's, a key file's, the database's): a box nobody hears holds the keyboard in
    // silence. The voice speaks through the sound device, so speech comes after it.
    if (!LoadSettingsAndStartSpeech()) return false;
    if (host_.CheckRelease && !host_.CheckRelease(menus_->Hooks().gameServerAddress)) return false;
    if (!LoadStandardKeys(program_.Keys, folders_.ProgramFolder, services_)) return false;
    LoadNewKeys(program_.Keys, folders_.DataFolder, folders_.ProgramFolder, services_);
    return true;
}

// The settings file (the first run's questions when there is none) and the speech engine
// it names. False when the first run is cancelled.
bool DesktopProgram::LoadSettingsAndStartSpeech() {
    const SpeechSetup setupSpeech = [this](int16_t kind) {
        if (host_.SetupSpeech) host_.SetupSpeech(kind);
    };
    if (LoadOptions(game_.Options, folders_.DataFolder, services_, setupSpeech) ==
        LoadOptionsResult::Cancelled)
        return false;
    game_.Options.UnitListFlags =
        static_cast<int16_t>(game_.Options.UnitListFlags & ~kTransientListBits);
    game_.Options.SpeechSystem = ValidSpeechSystem(game_.Options.SpeechSystem);
    Run(host_.StartSpeechFromOptions);
    return true;
}

StartupSoundHost DesktopProgram::StartupSounds() {
    return {&services_, host_.SetVolume, host_.KeyPresses};
}

void DesktopProgram::PlayIntroAndTheme() {
    const StartupSoundHost sound = StartupSounds();
    services_.LoadSoundIndex(kDefaultSoundPack);
    progress_ = kProgressIntro;
    PlayIntro(sound);
    const ThemeFade fade = FadeInTheme(sound, ThemeSong(game_), game_.Options.MusicVolume);
    progress_ = kProgressTheme;
    if (host_.ThemeStarted)
        host_.ThemeStarted(game_.Options.MusicVolume == 0 ? 0 : fade.ThemeSoundId);
}

// Start-up in its order: windows, start values, folders and first run, sound device, the
// settings and speech, the web steps, the key maps, the database, the intro and the theme,
// the timers and the main menu.
bool DesktopProgram::Start(const std::vector<std::string>& arguments) {
    gameActive_ = true;
    menuOpenedDuringStart_ = false;
    progress_ = kProgressWindows;
    window_.show();
    progress_ = kProgressStartValues;
    if (!SettleFoldersAndKeys(arguments)) return false;

    if (!ReadNamesDatabase(folders_.ProgramFolder / kDatabaseFileName, database_)) {
        services_.MsgBox2(kCorruptDatabaseText, kMsgBoxOk, "Error", -1);
        return false;
    }
    progress_ = kProgressNames;

    PlayIntroAndTheme();
    // The desktop's close of the window during start-up (the intro and the theme's fade
    // let events in) ends the program, as it does before a game: the window is not shown
    // again, to run on with every key refused.
    if (dialogs::ProgramEnding()) return false;

    window_.show();
    progress_ = kProgressMenu;
    gameActive_ = false;
    turnTimer_.start(kTurnClockIntervalMs);
    fastTimer_.start(kFastTickStartMs);
    if (menuOpenedDuringStart_) return true;
    program_.Menus.MenuDepth = 1;
    menus_->OpenRootMenu(kMainMenu, 1);
    return true;
}

HookList DesktopProgram::ListHooks() {
    return HookList("DesktopProgram")
        .Include(menus::ListHooks(menus_->Hooks()))
        .Include(vellumar::ListHooks(host_))
        .Include(vellumar::ListHooks(turnHost_))
        .Include(vellumar::ListHooks(quitHost_))
        .Include(vellumar::ListHooks(fastHost_))
        .Include(vellumar::ListHooks(StartupSounds()))
        .Include(vellumar::ListHooks(ProgramOptionsHost(*this, window_, game_, host_)))
        .Include(vellumar::ListHooks(
            DesktopNewGameHost(services_, folders_, fastTick_, &window_, dialogHooks_)))
        .Include(toolbox::ListHooks(DesktopToolbox()))
        .Include(dialogs::ListHooks(dialogHooks_, "ProgramDialogHooks"))
        .Include(networkHooks_());
}

// The master volume question: the current level is the default answer.
void DesktopProgram::SetSoundVolume() {
    if (host_.MasterSoundVolume == nullptr) return menus_->NotAvailable();
    std::string spec(kVolumeQuestion);
    const std::string current = "|" + std::to_string(*host_.MasterSoundVolume * 2) + "%|";
    if (const size_t at = spec.find(current); at != std::string::npos)
        spec.replace(at, current.size(), "|*" + current.substr(1));
    const std::string answer = services_.picklist(spec, -1, "-1");
    if (answer.empty() || answer == "-1") return; // Cancel leaves the volume as it is
    const int position = std::atoi(answer.c_str());
    if (position >= 1) *host_.MasterSoundVolume = (position - 1) * kVolumeStep;
}

} // namespace vellumar
