#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

class TUserSettings;

// The folders the user opened, most recent first, kept across runs as a list section of
// the user settings.
class TFolderHistory {
public:
    TFolderHistory(TUserSettings& theUserSettings, QString aSectionName); // Create

    void Load();
    void Save();
    // Moves the folder to the front (case ignored) or puts it there, and saves.
    void Add(const QString& FolderName);
    // The folder opened before the current one; empty with fewer than two entries.
    QString PreviousFolder() const;
    const QStringList& Folders() const { return FList; }

    static constexpr int kMaxEntries = 20;

private:
    QStringList FList;
    TUserSettings& FUserSettings;
    int FMaxEntries = kMaxEntries;
    QString FSectionName;
};

} // namespace lumo
