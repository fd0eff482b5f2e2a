#include "gamestate/compiled_rule_set.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <fstream>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>

#include "audio/sound_files.h"
#include "gamestate/rule_set_section.h"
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
    size_t written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    const bool complete = written == bytes.size() && ::fsync(fd) == 0;
    const bool closed = ::close(fd) == 0;
    if (!complete || !closed) {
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
    std::ifstream in(file, std::ios::binary);
    if (!in) return -1;
    const std::string data{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    if (in.bad() || data.empty()) return -1;
    int32_t position = 1;
    return ReadRuleSetSection(game, data, position, true) == 0 ? 0 : -1;
}

} // namespace vellumar
