#pragma once

#include "search/PictureSearch.h"

#include <QString>
#include <QStringList>

namespace lumo {

// The folder mode of the search: the pictures of a folder and all folders below it whose
// metadata cache records satisfy a condition, in the order of a depth-first walk.
//
// The cache files are read and matched on all cores, each worker with its own copy of the
// condition (its nodes keep their values while they are evaluated). The calling thread
// walks the tree a little ahead of the workers, so they start at once even in a large tree.
// It takes the folders in order: it reports each, matches folders itself while it waits
// for one, merges the matches, and does what needs the slow way (a cache to build, a file
// not in the plain form). `compiled` is the condition compiled on the calling thread.
// Evaluation errors throw ELumoError; the progress callback can stop the search.
QStringList SearchFolderTree(const QString& condition, TOperand& compiled, const QString& folder,
                             const TSearchProgress& progress);

} // namespace lumo
