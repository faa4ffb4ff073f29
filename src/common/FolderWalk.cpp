#include "common/FolderWalk.h"

#include "common/FileNames.h"

#include <QDir>
#include <QFileInfo>

namespace lumo {

namespace {

QStringList Subfolders(const QString& folder) {
    QStringList result;
    const QDir dir(folder);
    for (const QString& name :
         dir.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot, QDir::NoSort)) {
        if (name.startsWith(u'.'))
            continue;
        const QString path = dir.filePath(name);
        if (QFileInfo(path).isSymLink())
            continue;
        result << IncludeTrailingSeparator(path);
    }
    return result;
}

} // namespace

TFolderWalk::TFolderWalk(const QString& top) : FTop(IncludeTrailingSeparator(top)) {}

std::optional<QString> TFolderWalk::Next() {
    if (!FStarted) {
        FStarted = true;
        FLast = FTop;
        return FLast;
    }
    if (!FLast)
        return std::nullopt; // the walk is over
    // Pre-order: the children of the folder given last, then its remaining siblings, then
    // those of the levels above.
    FPending.push_back(Subfolders(*FLast));
    while (!FPending.empty() && FPending.back().isEmpty())
        FPending.pop_back();
    if (FPending.empty())
        FLast.reset();
    else
        FLast = FPending.back().takeFirst();
    return FLast;
}

} // namespace lumo
