#include "metadata/BackgroundCheck.h"

#include "common/ErrorHandler.h"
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
        CheckFolderCache(FAlbumFolder, nullptr, [this](const QString& path, const QString& message) {
            emit ErrorFound(path, message);
        });
    } catch (const std::exception&) {
        emit ErrorFound(FAlbumFolder, UnhandledErrorText(std::current_exception()));
    }
    const TCacheErrorSink toLog = [this](const QString& path, const QString& message) {
        FLog.Add(path, message);
    };
    for (const QString& folder : SubfoldersDepthFirst(FAlbumFolder, true)) {
        if (FStop)
            break;
        StateMsg(NativePath(folder));
        try {
            CheckFolderCache(folder, &FStop, toLog);
        } catch (const std::exception&) {
            // Whatever went wrong in one folder, the check goes on with the next.
            FLog.Add(folder, UnhandledErrorText(std::current_exception()));
        }
    }
    StateMsg(QStringLiteral("Exif-Cache überprüft"));
    if (!FStop && FAlbumCheck)
        FAlbumCheck(*this);
}

} // namespace lumo
