#include "gamestate/compiled_rule_set.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/sound_files.h"
#include "gamestate/game_files.h"
#include "gamestate/rule_set_section.h"
#include "unitdefs/value_ranges.h"
#include "world/game.h"

namespace vellumar {

namespace {

// The existing regular, not hidden, file the path names, its last name matched ignoring
// case; empty when there is none.
std::filesystem::path ExistingRuleSetFile(const std::filesystem::path& path) {
    const std::string name = path.filename().string();
    if (name.empty() || name.front() == '.') return {};
    std::error_code error;
    std::filesystem::path found = path;
    if (!std::filesystem::exists(path, error)) {
        const std::string folder = path.has_parent_path() ? path.parent_path().string() : ".";
        found = audio::FindFileNoCase(folder, name);
        if (found.empty()) return {};
    }
    if (!std::filesystem::is_regular_file(found, error)) return {};
    return found;
}

// What every compiled rule set has, whatever its version: a version byte from 1 on, a type
// count the game can hold, and the section's end marker as its last byte. A file without
// them is something else, not a rule set of a newer version.
bool LooksLikeRuleSet(std::string_view data) {
    constexpr unsigned char kSectionEndMarker = 55;
    if (data.size() < 3) return false;
    const auto byte = [&](size_t i) { return static_cast<unsigned char>(data[i]); };
    return byte(0) >= 1 && byte(1) <= kMaxReadableUnitType &&
           byte(data.size() - 1) == kSectionEndMarker;
}

std::string SystemError(std::string_view what, const std::filesystem::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes,
                         std::string& error) {
    const std::filesystem::path folder =
        path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    std::string pattern = (folder / ("." + path.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0) {
        error = SystemError("cannot create a temporary file beside", path);
        return false;
    }
    // The first failure's errno is the reason told (EFBIG past a file-size limit, ENOSPC on
    // a full disk); the calls after it may change errno.
    int failure = 0;
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            failure = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        errno = failure;
        error = SystemError("cannot write", path);
        ::unlink(pattern.c_str());
        return false;
    }
    ::chmod(pattern.c_str(), 0644);
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        error = SystemError("cannot replace", path);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

bool SaveCompiledRuleSet(const std::filesystem::path& path, const RuleSet& rules,
                         std::string& error) {
    const PackedString section = PackUnitTypeTable(rules);
    if (HoldsSectionError(section)) {
        // The writer's text: "\\ErrorUnitTypeData <description>\\...".
        const size_t end = section.find("\\\\", 2);
        error = "the rule set cannot be packed: " + section.substr(2, end - 2);
        return false;
    }
    return WriteFileAtomically(path, section, error);
}

int32_t LoadUnitDefinitionString(Game& game, const std::filesystem::path& path) {
    const std::filesystem::path file = ExistingRuleSetFile(path);
    if (file.empty()) return -1;
    std::string data;
    const FileReadResult read = ReadFileCapped(file, data, kMaxRuleSetFileBytes);
    if (read == FileReadResult::Unreadable || data.empty()) return -1;
    const auto notARuleSet = [&](const std::string& why) {
        game.services.MsgBox2(file.filename().string() + " is not a compiled rule set" + why + ".",
                              kMsgBoxOk, "Error", -1);
        return -1;
    };
    if (read == FileReadResult::TooLarge || !LooksLikeRuleSet(data)) return notARuleSet("");

    // Read and checked aside first: the rule set in force changes only for a whole, sound
    // file.
    RuleSet rules;
    RuleSetIndex index;
    int32_t position = 1;
    if (UnpackUnitTypeTable(game, data, position, rules, index) != 0) {
        // A newer version has had its upgrade message.
        if (static_cast<unsigned char>(data[0]) > kUnitTypeDataVersion) return -1;
        return notARuleSet("");
    }
    if (!ReadToTheEnd(data, position)) return notARuleSet("");
    if (const std::string problem = ValueOutOfRange(rules); !problem.empty())
        return notARuleSet(": " + problem + " is out of range");
    position = 1;
    return ReadRuleSetSection(game, data, position, true) == 0 ? 0 : -1;
}

} // namespace vellumar
