/*
 * Passes the constructor's settings on to the two engines' Create functions and hands back what
 * they return, nullptr included.
 */
#include "audio/speech_engines.h"

#include "audio/speech_dispatcher.h"
#include "audio/speech_espeak.h"

namespace vellumar {

std::unique_ptr<SpeechEngine> DesktopSpeechEngines::CreateScreenReader() {
    return SpeechDispatcherEngine::Create({}, startServer_);
}

std::unique_ptr<VoiceEngine> DesktopSpeechEngines::CreateVoice() {
    return EspeakVoice::Create(output_, voiceData_);
}

} // namespace vellumar
