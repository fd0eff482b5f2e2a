// The sound-pack reader over any index: no crash, no read outside the file, and a file it
// takes for a pack holds every entry it lists. The input is laid out where a pack keeps
// its parts, so that small inputs reach the whole reader: its first 4 bytes become the
// entry count at its offset, the next 2 the length of the data area after the index, the
// rest the index entries from the start of the file.
#include <unistd.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "audio/sound_pack.h"

namespace {

const std::string& PackPath() {
    static const std::string path = (std::filesystem::temp_directory_path() /
                                     ("vellumar_fuzz_" + std::to_string(::getpid()) + ".sp"))
                                        .string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace vellumar::audio;
    if (size < 6) return 0;
    const size_t dataLength = static_cast<size_t>(data[4]) | static_cast<size_t>(data[5]) << 8;
    std::vector<uint8_t> pack(static_cast<size_t>(kPackDataOffset) + dataLength, 0);
    std::memcpy(pack.data() + kPackCountOffset, data, 4);
    const size_t index = std::min<size_t>(size - 6, static_cast<size_t>(kPackCountOffset));
    std::memcpy(pack.data(), data + 6, index);
    for (size_t i = 0; i < dataLength; ++i)
        pack[static_cast<size_t>(kPackDataOffset) + i] = static_cast<uint8_t>(i * 31 + 7);
    std::ofstream(PackPath(), std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(pack.data()),
               static_cast<std::streamsize>(pack.size()));

    SoundPackIndex read;
    if (ReadSoundPackIndex(PackPath(), read) != PackIndexResult::Ok) {
        if (!read.entries.empty() || !read.path.empty()) std::abort();
        return 0;
    }
    std::vector<uint8_t> file;
    WaveData wave;
    for (const SoundPackEntry& entry : read.entries) {
        if (!ReadPackEntryFile(read, entry, file)) std::abort(); // listed, so it is there
        ParseWaveFile(file, wave);
    }
    return 0;
}
