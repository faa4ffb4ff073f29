#include "settings/FolderSettings.h"

#include "common/FileNames.h"
#include "settings/SettingsKeys.h"

namespace lumo {

TFolderSettings::TFolderSettings() : TIni(QString(), TIniEncoding::UTF8, {}, true) {}

TFolderSettings::TFolderSettings(const QString& dir) : TIni(FileNameFor(dir), TIniEncoding::UTF8, {}, true) {}

QString TFolderSettings::FileNameFor(const QString& dir) {
    return IncludeTrailingSeparator(dir) + QString::fromLatin1(keys::kFolderSettingsFile);
}

int TFolderSettings::PictIdx() {
    return ReadInteger(QString::fromLatin1(keys::FolderPictIdx.section), QString::fromLatin1(keys::FolderPictIdx.key),
                       keys::FolderPictIdx.def);
}

void TFolderSettings::SetPictIdx(int index) {
    WriteInteger(QString::fromLatin1(keys::FolderPictIdx.section), QString::fromLatin1(keys::FolderPictIdx.key),
                 index);
}

QString TFolderSettings::ClassAListName() {
    return ReadString(QString::fromLatin1(keys::FolderClassAListName.section),
                      QString::fromLatin1(keys::FolderClassAListName.key),
                      QString::fromLatin1(keys::FolderClassAListName.def));
}

void TFolderSettings::SetClassAListName(const QString& name) {
    WriteString(QString::fromLatin1(keys::FolderClassAListName.section),
                QString::fromLatin1(keys::FolderClassAListName.key), name);
}

} // namespace lumo
