#include <QApplication>
#include <QDir>
#include <QStandardPaths>

#include <csignal>
#include <filesystem>

#include "app/desktop_program.h"
#include "app/desktop_services.h"
#include "app/main_window.h"
#include "app/program.h"
#include "input/visual_map.h"
#include "net/release_check_desk.h"
#include "world/game.h"

namespace {

std::filesystem::path StandardFolder(QStandardPaths::StandardLocation location) {
    return std::filesystem::path(QStandardPaths::writableLocation(location).toStdString());
}

} // namespace

int main(int argc, char** argv) {
    // Past a file-size limit a write must fail with EFBIG, which a save reports, rather
    // than kill the program and lose the game being saved.
    std::signal(SIGXFSZ, SIG_IGN);
    QApplication application(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Vellumar"));
    vellumar::Program program;
    vellumar::MainWindow window(program);
    vellumar::audio::SoundFolders soundFolders;
    soundFolders.ProgramFolder = VELLUMAR_PROGRAM_DIR;
    vellumar::DesktopServices services(&window, program.Options, soundFolders);
    vellumar::Game game(services, program.Options);
    window.SetGame(&game);
    services.AttachQuietFlag(&game.Announcements.QuietFlag);
    services.Speech().Log.SetView(&window);
    services.OnUpdateScreenCell = [&](int16_t x, int16_t y, int16_t o) {
        window.Map().UpdateScreenCell(x, y, o);
    };
    services.OnSetCursor = [&](int16_t x, int16_t y) { window.Map().SetCursor(x, y); };
    services.ListLoopSoundName = [&] {
        return game.Rules.General
            .SoundRoleTable[static_cast<int>(vellumar::SoundRole::ListLoopSound)];
    };
    program.Keyboard.Hooks.StopSpeech = [&] { services.Speech().StopSpeech(); };

    vellumar::StartupHost host;
    host.ProgramFolder = VELLUMAR_PROGRAM_DIR;
    host.Store = vellumar::SettingsDataFolderStore();
    host.FirstRun.DocumentsFolder = StandardFolder(QStandardPaths::DocumentsLocation);
    host.FirstRun.TempFolder = StandardFolder(QStandardPaths::TempLocation);
    host.FirstRun.SetupSpeech = [&](int16_t kind) { services.Speech().TTSSetup(kind); };
    host.InitSound = [&](const vellumar::AppFolders& folders) {
        services.Sound().Folders.DataFolder = folders.DataFolder.string();
        services.Sound().Folders.SoundsFolder = folders.SoundsFolder.string();
        services.Sound().DSInit();
    };
    host.SetupSpeech = host.FirstRun.SetupSpeech;
    host.CheckRelease = [&](std::string& serverAddress) {
        return vellumar::RunReleaseCheck(services, serverAddress);
    };
    host.SetSapiValues = [&](int16_t voice, int16_t rate, int16_t volume, int16_t priority,
                             int16_t choice) {
        services.Speech().SetSapiValues(voice, rate, volume, priority, choice);
    };
    host.DialogOpen = [&] { return services.Dialogs().State().DialogUpState != 0; };
    host.StartSpeechFromOptions = [&] { services.Speech().StartFromOptions(); };
    host.SetVolume = [&](vellumar::SoundId id, int volume) { services.SetVolume(id, volume); };
    host.KeyPresses = [&] { return services.KeyPresses(); };
    host.ThemeStarted = [&](vellumar::SoundId theme) { services.AdoptTheme(theme); };
    host.ListSoundPlaying = [&] { return services.ListSoundPlaying(); };
    host.ResetSounds = [&] { services.Sound().ResetSounds(); };
    host.EndProgram = [&] { window.CloseForGood(); };
    host.MasterSoundVolume = &services.Sound().MasterSoundVolume;

    vellumar::DesktopProgram desktop(program, window, services, game, std::move(host));
    services.OnQuit = program.Keyboard.Hooks.Quit;
    window.showMaximized();
    const std::vector<std::string> arguments(argv, argv + argc);
    if (!desktop.Start(arguments)) return 0;
    return QApplication::exec();
}
