/*
 * Reads, writes and searches sound packs, and tells whether a sound name can be found.
 * CreateSoundPack builds the whole file in memory and puts it in place by a rename;
 * ReadSoundPackIndex checks and loads its index; ReadPackEntryFile then fetches one file by an
 * entry of that index, and ParseWaveFile splits WAV bytes into format and samples. Writer and
 * reader share the integer layout, name cipher and sample transform, so a change to one side must
 * be made to the other. The caller owns the SoundPackIndex, and lookups and reads succeed only
 * while its path is not empty.
 */
#include "audio/sound_pack.h"

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "audio/sound_name.h"
#include "audio/sound_settings.h"
#include "gamestate/scrambler.h"

namespace vellumar::audio {
namespace {

namespace fs = std::filesystem;

// The keyed mode of the text scrambler with the pack format's three fixed parameters, and
// the sample transform's key.
constexpr ScrambleKeys kPackNameKeys{19, 7, 42};
constexpr uint8_t kSampleKey = 0xA5;

// Stores the low byte first, whatever the machine's own order: 100001 (0x186A1) becomes A1 86 01
// 00. The caller makes sure that offset + 4 is within the vector.
void PutInt32(std::vector<uint8_t>& bytes, size_t offset, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int b = 0; b < 4; ++b)
        bytes[offset + b] = static_cast<uint8_t>(v >> (8 * b));
}

int32_t GetInt32(const uint8_t* p) {
    return static_cast<int32_t>(uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 |
                                uint32_t(p[3]) << 24);
}

uint16_t GetUInt16(const uint8_t* p) {
    return static_cast<uint16_t>(p[0] | p[1] << 8);
}

bool HasWaveExtension(const std::string& name) {
    return name.size() >= 4 && UpperCase(name.substr(name.size() - 4)) == ".WAV";
}

bool ReadWholeFile(const fs::path& path, std::vector<uint8_t>& bytes) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// One variant of ValidSoundFile: -1 found, 0 not found, 1 a bad volume marker.
int CheckVariant(std::string variant, std::string_view soundPack, const SoundPackIndex& index,
                 const SoundFolders& folders) {
    const size_t slash = variant.find('/');
    if (slash != std::string::npos) {
        bool isNumber = false;
        const std::string_view percent = TrimBlanks(std::string_view(variant).substr(slash + 1));
        const double p = LeadingNumber(percent, &isNumber);
        // LeadingNumber stops at the first character that does not fit, so "50abc" would read as
        // 50; this test refuses such letters. It also refuses "1e2", since "e" is not in the list.
        const bool whole =
            isNumber && percent.find_first_not_of("+-0123456789.") == std::string_view::npos;
        if (!whole || p < 0 || p > 100) return 1;
        variant.resize(slash);
    }
    if (!soundPack.empty() && index.Find(UpperCase(variant))) return -1;
    return SoundFile(folders, variant).empty() ? 0 : -1;
}

} // namespace

const SoundPackEntry* SoundPackIndex::Find(std::string_view upperName) const {
    // An empty path means no pack is open, whatever the entries hold. The pointer returned points
    // into entries, so it is good only until the index is changed or read again.
    if (path.empty()) return nullptr;
    for (const SoundPackEntry& entry : entries)
        if (entry.name == upperName) return &entry;
    return nullptr;
}

std::string EncipherPackName(std::string_view upperName) {
    ScrambleTotal total = 0;
    return ScrambleText(upperName, kScrambleKeyed, kPackNameKeys, total);
}

std::string DecipherPackName(std::string_view stored) {
    ScrambleTotal total = 0;
    return UnscrambleText(stored, kScrambleKeyed, kPackNameKeys, total);
}

uint8_t TransformSampleByte(uint8_t byte) {
    return byte ^ kSampleKey;
}

PackIndexResult ReadSoundPackIndex(const std::string& path, SoundPackIndex& index) {
    // Cleared before the first check and filled only after the last one, so a failure part way
    // leaves no half-read index and drops the one held before.
    index = {};
    std::ifstream in(path, std::ios::binary);
    if (!in) return PackIndexResult::Unreadable;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0) return PackIndexResult::Unreadable;
    if (size < kPackCountOffset + 4) return PackIndexResult::NotAPack;
    std::vector<uint8_t> head(kPackCountOffset + 4);
    in.seekg(0);
    if (!in.read(reinterpret_cast<char*>(head.data()), std::streamsize(head.size())))
        return PackIndexResult::Unreadable;
    // The count and every entry must be as the creator writes them: a count the index area
    // holds, files from the data offset on inside the pack, a name to find them by. Any
    // other file is not a pack, however its bytes happen to read.
    const int32_t count = GetInt32(head.data() + kPackCountOffset);
    // The head buffer holds 99003 bytes and 2911 entries of 34 bytes end at 98974, so within this
    // limit the loop below stays inside the buffer.
    if (count < 0 || count > kPackMaxEntries) return PackIndexResult::NotAPack;
    if (count == 0) return PackIndexResult::Empty;
    std::vector<SoundPackEntry> entries(static_cast<size_t>(count));
    for (int32_t i = 0; i < count; ++i) {
        const uint8_t* p = head.data() + static_cast<size_t>(i) * kPackEntrySize;
        SoundPackEntry& entry = entries[static_cast<size_t>(i)];
        entry.dataPosition = GetInt32(p);
        entry.dataLength = GetInt32(p + 4);
        const char* field = reinterpret_cast<const char*>(p + 8);
        // A name of the full 26 characters fills its field without a closing zero, so the length
        // is bounded by the field.
        const size_t length = strnlen(field, kPackNameLength);
        entry.name = UpperCase(DecipherPackName(std::string_view(field, length)));
        // Positions count from 1: the first file has position 100001 and starts at offset 100000.
        // The sum is made in streamoff because two large int32 values would overflow. In a pack of
        // 150000 bytes, position 100001 with length 50000 just fits.
        const bool inside = entry.dataPosition >= kPackDataOffset + 1 && entry.dataLength >= 0 &&
                            entry.dataPosition - 1 + std::streamoff{entry.dataLength} <= size;
        if (!inside || length == 0) return PackIndexResult::NotAPack;
    }
    index.path = path;
    index.entries = std::move(entries);
    return PackIndexResult::Ok;
}

std::string PackIndexMessage(PackIndexResult result, std::string_view packName) {
    const std::string name(packName);
    switch (result) {
    case PackIndexResult::Ok:
        return {};
    case PackIndexResult::NotAPack:
        return name + " is not a sound pack.";
    case PackIndexResult::Empty:
    case PackIndexResult::Unreadable:
        break;
    }
    return "Sound pack " + name + " is empty or not found.";
}

bool ReadPackEntryFile(const SoundPackIndex& index, const SoundPackEntry& entry,
                       std::vector<uint8_t>& file) {
    file.clear();
    if (index.path.empty() || entry.dataPosition < kPackDataOffset + 1 || entry.dataLength < 0)
        return false;
    std::ifstream in(index.path, std::ios::binary);
    if (!in) return false;
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    const std::streamoff start = entry.dataPosition - 1;
    // The size is asked anew on each call, since the file may have changed after its index was
    // read. The test comes before the resize, so a length beyond the file's end allocates nothing.
    if (start + entry.dataLength > size) return false;
    file.resize(static_cast<size_t>(entry.dataLength));
    in.seekg(start);
    if (!in.read(reinterpret_cast<char*>(file.data()), entry.dataLength)) return false;
    for (size_t i = kWaveHeaderLength; i < file.size(); ++i)
        file[i] = TransformSampleByte(file[i]);
    return true;
}

// Fills wave as it goes, so after a false result its fields may hold part of the refused file. The
// first data chunk decides the result, and the format chunk must come before it.
bool ParseWaveFile(const std::vector<uint8_t>& file, WaveData& wave) {
    if (file.size() < 12 || UpperCase(std::string(file.begin(), file.begin() + 4)) != "RIFF")
        return false;
    if (UpperCase(std::string(file.begin() + 8, file.begin() + 12)) != "WAVE") return false;
    bool haveFormat = false;
    size_t pos = 12;
    while (pos + 8 <= file.size()) {
        const std::string id =
            UpperCase(std::string(file.begin() + long(pos), file.begin() + long(pos) + 4));
        const uint32_t length = static_cast<uint32_t>(GetInt32(&file[pos + 4]));
        const size_t body = pos + 8;
        const size_t available = file.size() - body;
        if (id == "FMT " && length >= 16 && available >= 16) {
            const uint16_t tag = GetUInt16(&file[body]);
            wave.channels = static_cast<int16_t>(GetUInt16(&file[body + 2]));
            wave.samplesPerSecond = GetInt32(&file[body + 4]);
            wave.bitsPerSample = static_cast<int16_t>(GetUInt16(&file[body + 14]));
            // Tag 1 is plain PCM and 0xFFFE the extensible format; a data chunk that follows any
            // other tag is refused.
            haveFormat = tag == 1 || tag == 0xFFFE;
        } else if (id == "DATA") {
            if (!haveFormat) return false;
            const size_t take = std::min<size_t>(length, available);
            wave.samples.assign(file.begin() + long(body), file.begin() + long(body + take));
            const bool sizes = (wave.channels == 1 || wave.channels == 2) &&
                               (wave.bitsPerSample == 8 || wave.bitsPerSample == 16) &&
                               wave.samplesPerSecond > 0 && wave.samplesPerSecond <= 384000;
            const size_t frame = size_t(wave.channels) * size_t(wave.bitsPerSample / 8);
            // Drops an incomplete last frame: 16-bit stereo has 4 bytes a frame, so 10 bytes
            // become 8. The sizes test also keeps frame from being zero in the division.
            if (sizes) wave.samples.resize(wave.samples.size() / frame * frame);
            return sizes;
        }
        // Chunks are padded to an even length: a body of 5 bytes at offset 20 puts the next chunk
        // at 26. Each round moves on by at least the 8 header bytes, so even an empty chunk cannot
        // hold up the walk.
        pos = body + length + (length & 1);
        if (length > file.size()) break;
    }
    return false;
}

CreatePackResult CreateSoundPack(const std::string& sourceFolder, const std::string& packPath) {
    CreatePackResult result;
    std::error_code error;
    if (sourceFolder.empty() || !fs::is_directory(sourceFolder, error)) {
        result.error = "Folder " + sourceFolder + " not found.";
        return result;
    }
    std::vector<fs::path> files;
    for (fs::directory_iterator it(sourceFolder, error), end; !error && it != end;
         it.increment(error))
        if (HasWaveExtension(it->path().filename().string()) && it->is_regular_file(error))
            files.push_back(it->path());
    std::sort(files.begin(), files.end());
    if (files.empty()) {
        result.error = "No wave files found in " + sourceFolder;
        return result;
    }

    std::vector<uint8_t> pack(kPackDataOffset, 0);
    int32_t count = 0;
    for (const fs::path& file : files) {
        const std::string name = file.filename().string();
        const std::string stored = EncipherPackName(UpperCase(name));
        if (name.size() > kPackNameLength) {
            result.warnings.push_back(NameTooLongMessage(name));
            continue;
        }
        // The reader takes a stored name up to its first zero byte, so one that holds a zero would
        // come back cut short.
        if (stored.find('\0') != std::string::npos) {
            result.warnings.push_back("File name cannot be stored in a sound pack. File: " + name);
            continue;
        }
        if (count == kPackMaxEntries) {
            result.warnings.push_back("Sound pack is full. File left out: " + name);
            continue;
        }
        std::vector<uint8_t> bytes;
        if (!ReadWholeFile(file, bytes) ||
            pack.size() + bytes.size() > static_cast<size_t>(INT32_MAX)) {
            result.warnings.push_back("Unable to read " + file.string());
            continue;
        }
        for (size_t i = kWaveHeaderLength; i < bytes.size(); ++i)
            bytes[i] = TransformSampleByte(bytes[i]);
        const size_t entry = static_cast<size_t>(count) * kPackEntrySize;
        // The pack's size before the append is the file's offset, and 1 is added as positions
        // count from 1. Entry and bytes are written only after the last test, so a file left out
        // takes neither an entry nor room.
        PutInt32(pack, entry, static_cast<int32_t>(pack.size() + 1));
        PutInt32(pack, entry + 4, static_cast<int32_t>(bytes.size()));
        std::memcpy(&pack[entry + 8], stored.data(), stored.size());
        pack.insert(pack.end(), bytes.begin(), bytes.end());
        ++count;
    }
    if (count == 0) {
        result.error = "No wave files could be stored from " + sourceFolder;
        return result;
    }
    PutInt32(pack, kPackCountOffset, count);

    const fs::path target(packPath);
    const fs::path temporary = target.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(pack.data()), std::streamsize(pack.size()));
        // Closed before the test, so that a failure to flush the last bytes is seen too; an old
        // pack at the target is still untouched here.
        out.close();
        if (!out) {
            fs::remove(temporary, error);
            result.error = "Unable to write " + packPath;
            return result;
        }
    }
    fs::rename(temporary, target, error);
    if (error) {
        fs::remove(temporary, error);
        result.error = "Unable to write " + packPath;
        return result;
    }
    result.created = true;
    result.count = count;
    return result;
}

std::string NameTooLongMessage(std::string_view name) {
    return "Filename too long, must be 26 characters or less. File: " + std::string(name);
}

std::string PackCreatedMessage(std::string_view packPath, int32_t count) {
    return std::string(packPath) + " created with " + std::to_string(count) + " sound files.";
}

int16_t ValidSoundFile(std::string_view name, std::string_view soundPack,
                       const SoundPackIndex& index, const SoundFolders& folders) {
    std::string text(name);
    const size_t open = text.find('{');
    if (open != std::string::npos) {
        const size_t close = text.find('}', open);
        if (close != std::string::npos) text.erase(open, close - open + 1);
    }
    std::vector<std::string> variants;
    const size_t star = text.find('*');
    if (star == std::string::npos) {
        variants.push_back(text);
    } else {
        const size_t dot = text.rfind('.');
        if (dot == std::string::npos || dot <= star) return 0;
        // With "tick*12.wav" the text between the star and the last dot is "12", and the names
        // tried are tick1.wav to tick12.wav. With "*0" the list stays empty and the answer is 0.
        const std::string digits = text.substr(star + 1, dot - star - 1);
        if (digits.empty() || digits.size() > 3 ||
            digits.find_first_not_of("0123456789") != std::string::npos)
            return 0;
        const int n = std::stoi(digits);
        for (int i = 1; i <= n; ++i)
            variants.push_back(text.substr(0, star) + std::to_string(i) + text.substr(dot));
    }
    for (const std::string& variant : variants) {
        const int found = CheckVariant(variant, soundPack, index, folders);
        // A bad volume marker outweighs a sound that exists: "tick.wav/150" gives 0 even if
        // tick.wav is there.
        if (found == 1) return 0;
        if (found == -1) return -1;
    }
    return 0;
}

} // namespace vellumar::audio
