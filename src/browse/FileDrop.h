#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

class TAlbumTree;

// Brings a picture's entry in its folder's metadata cache up to date (or removes it when
// the file is gone). A picture whose metadata cannot be read keeps its old entry: the
// folder's next check reads it again and reports it.
void FollowInCache(const QString& path);

// Moves a picture file to `target`: renamed in one step on the same file system, otherwise
// copied by the copy service and the source removed. Without `replace` an existing target
// is never touched; with it the target is replaced only by the complete file. On success
// the album references follow and the metadata caches of both paths are updated. False
// when the file stayed where it was.
bool MovePictureFile(const QString& source, const QString& target, bool replace, TAlbumTree* albums);

// Files dropped from the file manager into a folder: copied by the copy service, or moved
// with Shift held (the albums then follow the pictures). A target that exists already is
// left alone with a notice, folders are passed over. True when anything arrived.
bool DropFilesToDir(const QString& folder, const QStringList& paths, bool move, TAlbumTree* albums);

} // namespace lumo
