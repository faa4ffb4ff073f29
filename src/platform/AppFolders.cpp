#include "platform/AppFolders.h"

#include "common/FileNames.h"

#include <QStandardPaths>

namespace lumo {

namespace {
QString Folder(QStandardPaths::StandardLocation location) {
    const QString path = QStandardPaths::writableLocation(location);
    return path.isEmpty() ? QString() : IncludeTrailingSeparator(path);
}
} // namespace

QString RoamingDataFolder() {
    return Folder(QStandardPaths::GenericConfigLocation);
}

QString LocalDataFolder() {
    return Folder(QStandardPaths::GenericDataLocation);
}

QString PicturesFolder() {
    return Folder(QStandardPaths::PicturesLocation);
}

QString RuntimeFolder() {
    return Folder(QStandardPaths::RuntimeLocation);
}

} // namespace lumo
