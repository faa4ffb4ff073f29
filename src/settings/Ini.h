#pragma once

#include "settings/IniStream.h"

#include <QDateTime>

namespace lumo {

// An INI store bound to a file: loads it, writes it back when changed (crash-safely, and
// deleting it when the store is empty), keeps its encoding, saves unsaved changes on a
// read once the file is more than 10 seconds old, and can fall back to a mirror path
// below the user's application-data folder when the file's folder cannot be written.
class TIni : public TIniStream {
public:
    // Bound to `fn`, read at once when it exists; no encoding; the standard handler.
    explicit TIni(const QString& fn);
    // With an encoding, a handler (empty: the standard one) and the mirror path allowed or not.
    // With the mirror path allowed, a file that exists but cannot be read does not stop the
    // store: it starts from the mirror copy (or empty), is saved there, and LoadError() says
    // why. Without it the read error (ELumoError) goes to the caller.
    TIni(const QString& fn, TIniEncoding encoding, TEncodingErrorHandler handler, bool allowVirtualize);
    // Saves a modified store; errors are ignored.
    ~TIni() override;

    void LoadFromFile(const QString& fn);
    void ReadFromFile();
    void ReadFromString(const QString& source);

    QString ReadString(const QString& section, const QString& key, const QString& def) override;
    void ReadSectionLines(const QString& section, QStringList& list, bool withCommentLines) override;

    // Writes the file when modified.
    virtual void Save();
    // Writes the store to `fn`; `encoding` (when given) becomes the store's encoding.
    // Write errors are swallowed; with the mirror path allowed one more attempt is made
    // there and its error (ELumoError) goes to the caller.
    virtual void SaveToFile(const QString& fn, std::optional<TIniEncoding> encoding = std::nullopt);
    // Saves when modified, otherwise reloads a file another program changed.
    void Maintain();
    void ChangeFileName(const QString& newFileName);

    const QString& FileName() const { return FFileName; }
    bool AutoMaintain() const { return FAutoMaintain; }
    void SetAutoMaintain(bool value) { FAutoMaintain = value; }
    // The file's last-write time at the last load or save; invalid when there was no file.
    QDateTime FileTime() const { return FFileTime; }
    // Why the bound file could not be read when the store fell back to its mirror path;
    // empty otherwise.
    const QString& LoadError() const { return FLoadError; }

    // The message about a line that did not decode.
    static QString EncodingErrorText(const QString& fileName, int lineNr);
    static void DefaultOnEncodingError(TIni& sender, int lineNr);
    static void IgnoreOnErrorEncoding(TIni& sender, int lineNr);

protected:
    virtual void HandleWriteError();
    // Writes the bytes of the store to `fn`; false when that failed.
    bool WriteTo(const QString& fn, QString* error);

    QString FFileName;
    QDateTime FFileTime;
    bool FAutoMaintain = false;
    bool FVirtualizeWriteprotectedFolders = false;
    bool FTryAgain = false;
    QString FLoadError;
};

// Where a file of a folder that cannot be written is kept instead: the roaming
// application-data folder + "Vandor/Brimlo/" + the drive letter ("_" without one) + the rest.
QString MirrorPath(const QString& fn);

// The file's last-write time; invalid when it does not exist.
QDateTime FileWriteTime(const QString& fn);

} // namespace lumo
