/*
 * Seeds the data folder with the shipped point file, passing one error code through the steps so
 * that the first failure stops the later ones.
 */
#include "pointtool/user_point_file.h"

#include <system_error>

#include "pointtool/point_tool.h"

namespace vellumar::pointtool {

bool PrepareUserPointFile(const std::filesystem::path& programFolder,
                          const std::filesystem::path& dataFolder, std::string& error) {
    std::error_code failure;
    std::filesystem::create_directories(dataFolder, failure);
    const std::filesystem::path shipped = programFolder / kPointFileName;
    const std::filesystem::path own = dataFolder / kPointFileName;
    // A missing shipped file is no failure: nothing is copied and the result is still true.
    if (!failure && !std::filesystem::exists(own, failure) && !failure &&
        std::filesystem::exists(shipped, failure)) {
        std::filesystem::copy_file(shipped, own, std::filesystem::copy_options::skip_existing,
                                   failure);
    }
    if (failure) error = failure.message();
    return !failure;
}

} // namespace vellumar::pointtool
