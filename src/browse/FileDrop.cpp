#include "browse/FileDrop.h"

#include "albums/AlbumTree.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "metadata/MetadataCache.h"
#include "workflows/FileCopy.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace lumo {

namespace {

// A move across file systems is a copy followed by removing the source.
bool MoveFile(const QString& source, const QString& target) {
    if (QFile::rename(source, target))
        return true;
    if (CopyPictureFile(source, target) != cr_Done)
        return false;
    if (QFile::remove(source))
        return true;
    QFile::remove(target);
    return false;
}

} // namespace

bool DropFilesToDir(const QString& folder, const QStringList& paths, bool move, TAlbumTree* albums) {
    bool arrived = false;
    for (const QString& raw : paths) {
        const QString source = QDir::fromNativeSeparators(raw);
        if (QFileInfo(source).isDir())
            continue;
        const QString target = IncludeTrailingSeparator(folder) + ExtractFileName(source);
        if (QFileInfo::exists(target)) {
            MsgBox().Notice(NativePath(source) + QStringLiteral("\rexistiert bereits."));
            continue;
        }
        if (move) {
            if (!MoveFile(source, target)) {
                MsgBox().Notice(NativePath(source) + QStringLiteral("\r konnte nicht verschoben werden"));
                continue;
            }
            if (albums)
                albums->RenamePicture(source, target, true);
            UpdateCacheForFile(source);
        } else if (CopyPictureFile(source, target) != cr_Done) {
            MsgBox().Notice(NativePath(source) + QStringLiteral("\rkonnte nicht kopiert werden."));
            continue;
        }
        UpdateCacheForFile(target);
        arrived = true;
    }
    return arrived;
}

} // namespace lumo
