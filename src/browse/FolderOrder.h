#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

// The sub-folders of a folder as the folder tree lists them (locale order, case ignored,
// hidden folders left out), as full paths with a trailing separator.
QStringList SubFoldersInTreeOrder(const QString& folder);
// The folder after `folder` in the tree: its first sub-folder, else its next sibling, else
// the next sibling of the nearest ancestor that has one; empty at the end of the tree.
QString NextFolderInTree(const QString& folder);
// The folder's own name: the last path component, a trailing separator ignored.
QString FolderOwnName(const QString& folder);
// `folder` if it exists, else its nearest existing parent; empty when none exists.
QString NearestExistingFolder(const QString& folder);

} // namespace lumo
