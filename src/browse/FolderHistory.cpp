#include "browse/FolderHistory.h"

#include "common/FileNames.h"
#include "settings/UserSettings.h"

namespace lumo {

TFolderHistory::TFolderHistory(TUserSettings& theUserSettings, QString aSectionName)
    : FUserSettings(theUserSettings), FSectionName(std::move(aSectionName)) {}

void TFolderHistory::Load() {
    FList.clear();
    FUserSettings.readList(FSectionName, FList);
}

void TFolderHistory::Save() {
    FUserSettings.writeList(FSectionName, FList);
}

void TFolderHistory::Add(const QString& FolderName) {
    // One more than the limit: the limit counts the folders before the new one.
    if (FList.size() > FMaxEntries)
        FList.removeLast();
    for (qsizetype i = 0; i < FList.size(); ++i) {
        if (SameFileName(FList[i], FolderName)) {
            FList.removeAt(i);
            break;
        }
    }
    FList.prepend(FolderName);
    Save();
}

QString TFolderHistory::PreviousFolder() const {
    return FList.size() >= 2 ? FList[1] : QString();
}

} // namespace lumo
