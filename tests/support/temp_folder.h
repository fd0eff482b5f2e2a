// A folder of one test process's own under the system's temporary folder. CTest runs the
// cases of one fixture side by side as separate processes, so a fixed name would be shared.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <string>
#include <string_view>

namespace vellumar::test {

inline std::filesystem::path TestTempFolder(std::string_view name) {
    return std::filesystem::temp_directory_path() /
           (std::string(name) + "-" + std::to_string(::getpid()));
}

} // namespace vellumar::test
