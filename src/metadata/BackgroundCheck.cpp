#include "metadata/BackgroundCheck.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFiles.h"

#include <QCoreApplication>

namespace lumo {

TThreadUpdateExifAndAlbChk::TThreadUpdateExifAndAlbChk(QString albumFolder, QObject* parent)
    : QThread(parent), FAlbumFolder(IncludeTrailingSeparator(albumFolder)), FLog(FAlbumFolder) {}

TThreadUpdateExifAndAlbChk::~TThreadUpdateExifAndAlbChk() {
    FStop = true;
    wait();
}

void TThreadUpdateExifAndAlbChk::StopAndWait() {
    FStop = true;
    while (!wait(200))
        QCoreApplication::processEvents();
}

void TThreadUpdateExifAndAlbChk::StateMsg(const QString& s) {
    {
        QMutexLocker lock(&FStateMutex);
        FState = s;
    }
    emit StateChanged(s);
}

QString TThreadUpdateExifAndAlbChk::State() const {
    QMutexLocker lock(&FStateMutex);
    return FState;
}

void TThreadUpdateExifAndAlbChk::run() {
    FLog.Reset();
    StateMsg(QStringLiteral("Aktualität des Exif-Caches prüfen"));
    // Problems in the album folder itself are shown to the user; those further down go to
    // the log.
    try {
        CheckFolderCache(FAlbumFolder, nullptr,
                         [this](const QString& path, const QString& message) { emit ErrorFound(path, message); });
    } catch (const ELumoError& e) {
        emit ErrorFound(FAlbumFolder, e.Message());
    }
    const TCacheErrorSink toLog = [this](const QString& path, const QString& message) { FLog.Add(path, message); };
    for (const QString& folder : SubfoldersDepthFirst(FAlbumFolder, true)) {
        if (FStop)
            break;
        StateMsg(NativePath(folder));
        try {
            CheckFolderCache(folder, &FStop, toLog);
        } catch (const ELumoError& e) {
            FLog.Add(folder, e.Message());
        }
    }
    StateMsg(QStringLiteral("Exif-Cache überprüft"));
    if (!FStop && FAlbumCheck)
        FAlbumCheck(*this);
}

} // namespace lumo
