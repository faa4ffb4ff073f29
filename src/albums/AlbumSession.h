#pragma once

#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"

#include <QObject>
#include <QTimer>
#include <functional>

namespace lumo {

// The main window's side of the albums during a session: the base folder, loading its
// album file at start, saving every 60 seconds and at closing, and running the album
// check for the background worker.
class TAlbumSession : public QObject {
    Q_OBJECT
public:
    explicit TAlbumSession(QObject* parent = nullptr);
    ~TAlbumSession() override;

    TAlbumTree& Tree() { return FTree; }
    TAlbumTreeController& Controller() { return FController; }
    // The base folder for pictures and albums, with a trailing separator.
    const QString& AlbumFolder() const { return FAlbumFolder; }
    // The list of background music for every folder, in the base folder.
    QString BackgroundSoundFile() const { return FAlbumFolder + QStringLiteral("bgsound.txt"); }

    // Reads the base folder from the settings (default: the user's pictures folder) and
    // loads its album file when there is one. A broken file is reported; what could be
    // read stays.
    void Start();
    // Uses another base folder and loads its album file (nothing changes without one).
    void SetAlbumFolder(const QString& folder);
    // The auto-save: saves when modified, not while the check runs; problems are shown and
    // make it false.
    bool SaveIfModified();
    // False, after the notice, while the album check runs; otherwise saves when modified
    // (and, when that fails, closes only if the user insists).
    bool PrepareClose();
    // The album check as the background worker runs it after the cache check.
    void RunCheck(const std::atomic<bool>* stop, const std::function<void(const QString&)>& state);

    static constexpr int kAutoSaveMs = 60 * 1000;

private:
    void Load(const QString& fileName);

    TAlbumTree FTree;
    TAlbumTreeController FController;
    QString FAlbumFolder;
    QTimer FAutoSave;
};

} // namespace lumo
