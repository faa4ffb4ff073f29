#pragma once

#include "edit/Orientation.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>

namespace lumo {

// Writing new pixels into a PNG, GIF or BMP file, keeping what the file holds beside them.
// `source` is the file's content as it was read (before anything is written). Every write
// goes through a temporary file beside the picture, renamed over it.

// Stores an edited picture into its own file. `alpha` (an alpha channel of the picture's
// size, or null) is its transparency when the picture itself carries none:
// - PNG: with alpha channel where there is one, grey when the file was grey and still is, and
//   every other chunk of the file (RebuildPngOnSource); an animated PNG is refused;
// - GIF: as many bits per pixel as the file has, transparency kept, the file's comments and
//   application extensions kept (RebuildGifOnSource); an animated GIF is refused;
// - BMP: 32 bits per pixel with its alpha channel and the file's resolution.
// Returns what could not stay (German notes). Throws ELumoError naming the file when
// something cannot be kept or the file cannot be written; the file then stays as it was.
QStringList StorePictureFile(const QString& path, const QImage& picture, const QImage& alpha,
                             const QByteArray& source);

// Turns the pixels of a PNG, GIF or BMP file as they are stored: a GIF frame by frame (every
// picture with its place on the screen, timing, disposal and palette), a PNG in its own
// colour type and bit depth with every chunk kept, a BMP with its alpha channel and
// resolution. An animated PNG is refused. Returns the notes, throws ELumoError naming the
// file as above.
QStringList TurnPictureFile(const QString& path, const QByteArray& source, TOrientationOp op);

// The picture with `alpha` as its alpha channel (when it is of the picture's size). A picture
// that was laid over `composedOver` where it is transparent gets its own colours back there
// (as far as they survive the laying over); an invalid colour leaves the colours as they are.
QImage WithAlpha(const QImage& picture, const QImage& alpha, const QColor& composedOver = QColor());

} // namespace lumo
