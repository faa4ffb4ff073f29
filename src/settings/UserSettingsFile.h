#pragma once

#include "settings/Ini.h"
#include "settings/UserSettings.h"

namespace lumo {

// The user settings in one UTF-8 INI file. Texts keep their line breaks as U+FFF1 (CR)
// and U+FFF2 (LF) so every value stays on one line.
class TUserSettingsFile : public TUserSettings {
public:
    // `fileName` is the full path; its folder is created when missing. An empty name gives
    // a store without file.
    explicit TUserSettingsFile(const QString& fileName);
    ~TUserSettingsFile() override;

    void writeInteger(const QString& sect, const QString& key, int value) override;
    void writeBool(const QString& sect, const QString& key, bool value) override;
    void writeString(const QString& sect, const QString& key, const QString& value) override;
    void writeList(const QString& sect, const QStringList& list) override;
    void ClearSection(const QString& sect) override;
    int readInteger(const QString& sect, const QString& key, int def) override;
    bool readBool(const QString& sect, const QString& key, bool def) override;
    QString readString(const QString& sect, const QString& key, const QString& def) override;
    void readList(const QString& sect, QStringList& list) override;
    void Save() override;
    // Writes the store to the file name with "_bkup.ini" in place of its extension.
    void SaveBackup() override;

    QString FileName() const { return FIni->FileName(); }
    TIni& Ini() { return *FIni; }

private:
    std::unique_ptr<TIni> FIni;
};

// Where the user settings live: the roaming folder + "Vandor/" + program name + ".ini".
// When that file is missing but one exists in the local data folder + "Vandor/", it is
// copied over once. Throws ELumoError when no folder can be determined or the copy fails.
QString LocateSettingsFile(const QString& programName);

// Creates the global settings object on the located file. When the file exists, the settings
// as read are copied to its backup ("brimlo_bkup.ini" beside "brimlo.ini"), so the state a run
// began with can be taken back by hand; a failing copy is passed over.
void CreateGlobalSettings(const QString& programName);

} // namespace lumo
