#include "audio/speech_espeak.h"

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>

namespace vellumar {

namespace {

constexpr const char* kDefaultVoice = "en";
constexpr const char* kDefaultSuffix = "/en";

// The library's start-up, done once per process: eSpeak NG hangs when it is shut down
// after a second start, so it is never shut down. Returns the sample rate, 0 on failure.
int StartLibrary(const std::string& dataPath) {
    static int sampleRate = 0;
    if (sampleRate > 0) return sampleRate;
    espeak_ng_InitializePath(dataPath.empty() ? nullptr : dataPath.c_str());
    espeak_ng_ERROR_CONTEXT context = nullptr;
    espeak_ng_STATUS status = espeak_ng_Initialize(&context);
    if (context != nullptr) espeak_ng_ClearErrorContext(&context);
    if (status != ENS_OK) return 0;
    status = espeak_ng_InitializeOutput(ENOUTPUT_MODE_SYNCHRONOUS, 0, nullptr);
    if (status != ENS_OK) return 0;
    sampleRate = espeak_ng_GetSampleRate();
    return sampleRate;
}

// Collects the samples of one synthesis; eSpeak NG hands its callback the user data given
// to the synthesis call in every event.
int CollectSamples(short* samples, int count, espeak_EVENT* events) {
    if (samples == nullptr || count <= 0 || events == nullptr) return 0;
    auto* buffer = static_cast<std::vector<int16_t>*>(events->user_data);
    if (buffer != nullptr) buffer->insert(buffer->end(), samples, samples + count);
    return 0;
}

} // namespace

std::unique_ptr<EspeakVoice> EspeakVoice::Create(PcmOutput& output, const std::string& dataPath) {
    const int sampleRate = StartLibrary(dataPath);
    if (sampleRate <= 0) return nullptr;
    if (espeak_ng_SetVoiceByName(kDefaultVoice) != ENS_OK) return nullptr;
    espeak_SetSynthCallback(CollectSamples);

    std::vector<Voice> voices;
    const espeak_VOICE** list = espeak_ListVoices(nullptr);
    for (size_t i = 0; list != nullptr && list[i] != nullptr; ++i) {
        if (list[i]->name == nullptr || list[i]->identifier == nullptr) continue;
        voices.push_back({list[i]->name, list[i]->identifier});
    }
    // The default voice first, so that the first voice of the list (the setting's default)
    // speaks English.
    std::stable_partition(voices.begin(), voices.end(), [](const Voice& voice) {
        return voice.identifier == kDefaultVoice || voice.identifier.ends_with(kDefaultSuffix);
    });
    if (voices.empty()) return nullptr;
    auto voice = std::unique_ptr<EspeakVoice>(new EspeakVoice(output, sampleRate, voices));
    voice->SetRate(0);
    voice->SetVolume(kMaxVolume);
    return voice;
}

std::vector<int16_t> EspeakVoice::Synthesize(std::string_view utf8Text) {
    std::vector<int16_t> samples;
    if (utf8Text.empty()) return samples;
    const std::string text(utf8Text); // the library wants it terminated
    espeak_ng_Synthesize(text.c_str(), text.size() + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                         nullptr, &samples);
    return samples;
}

bool EspeakVoice::Speak(std::string_view utf8Text) {
    const std::vector<int16_t> samples = Synthesize(utf8Text);
    if (samples.empty()) return utf8Text.empty();
    output_.PlayPcm(samples.data(), samples.size(), sampleRate_);
    return true;
}

bool EspeakVoice::SetVoice(int index) {
    if (index < 0 || index >= VoiceCount()) return false;
    const Voice& voice = voices_[index];
    return espeak_ng_SetVoiceByName(voice.identifier.c_str()) == ENS_OK;
}

int EspeakVoice::WordsPerMinute(int rate) {
    constexpr int kSlowest = espeakRATE_MINIMUM;
    constexpr int kNormal = espeakRATE_NORMAL;
    constexpr int kFastest = espeakRATE_MAXIMUM;
    if (rate <= 0) return kNormal + rate * (kNormal - kSlowest) / 10;
    return kNormal + rate * (kFastest - kNormal) / 10;
}

bool EspeakVoice::SetRate(int rate) {
    if (rate < kMinRate || rate > kMaxRate) return false;
    if (espeak_ng_SetParameter(espeakRATE, WordsPerMinute(rate), 0) != ENS_OK) return false;
    rate_ = rate;
    return true;
}

bool EspeakVoice::SetVolume(int volume) {
    if (volume < 0 || volume > kMaxVolume) return false;
    if (espeak_ng_SetParameter(espeakVOLUME, volume, 0) != ENS_OK) return false;
    return true;
}

bool EspeakVoice::SetPriority(int priority) {
    return priority >= 0 && priority <= 2;
}

} // namespace vellumar
