#include "common/ProgramFiles.h"

#include "common/InstallLayout.h"
#include "common/ProgramInfo.h"

#include <QDir>
#include <QFileInfo>

namespace lumo {

namespace {
QString FirstExisting(const QString& name, const QString& programFolder, const char* installedFolder) {
    const QString beside = programFolder + name;
    if (QFileInfo::exists(beside))
        return beside;
    const QString installed = QDir::cleanPath(programFolder + QString::fromUtf8(installedFolder) + name);
    if (QFileInfo::exists(installed))
        return installed;
    return beside;
}
} // namespace

QString ProgramHelperFile(const QString& name) {
    return ProgramHelperFile(name, ProgramInfo().programFolder);
}

QString ProgramHelperFile(const QString& name, const QString& programFolder) {
    return FirstExisting(name, programFolder, kHelperFolderFromBin);
}

QString ProgramDataFile(const QString& name) {
    return ProgramDataFile(name, ProgramInfo().programFolder);
}

QString ProgramDataFile(const QString& name, const QString& programFolder) {
    return FirstExisting(name, programFolder, kDataFolderFromBin);
}

} // namespace lumo
