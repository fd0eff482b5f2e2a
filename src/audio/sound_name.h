// Sound names: the text a caller passes to PlaySound, with its markers. A leading "#" speaks
// the text, "*N" picks one of N variants, a trailing "/P" scales the volume by P per cent,
// and the extension decides the kind: ".MP3" and ".OGG" stream, ".OGG!" decodes an OGG file
// into a sample slot, anything else is a WAV file in a sample slot.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

namespace vellumar::audio {

enum class SoundKind { Sample, DecodedOgg, OggStream, Mp3Stream };

enum class SoundNameOutcome {
    Play,        // play `name`
    Nothing,     // an empty name: nothing plays, no message
    BadWildcard, // "*" without 1 to 3 digits after it: the caller shows the message
};

struct ParsedSoundName {
    SoundNameOutcome outcome = SoundNameOutcome::Nothing;
    bool speak = false;         // `spoken` is to be spoken first
    bool stopAllSpeech = false; // "##": all speech stops before
    std::string spoken;
    std::string name; // upper case, markers removed
    SoundKind kind = SoundKind::Sample;
    int32_t volume = 0; // after the "/P" marker and the master volume, not clamped
};

// Uniform random numbers in [0, 1).
using RandomSource = std::function<float()>;

// Applies the markers of a sound name in their order (speech, variant, volume, master
// volume, upper case, kind). `volume` is the caller's volume; `masterSoundVolume` 0..100.
ParsedSoundName ParseSoundName(std::string_view soundName, int32_t volume,
                               int32_t masterSoundVolume, const RandomSource& random);

// The message shown for a bad variant marker.
std::string BadWildcardMessage(std::string_view soundName);
inline constexpr std::string_view kBadWildcardHeading = "Error in PlaySound";

std::string UpperCase(std::string_view text);
std::string_view TrimBlanks(std::string_view text);

} // namespace vellumar::audio
