/*
 * Appends "Vellumar" to Qt's writable documents location and only names the folder: nothing is
 * created or checked here.
 */
#include "pointtool/user_data_folder.h"

#include <QStandardPaths>

namespace vellumar::pointtool {

std::filesystem::path UserDataFolder() {
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return std::filesystem::path(documents.toStdString()) / "Vellumar";
}

} // namespace vellumar::pointtool
