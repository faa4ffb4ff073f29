#pragma once

#include <QByteArray>
#include <QStringList>
#include <optional>
#include <vector>

namespace lumo {

// One chunk of a PNG file: its four-letter type and its data.
struct TPngChunk {
    QByteArray type;
    QByteArray data;
};

// The chunks of a PNG file from IHDR to IEND, in order. Nothing when the data has no PNG
// signature, a chunk runs past the end or IEND is missing.
std::optional<std::vector<TPngChunk>> ReadPngChunks(QByteArrayView png);

// The PNG file of these chunks (signature, then each chunk with its length and CRC).
QByteArray WritePngChunks(const std::vector<TPngChunk>& chunks);

// An animated PNG (it has an acTL chunk).
bool IsAnimatedPng(const std::vector<TPngChunk>& chunks);

struct TPngRebuilt {
    QByteArray png;
    QStringList notes; // what could not stay as it was (German)
};

// A picture encoded anew (`encoded`, a PNG straight from the encoder) dressed as the PNG file
// `source` was: the new header, palette, transparency and picture data, and every other chunk
// of the source in its order (texts, Exif, XMP, colour profile and gamma, resolution, ...),
// where the format allows it. A background colour and significant bits are converted to the
// new colour type; a histogram of another palette, a colour profile for other channels (grey
// for colour) and a signature over the old pixels are left out with a note; the time of the
// last change becomes now. Throws ELumoError (German) when the source cannot be read as a PNG,
// is animated, or holds a chunk that must not be copied into a changed picture and is not
// known here (the PNG rules forbid keeping it, and dropping it would lose what it holds).
TPngRebuilt RebuildPngOnSource(QByteArrayView encoded, QByteArrayView source);

} // namespace lumo
