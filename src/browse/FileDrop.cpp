#include "browse/FileDrop.h"

#include "albums/AlbumTree.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "metadata/MetadataCache.h"
#include "platform/FileSystemServices.h"
#include "workflows/FileHandler.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumo {

void FollowInCache(const QString& path) {
    try {
        UpdateCacheForFile(path);
    } catch (const ELumoError&) {
        // The entry stays as it was; the folder's next check meets the picture again.
    }
}

bool MovePictureFile(const QString& source, const QString& target, bool replace, TAlbumTree* albums) {
    if (!QFileInfo(source).isFile())
        return false;
    if (!FileSystem().RenameFile(source, target, replace)) {
        // Only another file system is a reason to copy; anything else fails as it is.
        if (FileSystem().SameFileSystem(ExtractFilePath(source), ExtractFilePath(target)))
            return false;
        if (!replace && QFileInfo::exists(target))
            return false;
        if (CopyPictureFile(source, target, 1) != cr_Done)
            return false;
        if (!QFile::remove(source)) {
            QFile::remove(target);
            return false;
        }
    }
    if (albums)
        albums->RenamePicture(source, target, true);
    FollowInCache(source);
    FollowInCache(target);
    return true;
}

bool DropFilesToDir(const QString& folder, const QStringList& paths, bool move, TAlbumTree* albums) {
    bool arrived = false;
    for (const QString& raw : paths) {
        const QString source = QDir::fromNativeSeparators(raw);
        if (QFileInfo(source).isDir())
            continue;
        const QString target =
            IncludeTrailingSeparator(QDir::fromNativeSeparators(folder)) + ExtractFileName(source);
        if (QFileInfo::exists(target)) {
            MsgBox().Notice(NativePath(source) + QStringLiteral("\rexistiert bereits."));
            continue;
        }
        if (move) {
            if (!MovePictureFile(source, target, false, albums)) {
                MsgBox().Notice(NativePath(source) + QStringLiteral("\r konnte nicht verschoben werden"));
                continue;
            }
        } else {
            const int result = CopyPictureFile(source, target, 0);
            if (result == cr_CancelAll)
                break;
            if (result != cr_Done || !QFileInfo::exists(target)) {
                MsgBox().Notice(NativePath(source) + QStringLiteral("\rkonnte nicht kopiert werden."));
                continue;
            }
            FollowInCache(target);
        }
        arrived = true;
    }
    return arrived;
}

} // namespace lumo
