// Opening a text file in the user's editor: $VISUAL, else $EDITOR, else the desktop's
// opener. The editor is started with an argument list, never through a shell.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

namespace vellumar {

// The argument vector that opens `path`: the editor variable split on blanks into a
// program and its arguments ("code -w" gives "code", "-w"), then the path. A variable
// that is unset or blank is passed over; without either, "xdg-open". A relative path
// that begins with "-" gets "./" so that no editor reads it as an option.
std::vector<std::string> EditorCommand(const std::optional<std::string>& visual,
                                       const std::optional<std::string>& editor,
                                       std::string_view path);

// Starts the program of `argv` (looked up on PATH) without waiting for it; a helper thread
// reaps it when it ends. The process id, or -1 when it could not be started.
pid_t SpawnDetached(const std::vector<std::string>& argv);

// Opens the file in the editor the environment names. False when nothing could be started.
bool OpenInEditor(const std::string& path);

} // namespace vellumar
