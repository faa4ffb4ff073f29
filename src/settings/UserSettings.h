#pragma once

#include <QString>
#include <QStringList>
#include <memory>

namespace lumo {

// The user's preferences as every part of the program reaches them. Text values may hold
// line breaks; lists are whole sections of lines.
class TUserSettings {
public:
    virtual ~TUserSettings();

    virtual void writeInteger(const QString& sect, const QString& key, int value) = 0;
    virtual void writeBool(const QString& sect, const QString& key, bool value) = 0;
    virtual void writeString(const QString& sect, const QString& key, const QString& value) = 0;
    virtual void writeList(const QString& sect, const QStringList& list) = 0;
    virtual void ClearSection(const QString& sect) = 0;
    virtual int readInteger(const QString& sect, const QString& key, int def) = 0;
    virtual bool readBool(const QString& sect, const QString& key, bool def) = 0;
    virtual QString readString(const QString& sect, const QString& key, const QString& def) = 0;
    virtual void readList(const QString& sect, QStringList& list) = 0;

    virtual void Save() = 0;
    virtual void SaveBackup() = 0;
};

// The global settings object: exists from start-up, before the first window, to the end
// of the run. Until one is installed, an in-memory store without file stands in.
TUserSettings& Settings();
bool HasSettings();
// Installs the global object and returns the one it replaces (releasing that saves it).
std::unique_ptr<TUserSettings> SetSettings(std::unique_ptr<TUserSettings> settings);

} // namespace lumo
