/*
 * Turns the text a caller passes for a sound into a name to look up, a kind and a volume.
 * ParseSoundName works on one copy of the text: the speech marker is taken off first, then the
 * variant is drawn, the volume cut off, and the rest trimmed, upper-cased and given its kind. The
 * steps work on what the earlier ones left, so their order matters. No state is kept between
 * calls; chance comes in only through the RandomSource argument.
 */
#include "audio/sound_name.h"

#include <cctype>

#include "audio/audio_units.h"
#include "audio/sound_settings.h"

namespace vellumar::audio {
namespace {

bool IsDigit(char c) {
    return std::isdigit(static_cast<unsigned char>(c)) != 0;
}

// Replaces "*N" by a number from 1 to N. False for a marker without 1 to 3 digits.
bool ApplyVariantMarker(std::string& name, const RandomSource& random) {
    const size_t star = name.find('*');
    if (star == std::string::npos) return true;
    size_t end = star + 1;
    while (end < name.size() && IsDigit(name[end]))
        ++end;
    const size_t digits = end - star - 1;
    if (end == name.size() && digits > 0) return true; // only digits to the end: unchanged
    if (digits == 0 || digits > 3) return false;
    // With "tick*5.wav" and a draw of 0.5, 0.5 * 5 is cut to 2 and 1 is added, giving "tick3.wav";
    // "*0" gives 1.
    const int n = std::stoi(name.substr(star + 1, digits));
    const int pick = static_cast<int>(random() * static_cast<float>(n)) + 1;
    name.replace(star, digits + 1, std::to_string(pick));
    return true;
}

// Cuts the name after ".OGG", so "A.OGG!" becomes "A.OGG". The "!" form is tested before plain
// ".OGG", which would match it too.
SoundKind KindOf(std::string& upperName) {
    if (upperName.find(".MP3") != std::string::npos) return SoundKind::Mp3Stream;
    const size_t decoded = upperName.find(".OGG!");
    if (decoded != std::string::npos) {
        upperName.resize(decoded + 4);
        return SoundKind::DecodedOgg;
    }
    if (upperName.find(".OGG") != std::string::npos) return SoundKind::OggStream;
    return SoundKind::Sample;
}

} // namespace

std::string UpperCase(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    return text;
}

ParsedSoundName ParseSoundName(std::string_view soundName, int32_t volume,
                               int32_t masterSoundVolume, const RandomSource& random) {
    ParsedSoundName result;
    result.volume = volume;
    std::string name(soundName);
    if (TrimBlanks(name).empty()) return result;

    if (name.front() == '#') {
        result.stopAllSpeech = name.size() > 1 && name[1] == '#';
        name.erase(0, result.stopAllSpeech ? 2 : 1);
        result.speak = true;
        // Taken before the later markers are worked out, so the spoken text keeps its "*N" and
        // "/P"; speak stays set even when the outcome is Nothing or BadWildcard.
        result.spoken = name;
    }
    if (!ApplyVariantMarker(name, random)) {
        result.outcome = SoundNameOutcome::BadWildcard;
        return result;
    }
    const size_t slash = name.find('/');
    if (slash != std::string::npos) {
        bool isNumber = false;
        const double percent = LeadingNumber(std::string_view(name).substr(slash + 1), &isNumber);
        if (isNumber) result.volume = ScaleVolumePercent(result.volume, percent);
        name.resize(slash);
    }
    if (TrimBlanks(name).empty()) return result;
    result.volume = ApplyMasterVolume(result.volume, masterSoundVolume);
    result.name = UpperCase(TrimBlanks(name));
    result.kind = KindOf(result.name);
    result.outcome = SoundNameOutcome::Play;
    return result;
}

std::string BadWildcardMessage(std::string_view soundName) {
    return "Wildcard wave file must have 1 to 3 digit number after asterisk. File: " +
           std::string(soundName);
}

} // namespace vellumar::audio
