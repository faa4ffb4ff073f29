#include "albums/AlbumSession.h"

#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "platform/AppFolders.h"
#include "settings/Setting.h"

#include <QDir>

namespace lumo {

TAlbumSession::TAlbumSession(QObject* parent) : QObject(parent), FController(FTree) {
    FAutoSave.setInterval(kAutoSaveMs);
    connect(&FAutoSave, &QTimer::timeout, this, &TAlbumSession::SaveIfModified);
    connect(&FController, &TAlbumTreeController::AlbumFolderChosen, this,
            [this](const QString& folder) { FAlbumFolder = folder; });
}

TAlbumSession::~TAlbumSession() = default;

void TAlbumSession::Start() {
    QString folder = ReadSetting(keys::AlbumsDir, QString());
    if (folder.isEmpty())
        folder = PicturesFolder();
    FAlbumFolder = IncludeTrailingSeparator(QDir::fromNativeSeparators(folder));
    Load(FAlbumFolder + kAlbumFileName);
    FAutoSave.start();
}

void TAlbumSession::SetAlbumFolder(const QString& folder) {
    FAlbumFolder = IncludeTrailingSeparator(QDir::fromNativeSeparators(folder));
    WriteSetting(keys::AlbumsDir, NativePath(FAlbumFolder));
    Load(FAlbumFolder + kAlbumFileName);
}

void TAlbumSession::Load(const QString& fileName) {
    try {
        FTree.LoadFromFile(fileName);
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
    }
}

bool TAlbumSession::SaveIfModified() {
    if (FTree.AlbumChecking() || !FTree.Modified())
        return true;
    try {
        FTree.SaveIfModified();
        return true;
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
        return false;
    }
}

bool TAlbumSession::PrepareClose() {
    if (FTree.AlbumChecking()) {
        MsgBox().Notice(QStringLiteral("Album wird noch geprüft"));
        return false;
    }
    // Years of album work must not vanish silently because the disk was full.
    if (!SaveIfModified() &&
        MsgBox().NoYes(QStringLiteral(
            "Die Alben konnten nicht gespeichert werden.\rProgramm trotzdem beenden?")) != mr_Yes)
        return false;
    FAutoSave.stop();
    return true;
}

void TAlbumSession::RunCheck(const std::atomic<bool>* stop,
                             const std::function<void(const QString&)>& state) {
    FTree.checkFiles(stop, state);
}

} // namespace lumo
