/*
 * Keeps the program's single settings object and backs it with an INI store on disk. Settings()
 * creates a fileless store on first use when none is installed, SetSettings swaps in another and
 * hands back the old one, and CreateGlobalSettings locates the file, writes a backup of its
 * starting state and installs the store. Each TUserSettingsFile call forwards to its TIni, with
 * text values escaped so that line breaks stay inside one line.
 */
#include "settings/UserSettingsFile.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "platform/AppFolders.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumo {

namespace {

// Characters written in place of CR and LF inside text values; readString turns them back.
constexpr char16_t kCrMark = 0xFFF1;
constexpr char16_t kLfMark = 0xFFF2;

// A function-local static, so the holder exists on first call whatever the order of static
// initialisation.
std::unique_ptr<TUserSettings>& Global() {
    static std::unique_ptr<TUserSettings> settings;
    return settings;
}

} // namespace

TUserSettings::~TUserSettings() = default;

TUserSettings& Settings() {
    auto& g = Global();
    // Code that runs before the real store is installed still gets an object; what it writes lives
    // only in that in-memory store.
    if (!g)
        g = std::make_unique<TUserSettingsFile>(QString());
    return *g;
}

bool HasSettings() {
    return Global() != nullptr;
}

std::unique_ptr<TUserSettings> SetSettings(std::unique_ptr<TUserSettings> settings) {
    // Swaps rather than assigns, so the previous object comes back to the caller, which decides
    // when it is destroyed.
    std::swap(Global(), settings);
    return settings;
}

TUserSettingsFile::TUserSettingsFile(const QString& fileName) {
    // Only a named file gets its folder created; mkpath on an existing folder changes nothing.
    if (!fileName.isEmpty())
        QDir().mkpath(QFileInfo(fileName).absolutePath());
    FIni = std::make_unique<TIni>(fileName, TIniEncoding::UTF8, TEncodingErrorHandler(), false);
}

TUserSettingsFile::~TUserSettingsFile() = default;

void TUserSettingsFile::writeInteger(const QString& sect, const QString& key, int value) {
    FIni->WriteInteger(sect, key, value);
}

void TUserSettingsFile::writeBool(const QString& sect, const QString& key, bool value) {
    FIni->WriteBool(sect, key, value);
}

void TUserSettingsFile::writeString(const QString& sect, const QString& key, const QString& value) {
    QString v = value;
    // A value is cut at its first NUL character, so nothing after it is stored: "ab\0cd" is stored
    // as "ab".
    const qsizetype nul = v.indexOf(QChar(0));
    if (nul >= 0)
        v.truncate(nul);
    // CR and LF become the two marks, so a multi-line text is written as one INI line: "a\r\nb" is
    // stored with U+FFF1 U+FFF2 between a and b.
    v.replace(u'\r', QChar(kCrMark)).replace(u'\n', QChar(kLfMark));
    FIni->WriteString(sect, key, v);
}

void TUserSettingsFile::writeList(const QString& sect, const QStringList& list) {
    FIni->WriteSectionLines(sect, list, true);
}

void TUserSettingsFile::ClearSection(const QString& sect) {
    FIni->ClearSection(sect);
}

int TUserSettingsFile::readInteger(const QString& sect, const QString& key, int def) {
    return FIni->ReadInteger(sect, key, def);
}

bool TUserSettingsFile::readBool(const QString& sect, const QString& key, bool def) {
    return FIni->ReadBool(sect, key, def);
}

QString TUserSettingsFile::readString(const QString& sect, const QString& key, const QString& def) {
    QString v = FIni->ReadString(sect, key, def);
    // The marks are turned back in whatever comes out, including the default when the key is
    // missing.
    v.replace(QChar(kCrMark), u'\r').replace(QChar(kLfMark), u'\n');
    return v;
}

void TUserSettingsFile::readList(const QString& sect, QStringList& list) {
    FIni->ReadSectionLines(sect, list, true);
}

void TUserSettingsFile::Save() {
    FIni->Save();
}

void TUserSettingsFile::SaveBackup() {
    // A fileless store has no name to derive a backup name from, so nothing is written.
    if (FIni->FileName().isEmpty())
        return;
    // Writing the copy must not count as saving the settings themselves: changes not yet
    // in the settings file stay pending for the next save.
    const bool pending = FIni->Modified();
    FIni->SaveToFile(ChangeFileExt(FIni->FileName(), QStringLiteral("_bkup.ini")), FIni->Encoding());
    FIni->SetModified(pending);
}

QString LocateSettingsFile(const QString& programName) {
    const QString roaming = RoamingDataFolder();
    if (roaming.isEmpty())
        throw ELumoError(QStringLiteral("can't obtain AppDataFolder"));
    // The folder string is joined to "Vandor/" without adding a separator.
    const QString path = roaming + QStringLiteral("Vandor/") + programName + QStringLiteral(".ini");
    if (QFileInfo::exists(path))
        return path;
    // A settings file left in the local data folder is taken over once.
    const QString local = LocalDataFolder();
    if (local.isEmpty())
        return path;
    const QString old = local + QStringLiteral("Vandor/") + programName + QStringLiteral(".ini");
    // The copy is tried only when the two paths differ and the old file exists; the roaming folder
    // is created first because QFile::copy does not create folders.
    if (old != path && QFileInfo::exists(old)) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        if (!QFile::copy(old, path))
            throw ELumoError(
                QStringLiteral("Die Einstellungsdatei \"%1\" kann nicht nach \"%2\" kopiert werden.")
                    .arg(NativePath(old), NativePath(path)));
    }
    return path;
}

void CreateGlobalSettings(const QString& programName) {
    const QString path = LocateSettingsFile(programName);
    // Existence is checked before the object is built, since only a file that was already there
    // has a starting state to back up.
    const bool existed = QFileInfo::exists(path);
    auto settings = std::make_unique<TUserSettingsFile>(path);
    if (existed)
        settings->SaveBackup(); // write errors are swallowed: the settings themselves are still there
    // The object returned by SetSettings is dropped at once, so any store installed before is
    // destroyed here.
    SetSettings(std::move(settings));
}

} // namespace lumo
