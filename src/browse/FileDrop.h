#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

class TAlbumTree;

// Files dropped from the file manager into a folder: copied, or moved with Shift held (the
// albums then follow the pictures). A target that exists already is left alone with a
// notice. True when anything arrived in the folder.
bool DropFilesToDir(const QString& folder, const QStringList& paths, bool move, TAlbumTree* albums);

} // namespace lumo
