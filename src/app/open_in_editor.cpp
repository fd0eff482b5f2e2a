/*
 * Starts a text editor on a file as a separate process. OpenInEditor reads the two environment
 * variables, EditorCommand makes an argument list of them, and SpawnDetached starts it. Success
 * means that a process was started, not that the editor could show the file.
 */
#include "app/open_in_editor.h"

#include <cstdlib>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>

extern char** environ;

namespace vellumar {

namespace {

// Quotes have no meaning here: "my editor" -w in quotes as shown gives three words. Runs of blanks
// make no empty words, and blank text gives an empty list, on which EditorCommand tries the next
// variable.
std::vector<std::string> SplitOnBlanks(std::string_view text) {
    std::vector<std::string> words;
    size_t start = 0;
    while (true) {
        start = text.find_first_not_of(" \t", start);
        if (start == std::string_view::npos) break;
        const size_t end = text.find_first_of(" \t", start);
        words.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
        if (end == std::string_view::npos) break;
        start = end;
    }
    return words;
}

// Keeps unset (nullopt) apart from set but empty; EditorCommand passes over both.
std::optional<std::string> Environment(const char* name) {
    const char* value = std::getenv(name);
    if (value == nullptr) return std::nullopt;
    return std::string(value);
}

} // namespace

std::vector<std::string> EditorCommand(const std::optional<std::string>& visual,
                                       const std::optional<std::string>& editor,
                                       std::string_view path) {
    std::vector<std::string> argv;
    for (const auto& variable : {visual, editor}) {
        if (!variable) continue;
        argv = SplitOnBlanks(*variable);
        if (!argv.empty()) break;
    }
    if (argv.empty()) argv.push_back("xdg-open");
    std::string file(path);
    if (!file.empty() && file.front() == '-') file = "./" + file;
    argv.push_back(std::move(file));
    return argv;
}

pid_t SpawnDetached(const std::vector<std::string>& argv) {
    if (argv.empty()) return -1;
    // The pointers lead into the strings of `argv`, which must stay unchanged until the spawn call
    // returns. The list must end in a null pointer.
    std::vector<char*> args;
    for (const auto& arg : argv)
        args.push_back(const_cast<char*>(arg.c_str()));
    args.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
    // The game does not wait for the editor, but an ended child must not linger.
    std::thread([pid] {
        int status = 0;
        waitpid(pid, &status, 0);
    }).detach();
    return pid;
}

bool OpenInEditor(const std::string& path) {
    return SpawnDetached(EditorCommand(Environment("VISUAL"), Environment("EDITOR"), path)) > 0;
}

} // namespace vellumar
