// Sound packs (".sp"): the WAV files of a rule set bundled in one file. An index of entries
// (data position, length, enciphered upper-case name) at the front, the entry count at
// offset 98999, the files back to back from offset 100000, each file's bytes after its
// 44-byte header passed through the pack's sample transform.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "audio/sound_files.h"

namespace vellumar::audio {

constexpr int32_t kPackEntrySize = 34;
constexpr int32_t kPackNameLength = 26;
constexpr int32_t kPackCountOffset = 98999;
constexpr int32_t kPackDataOffset = 100000;
constexpr int32_t kPackMaxEntries = kPackCountOffset / kPackEntrySize; // 2911
constexpr int32_t kWaveHeaderLength = 44;

struct SoundPackEntry {
    int32_t dataPosition = 0; // 1-based position of the file in the pack
    int32_t dataLength = 0;
    std::string name; // deciphered, upper case
};

struct SoundPackIndex {
    std::string path; // the open pack; empty when none is open
    std::vector<SoundPackEntry> entries;
    // The first entry of that (upper-case) name, or null.
    const SoundPackEntry* Find(std::string_view upperName) const;
};

// The pack's fixed transforms: the name cipher and the byte transform of the sample data.
std::string EncipherPackName(std::string_view upperName);
std::string DecipherPackName(std::string_view stored);
uint8_t TransformSampleByte(uint8_t byte); // its own inverse

enum class PackIndexResult { Ok, Empty, Unreadable, NotAPack };

// Reads the index of the pack at `path`. NotAPack when the file is not laid out as a pack:
// too short to hold the count, a count the index area cannot hold, or an entry whose file
// lies outside the pack's data or that has no name. The index is left empty unless Ok.
PackIndexResult ReadSoundPackIndex(const std::string& path, SoundPackIndex& index);

// What the player is told when a pack could not be opened; empty for Ok.
std::string PackIndexMessage(PackIndexResult result, std::string_view packName);

// The stored bytes of an entry with the sample transform undone: the WAV file as it was
// written into the pack. False when the entry lies outside the pack file.
bool ReadPackEntryFile(const SoundPackIndex& index, const SoundPackEntry& entry,
                       std::vector<uint8_t>& file);

// PCM sound data: the format and the samples as the file holds them.
struct WaveData {
    int16_t channels = 1;
    int32_t samplesPerSecond = 22050;
    int16_t bitsPerSample = 16;
    std::vector<uint8_t> samples;
};

// Parses a RIFF WAVE file held in memory (PCM, 8 or 16 bits, 1 or 2 channels), walking its
// chunks to the format and data chunks. False when it is no such file.
bool ParseWaveFile(const std::vector<uint8_t>& file, WaveData& wave);

// The result of creating a pack from a folder of WAV files.
struct CreatePackResult {
    bool created = false;
    int32_t count = 0;
    std::string error;                 // the reason when nothing was created
    std::vector<std::string> warnings; // files left out, each with its reason
};

// Writes a pack of every ".WAV" file of `sourceFolder` (any case, in name order) to
// `packPath`, through a temporary file in the same folder. A missing source folder or one
// without WAV files is an error and writes nothing. Names longer than 26 characters, files
// that cannot be read and files beyond the index's room are left out with a warning.
CreatePackResult CreateSoundPack(const std::string& sourceFolder, const std::string& packPath);

// The creator's messages.
std::string NameTooLongMessage(std::string_view name);
std::string PackCreatedMessage(std::string_view packPath, int32_t count);

// Whether a sound name can be played from the open pack or from the folders: -1 yes, 0 no.
// "{...}" parts are dropped, "*N" stands for its variants 1..N (one existing is enough),
// and "/P" must be a volume percentage 0..100. The pack counts only while `soundPack`
// names one.
int16_t ValidSoundFile(std::string_view name, std::string_view soundPack,
                       const SoundPackIndex& index, const SoundFolders& folders);

} // namespace vellumar::audio
