#pragma once

#include <QByteArray>
#include <memory>

struct GifFileType;

namespace lumo {

struct TGifClose {
    void operator()(GifFileType* gif) const;
};
using TGifFilePtr = std::unique_ptr<GifFileType, TGifClose>;

// A whole GIF file as giflib holds it: the logical screen and its colour table, every picture
// with its position, own colour table, extensions (timing, disposal, transparency) and pixels
// in row order, and the extensions after the last picture (comments, XMP, colour profiles and
// the loop count may stand anywhere). Throws ELumoError (German) when the data cannot be read.
TGifFilePtr ReadGifData(QByteArrayView data);

// The file again: every picture and extension as held (interlaced pictures interlaced again),
// as a GIF89a when any extension needs it, else GIF87a. `like`, the file it was read from,
// gives what giflib does not keep of the screen: the pixel aspect ratio and, without a global
// colour table, the table size the header names. Throws ELumoError on failure.
QByteArray WriteGifData(GifFileType& gif, QByteArrayView like = {});

// A GIF file whose only picture is the first of `encoded` (a still picture straight from the
// encoder) and whose extensions are those of `source`, a still GIF: its comments, XMP, colour
// profile and other application extensions stay in their places; the picture's timing and
// disposal stay, and its transparency is the new picture's. Throws ELumoError when either
// cannot be read or `source` holds more than one picture.
QByteArray RebuildGifOnSource(QByteArrayView encoded, QByteArrayView source);

// How many pictures a GIF file holds; 0 when it cannot be read.
int GifPictureCount(QByteArrayView data);

} // namespace lumo
