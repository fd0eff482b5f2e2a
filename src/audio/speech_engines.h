// The desktop program's speech engines: speech-dispatcher for the screen reader and
// eSpeak NG for the voice, playing through the program's own audio output.
#pragma once

#include <memory>
#include <string>
#include <utility>

#include "audio/speech_engine.h"
#include "audio/speech_pcm_output.h"

namespace vellumar {

class DesktopSpeechEngines : public SpeechEngineFactory {
  public:
    // `voiceData`: eSpeak NG's data folder, empty for the installed one; `startServer`:
    // start the user's speech server when it is not running.
    explicit DesktopSpeechEngines(PcmOutput& output, std::string voiceData = {},
                                  bool startServer = true)
        : output_(output), voiceData_(std::move(voiceData)), startServer_(startServer) {}

    std::unique_ptr<SpeechEngine> CreateScreenReader() override;
    std::unique_ptr<VoiceEngine> CreateVoice() override;

  private:
    PcmOutput& output_;
    std::string voiceData_;
    bool startServer_;
};

} // namespace vellumar
