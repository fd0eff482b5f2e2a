/*
 * Ties a real sound engine to a device that writes its mix to a file, so that a test can check
 * both the engine's own account and the samples that came out. The device is pointed at its file
 * before the engine is made, and Open must run before any sound can play. Each request is logged
 * through Note; a Mark holds the log's length and the file's size, and the later checks look only
 * past those two points.
 */
#include "ear_services.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "../audio/sound_test_device.h"
#include "support/wait_until.h"

namespace vellumar::test {
namespace {

namespace fs = std::filesystem;

constexpr int kFrameBytes = audio::test::kDeviceFrameBytes;
constexpr int kAudibleSample = 16;      // above the dither of a silent output
constexpr int kHeaderSearchBytes = 256; // the wave header ends well before this

// Where the samples begin in the device's file: after the "data" tag and its size.
uintmax_t DataStart(std::ifstream& file) {
    std::string head(kHeaderSearchBytes, '\0');
    file.read(head.data(), kHeaderSearchBytes);
    head.resize(static_cast<size_t>(file.gcount()));
    // A file shorter than the search window leaves the stream failed, and the caller's seek would
    // then fail too.
    file.clear();
    const size_t tag = head.find("data");
    // A tag at byte 36 gives 44; a found tag gives at least 8, so 0 can only mean no header yet.
    return tag == std::string::npos ? 0 : tag + 8;
}

bool AudibleFrom(uintmax_t from) {
    std::ifstream file(audio::test::DeviceOutputPath(), std::ios::binary);
    if (!file) return false;
    const uintmax_t start = DataStart(file);
    if (start == 0) return false;
    if (from < start) from = start;
    // Rounds down to a whole frame, so that no sample is read from halves of two: with start 44
    // and 4-byte frames, 51 becomes 48.
    from = start + (from - start) / kFrameBytes * kFrameBytes;
    file.seekg(static_cast<std::streamoff>(from));
    std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) {
        // Low byte first: F0 FF is -16, which still counts as silence.
        const auto sample = static_cast<int16_t>(static_cast<uint8_t>(bytes[i]) |
                                                 (static_cast<uint8_t>(bytes[i + 1]) << 8));
        if (std::abs(sample) > kAudibleSample) return true;
    }
    return false;
}

} // namespace

SoundStage::SoundStage() : folder_(audio::test::UseWaveFileDevice()) {
    audio::SoundHost host;
    host.MsgBox2 = [this](std::string_view text, int16_t, std::string_view heading) {
        engineMessages_.push_back(std::string(heading) + ": " + std::string(text));
        return int16_t{1};
    };
    engine_ = std::make_unique<audio::SoundEngine>(std::move(host));
}

// The device closes first, so that nothing writes to its file as the folder goes.
SoundStage::~SoundStage() {
    engine_.reset();
    std::error_code ignored;
    fs::remove_all(folder_, ignored);
}

void SoundStage::Open(const audio::SoundFolders& folders) {
    engine_->Folders = folders;
    engine_->DSInit();
}

SoundStage::Mark SoundStage::Now() const {
    std::error_code error;
    const uintmax_t bytes = fs::file_size(audio::test::DeviceOutputPath(), error);
    // An unreadable size counts as 0, which AudibleFrom moves up to the first sample.
    return {heard_.size(), error ? 0 : bytes};
}

void SoundStage::Note(std::string_view name, SoundId id) {
    // Playing is asked now, so a short sound still counts after it has ended.
    heard_.push_back({std::string(name), id, id != 0 && engine_->IsPlaying(id)});
}

bool SoundStage::StartedSince(const Mark& mark, std::string_view name) const {
    return std::any_of(
        heard_.begin() + static_cast<std::ptrdiff_t>(mark.sounds), heard_.end(),
        [&](const Heard& h) { return h.playing && (name.empty() || h.name == name); });
}

bool SoundStage::AudibleSince(const Mark& mark) const {
    // The mixer runs on the device's own thread; a failure says "only silence".
    return WaitUntil([&] { return AudibleFrom(mark.bytes); }, kWaitLimit, "audible samples");
}

std::string SoundStage::SoundsSince(const Mark& mark) const {
    std::string names;
    for (size_t k = mark.sounds; k < heard_.size(); ++k)
        names += heard_[k].name + (heard_[k].playing ? "" : " (silent)") + "; ";
    return names;
}

} // namespace vellumar::test
