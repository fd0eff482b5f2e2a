// The sound engine's settings file "sounds.ini": the sizes of the three pools of playing
// sounds and the software-mixing switch.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vellumar::audio {

inline constexpr std::string_view kSoundsIniName = "sounds.ini";

struct SoundSettings {
    int16_t SampleSlotCount = 30; // 20..100
    int16_t OggSlotCount = 20;    // 1..100
    int16_t Mp3SlotCount = 20;    // 1..100
    bool SoftwareBuffers = false;
};

// The leading numeric part of a text, as the settings and sound names read numbers: an
// optional sign, digits, a decimal point and an exponent; a text with none reads as 0.
// `found` tells whether there was a number at all.
double LeadingNumber(std::string_view text, bool* found = nullptr);

// Applies the lines of a sounds.ini text to `settings`, in order, the last key winning.
// Every line with an unrecognised key is appended, as normalised (upper case, comment
// removed, trimmed), to `unrecognised`; the caller reports each.
void ReadSoundsIni(std::string_view text, SoundSettings& settings,
                   std::vector<std::string>& unrecognised);

// The settings file of the data folder: copied there from the program folder when it is
// missing, then read. A file missing from both leaves the defaults without a word.
SoundSettings LoadSoundSettings(const std::string& dataFolder, const std::string& programFolder,
                                std::vector<std::string>& unrecognised);

// The message for a line with an unrecognised key (at most its first 80 characters).
std::string UnrecognisedSoundsIniMessage(std::string_view normalisedLine);

// The lines told one by one; the rest are told in one message with their count.
constexpr size_t kToldSoundsIniLines = 3;

// The messages for the unrecognised lines: one for each of the first kToldSoundsIniLines,
// then one that counts the rest, so a file of junk asks for a handful of answers, not
// thousands.
std::vector<std::string> UnrecognisedSoundsIniMessages(const std::vector<std::string>& lines);

} // namespace vellumar::audio
