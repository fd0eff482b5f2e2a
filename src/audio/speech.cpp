#include "audio/speech.h"

#include <algorithm>

#include "audio/speech_keys.h"
#include "audio/speech_text.h"

namespace vellumar {

namespace {

constexpr std::string_view kAnnouncementMarker = "***";
constexpr int16_t kVoiceCount = 6; // voice numbers the callers may name; only 1 is created
constexpr double kSpellPause = 0.01;
constexpr double kSlowSpellPause = 0.4;

bool IsBlank(std::string_view text) {
    return std::all_of(text.begin(), text.end(), [](char c) { return c == ' '; });
}

} // namespace

int16_t SpeechEngineForSetting(int16_t speechSystem) {
    if (speechSystem == 2) return kVoiceSpeech;
    if (speechSystem != kNoSpeech && speechSystem != kVoiceSpeech) return kScreenReaderSpeech;
    return speechSystem;
}

void SpeechOutput::StartFromOptions() {
    TTSSetup(SpeechEngineForSetting(options_.SpeechSystem));
    if (options_.SpeechSystem == kVoiceSpeech)
        SetSapiValues(options_.SapiVoice, options_.SapiRate, options_.SapiVolume, 0, 1);
}

void SpeechOutput::speak(std::string_view given, int16_t systemType) {
    if (Quiet()) return;
    if (IsBlank(given)) return;

    const bool announcement = given.substr(0, kAnnouncementMarker.size()) == kAnnouncementMarker;
    if (announcement) given.remove_prefix(kAnnouncementMarker.size());
    // The history, the log and the engine all keep the line as it is heard.
    const std::string joined = JoinSpokenWords(given);
    const std::string_view text = joined;
    if (announcement) History.Add(text);
    if ((systemType & kSpeechNoLog) == 0 && options_.DisplayMode > 0)
        Log.AddLine(text, announcement);

    if (ActiveSpeechEngine == kNoSpeech) return;
    if ((systemType & kSpeechReaderReads) != 0 && ScreenReaderRunning) return;
    SpeechEngine* engine = nullptr;
    if (ActiveSpeechEngine == kScreenReaderSpeech) engine = screenReader_.get();
    if (ActiveSpeechEngine == kVoiceSpeech) engine = voice_.get();
    // A text the engine cannot take is lost; the history and the log keep it.
    if (engine != nullptr) engine->Speak(SpeechUtf8(text));
    LastSpokenText = std::string(text);
}

void SpeechOutput::StopEngine() {
    if (ActiveSpeechEngine == kScreenReaderSpeech && screenReader_ != nullptr)
        screenReader_->Stop();
    if (ActiveSpeechEngine == kVoiceSpeech && voice_ != nullptr) voice_->Stop();
}

void SpeechOutput::StopSpeech() {
    if (StopSpeechSuppressed != 0) return;
    StopEngine();
}

void SpeechOutput::StopSpeaking(int16_t /*window*/) {
    StopEngine();
}

void SpeechOutput::StopSpeakingAll() {
    if (StopSpeechSuppressed != 0) return;
    for (int16_t window = 1; window <= kVoiceCount; ++window)
        StopSpeaking(window);
}

// Speaks each character the key table knows, `pauseAfterFound` after each spoken one but the
// phrase's last. Slow spelling pauses after the last one too and pumps events after every
// character. A key pressed meanwhile (the speech window's own key event) ends the spelling.
void SpeechOutput::Spell(std::string_view phrase, double pauseAfterFound, bool slow) {
    for (size_t i = 0; i < phrase.size(); ++i) {
        LastSpeechKey.KeyCode = 0;
        StopSpeech();
        const SpeechKey* key = FindSpeechKey(phrase[i]);
        const bool last = i + 1 == phrase.size();
        if (key != nullptr) {
            speak(SpokenForm(*key), 0);
            if (slow || !last) services_.PauseWithInterrupt(pauseAfterFound, slow, false, false);
        } else if (slow) {
            services_.PauseWithInterrupt(0, true, false, false);
        }
        if (LastSpeechKey.KeyCode != 0) break;
    }
}

void SpeechOutput::SpellWord(std::string_view phrase, int16_t /*wType*/) {
    Spell(phrase, kSpellPause, false);
}

void SpeechOutput::RepeatLastThingSpoken() {
    const std::string text = LastSpokenText;
    speak(text, 0);
}

void SpeechOutput::SpellLastThingSpoken() {
    const std::string text = LastSpokenText;
    Spell(text, kSlowSpellPause, true);
    LastSpokenText = text;
}

// Starts the engine if it is not there yet (the screen reader anew every time). False when
// it cannot start.
bool SpeechOutput::StartEngine(int16_t engine) {
    if (engine == kScreenReaderSpeech) {
        screenReader_ = engines_.CreateScreenReader();
        return screenReader_ != nullptr;
    }
    if (engine == kVoiceSpeech) {
        if (voice_ == nullptr) voice_ = engines_.CreateVoice();
        return voice_ != nullptr;
    }
    return true;
}

void SpeechOutput::TTSSetup(int16_t ttsType) {
    if (ttsType == kNoSpeech) {
        ActiveSpeechEngine = kNoSpeech;
        return;
    }
    ActiveSpeechEngine = ttsType;
    while (!StartEngine(ActiveSpeechEngine)) {
        services_.MsgBox2(kEngineStartFailedText, 16, kEngineStartFailedHeading, -1);
        ActiveSpeechEngine = ActiveSpeechEngine == kVoiceSpeech ? kNoSpeech : kVoiceSpeech;
    }
}

void SpeechOutput::SetSapiValues(int16_t voiceValue, int16_t rateValue, int16_t volumeValue,
                                 int16_t priorityValue, int16_t voiceChoice) {
    if (voiceChoice < 0) voiceChoice = 1;
    if (voiceChoice != 1 || voice_ == nullptr) return; // voices 2..6 never exist
    if (!voice_->SetVoice(voiceValue)) return;
    if (!voice_->SetRate(rateValue)) return;
    if (!voice_->SetVolume(volumeValue)) return;
    voice_->SetPriority(priorityValue);
}

void SpeechOutput::AdjustRate2(int16_t jump, int16_t& currentRate) {
    if (ActiveSpeechEngine != kVoiceSpeech || voice_ == nullptr) return;
    const int rate =
        std::clamp(voice_->Rate() + jump, int{VoiceEngine::kMinRate}, int{VoiceEngine::kMaxRate});
    voice_->SetRate(rate);
    currentRate = static_cast<int16_t>(rate);
}

} // namespace vellumar
