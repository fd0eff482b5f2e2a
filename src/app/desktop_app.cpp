/*
 * Assembles the desktop program from its window, services and game and joins them with callbacks.
 * The constructor first gives the window its game and wires the services, then builds
 * DesktopProgram with a StartupHost through which start-up reaches those same objects. The
 * callbacks hold this object's address, so it must not move and must outlive their use.
 */
#include "app/desktop_app.h"

#include "app/hand_over_hooks.h"
#include "audio/cues.h"
#include "dialogs/select_list_desk.h"
#include "input/visual_map.h"
#include "net/release_check_desk.h"

namespace vellumar {
namespace {

// Only the program folder is known this early; the data and sounds folders are filled in by the
// InitSound hook, once start-up has settled them.
audio::SoundFolders ProgramSoundFolders(const std::filesystem::path& programFolder) {
    audio::SoundFolders folders;
    folders.ProgramFolder = programFolder.string();
    return folders;
}

} // namespace

DesktopApp::DesktopApp(DesktopPlaces places)
    : window_(program_),
      services_(&window_, program_.Options, ProgramSoundFolders(places.ProgramFolder)),
      game_(services_, program_.Options) {
    // The window is constructed before the game, so it gets the game's address here and not in its
    // constructor.
    window_.SetGame(&game_);
    WireServices();
    // The places are moved away here, which is why the services read the program folder earlier,
    // in the initializer list.
    desktop_ = std::make_unique<DesktopProgram>(program_, window_, services_, game_,
                                                MakeStartupHost(std::move(places)));
    // Comes last, so that the services get the Quit hook as it stands after DesktopProgram has
    // been constructed with program_.
    services_.OnQuit = program_.Keyboard.Hooks.Quit;
}

// The services reach the window's map, the game's rules and the keyboard's speech stop.
void DesktopApp::WireServices() {
    // A pointer is handed over, so the services see later changes of the game's flag.
    services_.AttachQuietFlag(&game_.Announcements.QuietFlag);
    services_.Speech().Log.SetView(&window_);
    services_.OnUpdateScreenCell = [this](int16_t x, int16_t y, int16_t outline) {
        window_.Map().UpdateScreenCell(x, y, outline);
    };
    services_.OnSetCursor = [this](int16_t x, int16_t y) { window_.Map().SetCursor(x, y); };
    services_.OnListEdge = [this] { PlayErrorBoop(game_); };
    // Looked up at each call, so the name follows the sound table the rules hold at that moment.
    services_.ListLoopSoundName = [this] {
        return game_.Rules.General.SoundRoleTable[static_cast<int>(SoundRole::ListLoopSound)];
    };
    // Both must hold: a remote game that is not in progress does not count as a network game.
    services_.InNetworkGame = [this] {
        return game_.Announcements.RemoteGame != 0 && game_.Combat.GameInProgress != 0;
    };
    program_.Keyboard.Hooks.StopSpeech = [this] { services_.Speech().StopSpeech(); };
}

// Start-up's hooks: one line for each member of StartupHost.
StartupHost DesktopApp::MakeStartupHost(DesktopPlaces places) {
    StartupHost host;
    host.ProgramFolder = std::move(places.ProgramFolder);
    host.Store = std::move(places.Store);
    host.FirstRun.DocumentsFolder = std::move(places.DocumentsFolder);
    host.FirstRun.TempFolder = std::move(places.TempFolder);
    host.FirstRun.SetupSpeech = [this](int16_t kind) { services_.Speech().TTSSetup(kind); };
    host.InitSound = [this](const AppFolders& folders) {
        // The folders must be in place before DSInit runs, so that sound starts with the settled
        // paths.
        services_.Sound().Folders.DataFolder = folders.DataFolder.string();
        services_.Sound().Folders.SoundsFolder = folders.SoundsFolder.string();
        services_.Sound().DSInit();
    };
    host.CheckRelease = [this](std::string& serverAddress) {
        return RunReleaseCheck(services_, serverAddress);
    };
    // The same function as the first-run hook, so this line must come after that one is assigned.
    host.SetupSpeech = host.FirstRun.SetupSpeech;
    host.SetSapiValues = [this](int16_t voice, int16_t rate, int16_t volume, int16_t priority,
                                int16_t choice) {
        services_.Speech().SetSapiValues(voice, rate, volume, priority, choice);
    };
    host.DialogOpen = [this] { return services_.Dialogs().State().DialogUpState != 0; };
    host.StartSpeechFromOptions = [this] { services_.Speech().StartFromOptions(); };
    host.SetVolume = [this](SoundId id, int volume) { services_.SetVolume(id, volume); };
    host.KeyPresses = [this] { return services_.KeyPresses(); };
    host.ThemeStarted = [this](SoundId theme) { services_.AdoptTheme(theme); };
    host.ListSoundPlaying = [this] { return services_.ListSoundPlaying(); };
    host.ResetSounds = [this] { services_.Sound().ResetSounds(); };
    host.EndProgram = [this] { window_.CloseForGood(); };
    // Points straight at the sound system's own volume, so a change through the host takes effect
    // there without a call.
    host.MasterSoundVolume = &services_.Sound().MasterSoundVolume;
    return host;
}

HookList DesktopApp::ListHooks() {
    // Gathers the hooks of all the joined parts into one list. It needs a finished constructor,
    // because desktop_ is used, and a window that holds the select list. The vellumar:: prefix is
    // required: inside this class, plain ListHooks would find this method and not the free
    // functions.
    return HookList("DesktopApp")
        .Include(services_.ListHooks())
        .Include(audio::ListHooks(services_.Sound().Host()))
        .Include(vellumar::ListHooks(program_.Keyboard.Hooks))
        .Include(vellumar::ListHooks(program_.KeyCommands.Doors))
        .Include(mapbuilder::ListHooks(program_.Builder.Hooks))
        .Include(vellumar::ListHooks(FindSelectList(window_)->Host().Views))
        .Include(desktop_->ListHooks())
        .Include(ListHandOvers(game_));
}

} // namespace vellumar
