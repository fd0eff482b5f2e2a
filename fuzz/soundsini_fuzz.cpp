// The "sounds.ini" reader over any text: no crash, the slot counts stay within their
// limits, and however many lines are bad the player gets a handful of messages.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "audio/sound_settings.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vellumar::audio;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    SoundSettings settings;
    std::vector<std::string> unrecognised;
    ReadSoundsIni(text, settings, unrecognised);
    if (settings.SampleSlotCount < 20 || settings.SampleSlotCount > 100 ||
        settings.OggSlotCount < 1 || settings.OggSlotCount > 100 || settings.Mp3SlotCount < 1 ||
        settings.Mp3SlotCount > 100)
        std::abort();
    if (UnrecognisedSoundsIniMessages(unrecognised).size() > kToldSoundsIniLines + 1) std::abort();
    return 0;
}
