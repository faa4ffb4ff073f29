#pragma once

#include <QSize>
#include <QString>
#include <QStringList>

namespace lumo {

class TPicList;

// The picture files of a folder (names without folder): every regular file, hidden or not,
// whose extension is one of the list's, sorted by the locale ignoring case. Two files whose
// names differ only in case are both listed.
QStringList ListFolderPictures(const QString& folder);

// Empties the list and fills it with the pictures of the folder in the list's order.
void LoadPicturesOfFolder(const QString& folder, TPicList& list);

// A picture's size read from its file header, without decoding it: JPEG frame, GIF screen,
// BMP header (32 x 32 when unreadable), metafile nominal size (32 x 32 when it cannot be
// loaded; a notice says why); 0 x 0 for other types and missing files.
QSize GetPictureSize(const QString& fileName);

} // namespace lumo
