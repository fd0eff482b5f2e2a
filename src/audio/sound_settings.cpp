/*
 * Reads sounds.ini into a SoundSettings and words the messages for lines it does not know.
 * LoadSoundSettings finds or copies the file and hands its text to ReadSoundsIni, which cuts it
 * into lines, strips comments, raises the case and passes each remaining line to ApplyLine for
 * lookup in the kKeys table. Values are read by LeadingNumber, which sound names use for their
 * volume markers too. Unknown lines do not stop the reading; they are collected for the caller,
 * who can turn them into messages with UnrecognisedSoundsIniMessages.
 */
#include "audio/sound_settings.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "audio/audio_units.h"
#include "audio/sound_files.h"

namespace vellumar::audio {
namespace {

std::string_view Trim(std::string_view text) {
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front())))
        text.remove_prefix(1);
    while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back())))
        text.remove_suffix(1);
    return text;
}

std::string Upper(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return out;
}

int16_t ToSetting(double value) {
    // Bounds the value before narrowing it: 65586 would otherwise wrap to 50 and pass as a valid
    // slot count.
    return static_cast<int16_t>(std::clamp(RoundHalfEven(value), -32768, 32767));
}

// The keys and what each sets; the accepted keys without effect have a null setter.
using Setter = void (*)(SoundSettings&, double);
struct SettingKey {
    std::string_view key;
    Setter apply;
};
const SettingKey kKeys[] = {
    {"SOUND BUFFERS",
     [](SoundSettings& s, double v) {
         const int16_t n = ToSetting(v);
         // Out of range falls back to the default here, while the other two pools are clamped: 150
         // gives 30 sample slots but 100 OGG slots.
         s.SampleSlotCount = (n < 20 || n > 100) ? int16_t{30} : n;
     }},
    {"OGG BUFFERS", [](SoundSettings& s,
                       double v) { s.OggSlotCount = std::clamp<int16_t>(ToSetting(v), 1, 100); }},
    {"MP3 BUFFERS", [](SoundSettings& s,
                       double v) { s.Mp3SlotCount = std::clamp<int16_t>(ToSetting(v), 1, 100); }},
    {"SOFTWARE BUFFERS", [](SoundSettings& s, double v) { s.SoftwareBuffers = v > 0; }},
    {"HRTF", nullptr},
    {"MODIFY FREQUENCY", nullptr},
    {"MINIMAL SOUNDS", nullptr},
};

// One line: the settings it changes, or false for an unrecognised key.
bool ApplyLine(const std::string& line, SoundSettings& settings) {
    const size_t equals = line.find('=');
    const std::string_view key =
        Trim(std::string_view(line).substr(0, equals == std::string::npos ? line.size() : equals));
    // A key without "=" counts as 1, so "SOFTWARE BUFFERS" alone switches them on; with "=" and
    // nothing after it, the value reads as 0. The line must already be upper case, as keys are
    // compared exactly.
    const std::string_view value = equals == std::string::npos
                                       ? std::string_view("1")
                                       : Trim(std::string_view(line).substr(equals + 1));
    for (const SettingKey& entry : kKeys) {
        if (entry.key != key) continue;
        if (entry.apply) entry.apply(settings, LeadingNumber(value));
        return true;
    }
    return false;
}

} // namespace

double LeadingNumber(std::string_view text, bool* found) {
    text = Trim(text);
    size_t i = 0;
    // Only the accepted characters are copied for strtod, which would otherwise also take
    // hexadecimal, "INF" and "NAN". So "0x10" reads as 0 and "-12.5abc" as -12.5.
    std::string digits;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) digits += text[i++];
    bool any = false;
    while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
        digits += text[i++], any = true;
    if (i < text.size() && text[i] == '.') {
        digits += text[i++];
        while (i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])))
            digits += text[i++], any = true;
    }
    if (any && i + 1 < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        size_t j = i + 1;
        std::string exponent = "e";
        if (j < text.size() && (text[j] == '+' || text[j] == '-')) exponent += text[j++];
        bool expDigits = false;
        while (j < text.size() && std::isdigit(static_cast<unsigned char>(text[j])))
            exponent += text[j++], expDigits = true;
        // An "e" without digits after it is left out, so "3e" reads as 3.
        if (expDigits) digits += exponent;
    }
    if (found) *found = any;
    if (!any) return 0.0;
    const double value = std::strtod(digits.c_str(), nullptr);
    // A number too large for a double, such as "1e999", becomes 0 though found is still true.
    return std::isfinite(value) ? value : 0.0;
}

void ReadSoundsIni(std::string_view text, SoundSettings& settings,
                   std::vector<std::string>& unrecognised) {
    size_t start = 0;
    while (start <= text.size()) {
        size_t end = text.find_first_of("\r\n", start);
        if (end == std::string_view::npos) end = text.size();
        std::string_view raw = text.substr(start, end - start);
        // Moves past the line break, counting a carriage return and line feed as one. The step is
        // at least 1, so the loop ends even on an empty text.
        start =
            end + ((end + 1 < text.size() && text[end] == '\r' && text[end + 1] == '\n') ? 2 : 1);
        const size_t apostrophe = raw.find('\'');
        if (apostrophe != std::string_view::npos) raw = raw.substr(0, apostrophe);
        const std::string line = Upper(Trim(raw));
        if (line.empty()) continue;
        if (!ApplyLine(line, settings)) unrecognised.push_back(line);
    }
}

SoundSettings LoadSoundSettings(const std::string& dataFolder, const std::string& programFolder,
                                std::vector<std::string>& unrecognised) {
    SoundSettings settings;
    namespace fs = std::filesystem;
    std::error_code error;
    std::string path = FindFileNoCase(dataFolder, kSoundsIniName);
    if (path.empty()) {
        const std::string source = FindFileNoCase(programFolder, kSoundsIniName);
        if (!source.empty() && !dataFolder.empty()) {
            const fs::path target = fs::path(dataFolder) / kSoundsIniName;
            // The program folder's file is read only through its copy, so when the data folder is
            // empty or the copy fails, the defaults stand. The error argument keeps a failed copy
            // from throwing.
            if (fs::copy_file(source, target, fs::copy_options::overwrite_existing, error))
                path = target.string();
        }
    }
    if (path.empty()) return settings;
    std::ifstream in(path, std::ios::binary);
    if (!in) return settings;
    std::ostringstream text;
    text << in.rdbuf();
    ReadSoundsIni(text.str(), settings, unrecognised);
    return settings;
}

std::string UnrecognisedSoundsIniMessage(std::string_view normalisedLine) {
    constexpr size_t kQuotedLength = 80;
    return "Error in sounds.ini file - unrecognized parameter in line " +
           std::string(normalisedLine.substr(0, kQuotedLength));
}

std::vector<std::string> UnrecognisedSoundsIniMessages(const std::vector<std::string>& lines) {
    std::vector<std::string> messages;
    for (size_t i = 0; i < lines.size() && i < kToldSoundsIniLines; ++i)
        messages.push_back(UnrecognisedSoundsIniMessage(lines[i]));
    // With 5 lines, three get their own message and this one reports 2 more.
    if (lines.size() > kToldSoundsIniLines)
        messages.push_back("Error in sounds.ini file - " +
                           std::to_string(lines.size() - kToldSoundsIniLines) +
                           " more lines with unrecognized parameters");
    return messages;
}

} // namespace vellumar::audio
