#pragma once

#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>

namespace lumo {

// Makes the thumbnail of a picture file, `size` pixels on its longer side. A pure function
// of the file, safe to run on worker threads. Missing or empty files and unreadable BMPs
// give the text thumbnail "es fehlt:", JPEGs that fail to decode "defektes Bild"; icons and
// unknown types an empty (null) image. GIF, PNG and metafiles that fail to load throw
// ELumoError. `allowExifThumb` lets a JPEG's embedded thumbnail stand in for the picture.
QImage MakeThumb(const QString& file, int size, bool allowExifThumb);

// A size x size thumbnail with `firstLine` and then the file's path, broken at separators.
QImage TextThumbnail(const QString& firstLine, const QString& path, int size);

// The lines of such a thumbnail: a line not narrower than `width` is broken after the last
// separator that still leaves more than 8 characters; `fits` measures a text.
QStringList BreakPathLines(const QString& line, const std::function<bool(const QString&)>& fits);

} // namespace lumo
