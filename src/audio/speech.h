// The speech object: the one way every text of the program reaches the player. It keeps
// announcements in the message history, copies texts to the message log, and hands them to
// the engine in use (the screen reader's speech server or the voice). It also stops speech
// on key presses, spells words and names typed keys. The desktop program owns one; its
// Services::Say is `Say` here.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "app/game_options.h"
#include "audio/speech_engine.h"
#include "audio/speech_history.h"
#include "audio/speech_log.h"
#include "world/services.h"

namespace vellumar {

// Bits of the flags passed with every text.
enum SpeechFlag : int16_t {
    kSpeechNoLog = 1, // not copied to the message log (menu titles)
    // What a screen reader reads by itself from the focused control (a menu item, a list
    // line, a dialog's text): spoken by the program only while no screen reader runs,
    // whatever the engine, so that it is heard once.
    kSpeechReaderReads = 2,
};

// The engines, as the speech setting numbers them.
enum SpeechEngineKind : int16_t {
    kNoSpeech = 0,
    kScreenReaderSpeech = 1,
    kVoiceSpeech = 3,
};

// The spoken texts of the engine set-up.
inline constexpr std::string_view kEngineStartFailedText =
    "Error initializing screen reader or eSpeak NG.";
inline constexpr std::string_view kEngineStartFailedHeading = "Error! ";

// The engine TTSSetup is given for a speech setting: 2 means the voice, and any value
// other than 0, 1 and 3 the screen reader.
int16_t SpeechEngineForSetting(int16_t speechSystem);

struct SpeechKeyPress {
    int16_t KeyCode = 0;
    int16_t Shift = 0;
};

class SpeechOutput {
  public:
    // `services` answers the fallback message and the short waits of spelling; `engines`
    // starts the engines when TTSSetup asks for them; `options` are the player's settings
    // (the display mode, the speech setting and the voice), read here and never changed.
    SpeechOutput(Services& services, SpeechEngineFactory& engines, const GameOptions& options)
        : services_(services), engines_(engines), options_(options) {}

    // Start-up: the engine of the speech setting (2 read as 3, any other unknown value as
    // 1) and, for the voice, the saved voice, rate and volume.
    void StartFromOptions();

    // The speech call of the whole program: the history, the log and the engine, in that
    // order (see speak), each given the line with its words joined once (JoinSpokenWords).
    // Does nothing at all while the attached quiet flag is -1.
    void Say(std::string_view text, int16_t flags) { speak(text, flags); }
    void speak(std::string_view text, int16_t systemType);

    // Stop what the engine says and what it has queued. StopSpeech and StopSpeakingAll do
    // nothing while StopSpeechSuppressed is set; StopSpeaking always stops. The voice number
    // of StopSpeaking is accepted and not used.
    void StopSpeech();
    void StopSpeaking(int16_t window = 1);
    void StopSpeakingAll();

    // Speaks a text character by character (the key table's names), pausing one short step
    // between characters; characters the table lacks are skipped. WType is not used.
    void SpellWord(std::string_view phrase, int16_t wType = 0);
    // Speaks the last text that reached the engine again; spells it slowly.
    void RepeatLastThingSpoken();
    void SpellLastThingSpoken();
    // The speech window's own key event: remembers the key, nothing else.
    void KeyDown(int16_t keyCode, int16_t shift) { LastSpeechKey = {keyCode, shift}; }

    // Chooses and starts the engine for a speech setting (0 none, 1 screen reader, 3 voice).
    // An engine that cannot start is reported with a message and replaced: the screen
    // reader by the voice, the voice by silence. The setting itself is the caller's and is
    // never changed here.
    void TTSSetup(int16_t ttsType);
    // Applies voice (0-based index), rate, volume and priority to voice `voiceChoice` in
    // that order; the first value refused ends it silently, keeping what was applied.
    // A negative choice means voice 1; only voice 1 ever exists.
    void SetSapiValues(int16_t voiceValue, int16_t rateValue, int16_t volumeValue,
                       int16_t priorityValue, int16_t voiceChoice);
    // Sets voice 1's rate to its rate plus `jump`, clamped to -10..21, and returns it in
    // `currentRate`. Only while the voice is the engine in use.
    void AdjustRate2(int16_t jump, int16_t& currentRate);

    // Ties the speech to a game's quiet flag (nullptr: never quiet).
    void AttachQuietFlag(const int16_t* quietFlag) { quietFlag_ = quietFlag; }
    bool Quiet() const { return quietFlag_ != nullptr && *quietFlag_ == -1; }

    // Whether a screen reader runs and reads the focused controls; set by the desktop.
    bool ScreenReaderRunning = false;

    bool HasScreenReader() const { return screenReader_ != nullptr; }
    bool HasVoice() const { return voice_ != nullptr; }
    VoiceEngine* Voice() { return voice_.get(); }

    // The engine in use, written only by TTSSetup; 0 until it has run.
    int16_t ActiveSpeechEngine = kNoSpeech;
    // While non-zero, StopSpeech and StopSpeakingAll do nothing (a chat line is heard whole).
    int16_t StopSpeechSuppressed = 0;

    MessageHistory History;
    MessageLog Log;
    std::string LastSpokenText;
    SpeechKeyPress LastSpeechKey;

  private:
    bool StartEngine(int16_t engine);
    void StopEngine();
    void Spell(std::string_view phrase, double pauseAfterFound, bool slow);

    Services& services_;
    SpeechEngineFactory& engines_;
    const GameOptions& options_;
    const int16_t* quietFlag_ = nullptr;
    std::unique_ptr<SpeechEngine> screenReader_;
    std::unique_ptr<VoiceEngine> voice_;
};

} // namespace vellumar
