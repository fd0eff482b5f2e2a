/*
 * Replaces a file in one step and clears up after writes that never finished. WriteFileAtomically
 * first calls RemoveLeftoverTemporaryFiles for its own target, then fills a temporary file, syncs
 * and closes it, and renames it over the target. TargetOfTemporaryName ties the two halves
 * together: it must recognise the names the writer builds, so a change to the pattern belongs in
 * both.
 */
#include "gamestate/atomic_file.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace vellumar {

namespace {

namespace fs = std::filesystem;

// mkstemp's six replaced characters.
constexpr std::string_view kTemporarySuffix = ".XXXXXX";

std::string SystemError(std::string_view what, const fs::path& path) {
    return std::string(what) + " " + path.string() + ": " + std::strerror(errno);
}

fs::path FolderOf(const fs::path& path) {
    return path.has_parent_path() ? path.parent_path() : fs::path(".");
}

// The target name of a temporary file name ".<name>.XXXXXX"; empty for any other name.
std::string_view TargetOfTemporaryName(std::string_view file) {
    constexpr size_t kSuffix = kTemporarySuffix.size();
    // The shortest match has nine characters: a dot, a one-character name and the seven of the
    // suffix. ".game.sf.aB3xY9" gives "game.sf", a view into `file` that lasts no longer than the
    // string behind it.
    if (file.size() < 2 + kSuffix || file.front() != '.') return {};
    const std::string_view suffix = file.substr(file.size() - kSuffix);
    const bool random =
        suffix.front() == '.' && std::all_of(suffix.begin() + 1, suffix.end(),
                                             [](unsigned char c) { return std::isalnum(c) != 0; });
    if (!random) return {};
    return file.substr(1, file.size() - 1 - kSuffix);
}

bool WrittenBefore(const fs::directory_entry& entry, fs::file_time_type limit) {
    std::error_code error;
    const fs::file_time_type written = entry.last_write_time(error);
    // A file whose time cannot be read counts as recent and so is kept.
    return !error && written < limit;
}

} // namespace

void RemoveLeftoverTemporaryFiles(const fs::path& folder, std::string_view name) {
    std::error_code error;
    fs::directory_iterator entries(folder, error);
    if (error) return;
    const fs::file_time_type limit = fs::file_time_type::clock::now() - kLeftoverTemporaryFileAge;
    for (const fs::directory_entry& entry : entries) {
        const std::string file = entry.path().filename().string();
        const std::string_view target = TargetOfTemporaryName(file);
        if (target.empty() || (!name.empty() && target != name)) continue;
        // is_regular_file follows links, so a link to a regular file needs the second test.
        if (!entry.is_regular_file(error) || entry.is_symlink(error)) continue;
        if (WrittenBefore(entry, limit)) fs::remove(entry.path(), error);
    }
}

bool WriteFileAtomically(const fs::path& path, std::string_view bytes, std::string& error) {
    const fs::path folder = FolderOf(path);
    const std::string name = path.filename().string();
    // First, so that on a full disk the room they took is free for this write.
    RemoveLeftoverTemporaryFiles(folder, name);
    std::string pattern = (folder / ("." + name + std::string(kTemporarySuffix))).string();
    // mkstemp writes the chosen name back into `pattern`, which from here on names the real file.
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
            // A write of 0 bytes sets no errno, so EIO stands in for the reason; retrying could
            // loop forever.
            failure = n < 0 ? errno : EIO;
            break;
        }
        written += static_cast<size_t>(n);
    }
    if (failure == 0 && ::fsync(fd) != 0) failure = errno;
    // close runs even after a failure, so the descriptor is given back, and its own error counts
    // only if nothing failed before.
    if (::close(fd) != 0 && failure == 0) failure = errno;
    if (failure != 0) {
        errno = failure;
        error = SystemError("cannot write", path);
        ::unlink(pattern.c_str());
        return false;
    }
    ::chmod(pattern.c_str(), 0644);
    if (::rename(pattern.c_str(), path.c_str()) != 0) {
        // The message is built before unlink, which may change errno.
        error = SystemError("cannot replace", path);
        ::unlink(pattern.c_str());
        return false;
    }
    return true;
}

} // namespace vellumar
