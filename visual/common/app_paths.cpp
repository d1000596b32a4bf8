#include "visual/common/app_paths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// The program's file name without its last extension; "" before the application object exists.
QString ProgramBaseName() {
    if (!QCoreApplication::instance()) return QString();
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

}  // namespace

std::string GetAppDataPath() {
    const QString root = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    const QString name = ProgramBaseName();
    // Without either there is no folder of this program's own to give.
    if (root.isEmpty() || name.isEmpty()) return std::string();
    const QString folder = root + "/" + name + "/";
    // mkpath also answers false when something other than a folder stands in the way.
    if (!QDir().mkpath(folder)) return std::string();
    return folder.toStdString();
}

std::string GetDefaultConfigFileName() {
    return GetAppDataPath() + ProgramBaseName().toStdString() + ".sav";
}

std::string GetDefaultRepositoryPath() { return GetAppDataPath() + "Peak/"; }

std::string GetDefaultWorkPath() { return GetAppDataPath() + "Work/"; }
