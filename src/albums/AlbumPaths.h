#pragma once

#include <QString>

namespace lumo {

// Picture paths in the album file are written relative to the base folder, so a picture
// collection moved or copied together with its album file keeps its albums.

// The line for picture `path` with base folder `base` (ending with a separator): the rest
// after the base, or one "../" per folder to go up first; a path that shares no folder
// with the base (another drive) stays a full path. Written with the platform separator.
QString RelativePicturePath(const QString& base, const QString& path);

// The full path for a picture line; both separators are accepted. Full paths (a drive
// letter, or a leading separator) are taken as they stand.
QString ResolvePicturePath(const QString& base, const QString& line);

} // namespace lumo
