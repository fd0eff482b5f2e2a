#include "app/desktop_services.h"

#include <QCoreApplication>
#include <QDialog>
#include <QEvent>
#include <QKeyEvent>
#include <QThread>
#include <QTime>
#include <QWidget>
#include <chrono>
#include <filesystem>

#include "app/open_in_editor.h"
#include "audio/speech_keys.h"
#include "dialogs/dialog_modality.h"

namespace vellumar {

namespace {

constexpr int kWaitStepMilliseconds = 50;
constexpr int kSilentVolume = -10000;

// The list sound played through the program's sound engine.
class EngineListSound : public dialogs::ListSoundOutput {
  public:
    explicit EngineListSound(audio::SoundEngine& engine) : engine_(engine) {}
    SoundId PlaySound(std::string_view name, int volume, int frequency, int pan, int start,
                      int flags) override {
        return engine_.PlaySound(name, volume, frequency, pan, start, flags);
    }
    void StopPlay(SoundId id) override { engine_.StopPlay(id); }
    void SetVolume(SoundId id, int volume) override { engine_.SetVolume(id, volume); }

  private:
    audio::SoundEngine& engine_;
};

} // namespace

bool KeyPressWatch::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress) return QObject::eventFilter(watched, event);
    ++presses_;
    if (taking_.on && dialogs::OpenDialog() == taking_.modal) return true;
    // A key goes to the focused control first, then up its parents: told once, at the
    // first. (With a screen reader the key reaches us only after the accessibility service
    // has seen it, sent again by Qt and no longer marked as coming from the system.)
    if (watched != dialogs::KeyReceiver()) return QObject::eventFilter(watched, event);
    latestStamp_ = static_cast<unsigned long>(static_cast<QKeyEvent*>(event)->timestamp());
    if (OnKeyPress) OnKeyPress();
    return QObject::eventFilter(watched, event);
}

KeyPressWatch::Taking KeyPressWatch::TakeKeys(bool on) {
    const Taking before = taking_;
    if (on && !before.on) taking_ = {true, dialogs::OpenDialog()};
    return before;
}

DesktopServices::DesktopServices(QWidget* window, GameOptions& options, audio::SoundFolders folders)
    : options_(options),
      sound_(audio::SoundHost{
          .MsgBox2 = [this](std::string_view text, int16_t type,
                            std::string_view heading) { return MsgBox2(text, type, heading, -1); },
          .InputBox2 =
              [this](std::string_view prompt, std::string_view heading, std::string_view value) {
                  return InputBox2(prompt, heading, value, "null");
              },
          .Speak = [this](std::string_view text) { Say(text, 0); },
          .StopSpeakingAll = [this] { speech_.StopSpeakingAll(); },
          .Silenced =
              [this] {
                  return options_.SoundOn == 0 || (quietFlag_ != nullptr && *quietFlag_ == -1);
              },
          .Random = {},
      }),
      pcm_(sound_), engines_(pcm_), speech_(*this, engines_, options) {
    sound_.Folders = std::move(folders);
    dialogs::DialogHooks hooks;
    hooks.say = [this](std::string_view text, int16_t flags) { Say(text, flags); };
    // The window voices its own controls while speech is on and no screen reader runs.
    hooks.speaksOwnControls = [this] {
        return options_.SpeechSystem != kNoSpeech && !ScreenReaderRunning();
    };
    speech_.ScreenReaderRunning = readerStatus_.Running();
    readerStatus_.OnChange = [this](bool running) { speech_.ScreenReaderRunning = running; };
    hooks.startListSound = [this] { StartListLoop(); };
    hooks.stopListSound = [this] { StopListLoop(); };
    hooks.sayCharacter = [](int keyCode, int shift) {
        return SayCharacter(static_cast<int16_t>(keyCode), static_cast<int16_t>(shift));
    };
    hooks.quit = [this] {
        if (OnQuit) OnQuit();
    };
    hooks.playEdgeCue = [this] {
        if (OnListEdge) OnListEdge();
    };
    hooks.isNetworkGame = [this] { return InNetworkGame && InNetworkGame(); };
    hooks.stopSpeech = [this] { speech_.StopSpeech(); };
    hooks.spellWord = [this](std::string_view text) { speech_.SpellWord(text); };
    dialogs_ = std::make_unique<dialogs::SpokenDialogs>(std::move(hooks), window);
    // Every key the player presses cuts what the program is saying, as the screen reader's
    // own stop key (Ctrl) does; a question is heard again with its repeat button.
    keys_.OnKeyPress = [this] { speech_.StopSpeech(); };
    QCoreApplication::instance()->installEventFilter(&keys_);
}

dialogs::DialogHooks ProgramDialogHooks(Services& services, const GameOptions& options) {
    if (auto* desktop = dynamic_cast<DesktopServices*>(&services))
        return desktop->Dialogs().Hooks();
    dialogs::DialogHooks hooks;
    hooks.say = [&services](std::string_view text, int16_t flags) { services.Say(text, flags); };
    hooks.speaksOwnControls = [&options] { return options.SpeechSystem != kNoSpeech; };
    return hooks;
}

DesktopServices::~DesktopServices() {
    if (auto* application = QCoreApplication::instance()) application->removeEventFilter(&keys_);
}

HookList DesktopServices::ListHooks() const {
    return HookList("DesktopServices")
        .Required("OnGameLoaded", OnGameLoaded)
        .Required("OnUpdateScreenCell", OnUpdateScreenCell)
        .Required("OnSetCursor", OnSetCursor)
        .Required("OnQuit", OnQuit)
        .Required("OnListEdge", OnListEdge)
        .Required("OnReturnToMenu", OnReturnToMenu)
        .Required("ListLoopSoundName", ListLoopSoundName)
        .Required("InNetworkGame", InNetworkGame)
        .Include(vellumar::ListHooks(static_cast<const ServerMessageRoute&>(*this)));
}

void DesktopServices::AttachQuietFlag(const int16_t* quietFlag) {
    quietFlag_ = quietFlag;
    speech_.AttachQuietFlag(quietFlag);
}

void DesktopServices::StartListLoop() {
    listSound_.ThemeId = themeSoundId_;
    listSound_.ThemeVolume = ThemeVolume();
    listSound_.ListSoundOn = options_.ListSoundOn != 0;
    if (ListLoopSoundName) listSound_.ListLoopSound = ListLoopSoundName();
    EngineListSound output(sound_);
    dialogs::StartListSound(listSound_, output);
}

void DesktopServices::StopListLoop() {
    EngineListSound output(sound_);
    dialogs::StopListSound(listSound_, output);
}

void DesktopServices::Say(std::string_view text, int16_t flags) {
    speech_.Say(text, flags);
}

SoundId DesktopServices::PlaySound(std::string_view name, int volume, int frequency, int pan,
                                   int start, int flags) {
    return sound_.PlaySound(name, volume, frequency, pan, start, flags);
}

bool DesktopServices::IsPlaying(SoundId id) {
    return sound_.IsPlaying(id);
}
void DesktopServices::StopPlay(SoundId id) {
    sound_.StopPlay(id);
}

int16_t DesktopServices::MsgBox2(std::string_view text, int16_t type, std::string_view heading,
                                 int16_t defaultLowPriorityReturn) {
    return dialogs_->MsgBox2(text, type, heading, defaultLowPriorityReturn);
}

std::string DesktopServices::InputBox2(std::string_view prompt, std::string_view heading,
                                       std::string_view defaultValue,
                                       std::string_view defaultLowPriorityString) {
    return dialogs_->InputBox2(prompt, heading, defaultValue, defaultLowPriorityString);
}

std::string DesktopServices::picklist(std::string_view pickListSpec, int16_t returnValueAsPosition,
                                      std::string_view defaultLowPriorityString) {
    return dialogs_->picklist(pickListSpec, returnValueAsPosition, defaultLowPriorityString);
}

bool DesktopServices::Ending() {
    return dialogs::ProgramEnding();
}

int16_t DesktopServices::PauseWithInterrupt(double seconds, bool pumpEvents, bool watchKeys,
                                            bool stopOnKey) {
    const double end = MonotonicSeconds() + seconds;
    const unsigned long pressesBefore = keys_.Presses();
    const bool handleEvents = pumpEvents || watchKeys;
    // A key pressed during a wait that watches the keys acts nowhere else: pressed again
    // while the rule set's intro plays, Enter is no second choice of the menu behind it.
    // Waits nest: an inner wait leaves the keys as the outer one had them.
    const KeyPressWatch::Taking takingBefore = keys_.TakeKeys(watchKeys);
    int16_t timeRanOut = -1;
    // At least one step, so that a wait of no time still lets pending events through.
    do {
        QThread::msleep(kWaitStepMilliseconds);
        if (!handleEvents) continue;
        QCoreApplication::processEvents();
        if (stopOnKey && keys_.Presses() != pressesBefore) {
            timeRanOut = 0;
            break;
        }
    } while (MonotonicSeconds() < end);
    keys_.GiveBack(takingBefore);
    return timeRanOut;
}

double DesktopServices::MonotonicSeconds() {
    using namespace std::chrono;
    return duration<double>(steady_clock::now().time_since_epoch()).count();
}

double DesktopServices::KeySeconds() {
    constexpr double kMillisecondsPerSecond = 1000.0;
    const unsigned long stamp = keys_.LatestStamp();
    return stamp != 0 ? stamp / kMillisecondsPerSecond : MonotonicSeconds();
}

double DesktopServices::SecondsSinceMidnight() {
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

int16_t DesktopServices::ValidSoundFile(std::string_view name, int16_t flag) {
    return sound_.ValidSoundFile(name, flag);
}

void DesktopServices::LoadSoundIndex(std::string_view soundPack) {
    sound_.LoadSoundIndex(soundPack);
}

void DesktopServices::CloseSoundpack() {
    sound_.CloseSoundpack();
}

int DesktopServices::ThemeVolume() const {
    return options_.MusicVolume * 33 - 3300;
}

void DesktopServices::SilenceThemeMusic() {
    if (themeSoundId_ != 0) sound_.SetVolume(themeSoundId_, kSilentVolume);
}

void DesktopServices::RestoreThemeMusic() {
    if (themeSoundId_ != 0) sound_.SetVolume(themeSoundId_, ThemeVolume());
}

void DesktopServices::SwitchThemeMusic(std::string_view themeSong) {
    if (themeSoundId_ != 0) sound_.StopPlay(themeSoundId_);
    themeSoundId_ = 0;
    if (options_.MusicVolume == 0 || themeSong.empty()) return;
    themeSoundId_ = sound_.PlaySound(themeSong, ThemeVolume(), -1, 0, 0, 0);
}

// A loaded game starts with an empty message box; the window does the rest.
void DesktopServices::ShowLoadedGame() {
    speech_.Log.Clear();
    if (OnGameLoaded) OnGameLoaded();
}

// The visual map comes with the keyboard layer; until then there is nothing to redraw.
void DesktopServices::UpdateScreenCell(int16_t x, int16_t y, int16_t outline) {
    if (OnUpdateScreenCell) OnUpdateScreenCell(x, y, outline);
}
void DesktopServices::SetCursor(int16_t x, int16_t y) {
    if (OnSetCursor) OnSetCursor(x, y);
}

// Without an editor to start, the player learns where the file is, to open it himself.
void DesktopServices::OpenInEditor(std::string_view path) {
    if (vellumar::OpenInEditor(std::string(path))) return;
    MsgBox2("No text editor could be started. The file is " + std::string(path), kMsgBoxOk,
            "Text Editor", -1);
}

void DesktopServices::ReturnToMenu(std::string_view menuId) {
    if (OnReturnToMenu) OnReturnToMenu(menuId);
}

// The game server is reached through the connection the program wires in; without one
// (offline) nothing is sent.
void DesktopServices::QueueServerMessage(int16_t operation, std::string_view data, bool flush) {
    if (OnQueueServerMessage) OnQueueServerMessage(operation, data, flush);
}
void DesktopServices::SendGameMessage(int16_t operation, int16_t gameOperation,
                                      std::string_view target, std::string_view senderName,
                                      std::string_view data) {
    if (OnSendGameMessage) OnSendGameMessage(operation, gameOperation, target, senderName, data);
}

} // namespace vellumar
