#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumo {

// The bits per pixel of a GIF file's colour table: its global table, else the first
// picture's own. 8 when the file cannot be read as a GIF or has no table.
int GifBitsPerPixel(const QString& path);

// Encodes a picture as a single-picture GIF with at most 2^bitsPerPixel colours
// (`bitsPerPixel` 1..8): median cut, nearest colour, no dithering. Pixels less than half
// opaque become transparent: one table entry is kept for them and named in a graphic
// control extension. The colour table
// is optimised: it holds only the colours used, most used first, padded to the smallest
// power of two (at least 2 entries), which gives the file's bits per pixel. Throws
// ELumoError (German) when the picture is empty or the encoder fails.
QByteArray EncodeGif(const QImage& picture, int bitsPerPixel);

} // namespace lumo
