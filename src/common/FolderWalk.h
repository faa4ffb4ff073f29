#pragma once

#include <QString>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumo {

// A folder and its subfolders at any depth, one at a time: the folder first, then each
// subfolder followed by its own subfolders, in the file system's order. A folder's
// subfolders are listed only when the walk goes on past it, so work on the first folders
// can begin while the rest of a large tree is still unknown. Folders whose name begins with
// "." are skipped with everything below them, and so are links (a link back up the tree
// would make the walk endless). Every folder comes with a trailing separator.
class TFolderWalk {
public:
    explicit TFolderWalk(const QString& top);

    // The next folder, or nothing when the walk is over.
    std::optional<QString> Next();

private:
    QString FTop;
    bool FStarted = false;
    std::optional<QString> FLast;      // the folder given last; its subfolders come next
    std::vector<QStringList> FPending; // per level, the siblings still to come
};

} // namespace lumo
