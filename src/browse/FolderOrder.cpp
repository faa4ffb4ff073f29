#include "browse/FolderOrder.h"

#include "common/FileNames.h"

#include <QDir>

namespace lumo {

QStringList SubFoldersInTreeOrder(const QString& folder) {
    QStringList names = QDir(folder).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    SortNamesForDisplay(names);
    QStringList paths;
    for (const QString& n : names)
        paths << IncludeTrailingSeparator(folder) + n + u'/';
    return paths;
}

QString NextFolderInTree(const QString& folder) {
    const QString start = IncludeTrailingSeparator(folder);
    const QStringList children = SubFoldersInTreeOrder(start);
    if (!children.isEmpty())
        return children.front();
    for (QString current = start; !current.isEmpty();) {
        const QString parent = ParentFolder(current);
        if (parent.isEmpty())
            break;
        const QStringList siblings = SubFoldersInTreeOrder(parent);
        const qsizetype at = siblings.indexOf(current);
        if (at >= 0 && at + 1 < siblings.size())
            return siblings[at + 1];
        current = parent;
    }
    return {};
}

QString FolderOwnName(const QString& folder) {
    QString f = folder;
    while (f.size() > 1 && IsPathSeparator(f.back()))
        f.chop(1);
    qsizetype cut = -1;
    for (qsizetype i = 0; i < f.size(); ++i)
        if (IsPathSeparator(f[i]) || f[i] == u':')
            cut = i;
    return f.mid(cut + 1);
}

QString NearestExistingFolder(const QString& folder) {
    QString f = IncludeTrailingSeparator(folder);
    while (!f.isEmpty() && !QDir(f).exists())
        f = ParentFolder(f);
    return f;
}

} // namespace lumo
