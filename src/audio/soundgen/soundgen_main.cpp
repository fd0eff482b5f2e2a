// vellumar-soundgen STAGING PROGRAM: synthesizes every sound the game names, packs the WAV
// sounds into PROGRAM/default.sp with the game's own sound-pack code, and writes the theme
// music (PROGRAM/VlrTheme.mp3), the sound played before any pack is open and sounds.ini.
#include <sndfile.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "audio/sound_pack.h"
#include "soundgen/soundgen_sounds.h"
#include "soundgen/soundgen_synth.h"

namespace fs = std::filesystem;
using namespace vellumar;

namespace {

// Played on the first run, before the folders are settled and any pack is open.
constexpr const char* kLooseSounds[] = {"screenQuery.wav"};

constexpr const char* kSoundsIni =
    "' Sound engine settings: copied to your data folder on the first run.\r\n"
    "' SOUND BUFFERS: sample slots, 20 to 100. OGG BUFFERS, MP3 BUFFERS: streams, up to 100.\r\n"
    "SOUND BUFFERS = 30\r\n"
    "OGG BUFFERS = 20\r\n"
    "MP3 BUFFERS = 20\r\n";

// Writes a sibling file with .tmp added and renames it over the target, so when the write check
// fails the old target stays as it was and the .tmp file is left behind.
bool WriteBytes(const fs::path& path, const void* data, size_t size) {
    const fs::path temporary = path.string() + ".tmp";
    {
        // The inner block closes the stream, so its buffer is flushed before the file takes its
        // final name.
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(static_cast<const char*>(data), std::streamsize(size));
        if (!out) return false;
    }
    std::error_code error;
    fs::rename(temporary, path, error);
    return !error;
}

bool WriteTheme(const fs::path& path) {
    soundgen::Track left(soundgen::kThemeSeconds), right(soundgen::kThemeSeconds);
    soundgen::BuildTheme(left, right);
    left.Normalise(0.85, 0.5);
    right.Normalise(0.85, 0.5);
    const auto l = soundgen::ToPcm(left.Samples()), r = soundgen::ToPcm(right.Samples());
    std::vector<int16_t> interleaved;
    // Samples alternate left, right; r is indexed by the length of l, so both tracks must be
    // created with the same length.
    for (size_t i = 0; i < l.size(); ++i)
        interleaved.push_back(l[i]), interleaved.push_back(r[i]);

    const fs::path temporary = path.string() + ".tmp.mp3";
    SF_INFO info{};
    info.samplerate = soundgen::kRate;
    info.channels = 2;
    info.format = SF_FORMAT_MPEG | SF_FORMAT_MPEG_LAYER_III;
    SNDFILE* file = sf_open(temporary.c_str(), SFM_WRITE, &info);
    if (!file) {
        std::fprintf(stderr, "vellumar-soundgen: cannot write MP3: %s\n", sf_strerror(nullptr));
        return false;
    }
    const sf_count_t frames = static_cast<sf_count_t>(l.size());
    // The count is in frames, one left and one right sample together, so it is l.size() and not
    // interleaved.size(), which is twice that.
    const bool written = sf_writef_short(file, interleaved.data(), frames) == frames;
    sf_close(file);
    std::error_code error;
    // sf_close completes the file, so the rename has to follow it; a short write skips the rename
    // and leaves the old theme.
    if (written) fs::rename(temporary, path, error);
    return written && !error;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: vellumar-soundgen STAGING-FOLDER PROGRAM-FOLDER\n");
        return 2;
    }
    const fs::path staging = argv[1], program = argv[2];
    std::error_code error;
    // Deletes the folder with everything in it, so the first argument must name one that can be
    // lost. Starting empty keeps sounds of dropped recipes out of staging.
    fs::remove_all(staging, error);
    fs::create_directories(staging);
    fs::create_directories(program);

    for (const soundgen::SoundRecipe& recipe : soundgen::SoundRecipes()) {
        // The length must be set before build runs, since Explosion reads it back through
        // t.Seconds().
        soundgen::Track track(recipe.seconds);
        recipe.build(track);
        track.Normalise(0.8);
        const auto bytes = soundgen::WaveFileBytes(soundgen::ToPcm(track.Samples()), 1);
        if (!WriteBytes(staging / std::string(recipe.name), bytes.data(), bytes.size())) {
            std::fprintf(stderr, "vellumar-soundgen: cannot write %s\n",
                         std::string(recipe.name).c_str());
            return 1;
        }
    }
    // copy_file throws when the source is missing, so each name in kLooseSounds must also be the
    // name of a recipe.
    for (const char* name : kLooseSounds)
        fs::copy_file(staging / name, program / name, fs::copy_options::overwrite_existing);

    const audio::CreatePackResult pack =
        audio::CreateSoundPack(staging.string(), (program / "default.sp").string());
    for (const std::string& warning : pack.warnings)
        std::fprintf(stderr, "%s\n", warning.c_str());
    // One warning fails the run even when the pack was created; the theme and sounds.ini are then
    // not written.
    if (!pack.created || !pack.warnings.empty()) {
        std::fprintf(stderr, "vellumar-soundgen: %s\n", pack.error.c_str());
        return 1;
    }
    if (!WriteTheme(program / std::string(soundgen::kThemeName))) return 1;
    // kSoundsIni is a pointer, so sizeof would give the pointer's size; the counted length leaves
    // out the closing zero.
    if (!WriteBytes(program / "sounds.ini", kSoundsIni, std::char_traits<char>::length(kSoundsIni)))
        return 1;
    std::printf("vellumar-soundgen: default.sp with %d sounds, %s\n", pack.count,
                std::string(soundgen::kThemeName).c_str());
    return 0;
}
