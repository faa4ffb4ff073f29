#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>
#include <vector>

namespace lumo {

// One marker segment of a JPEG file: marker, length and payload, from its 0xFF to its end.
struct TJpegPart {
    int marker = 0;      // the byte after 0xFF: 0xE0 APP0 ... 0xFE COM, 0xDB DQT, ...
    qsizetype start = 0; // offset of the 0xFF
    qsizetype end = 0;   // offset after the payload

    qsizetype Size() const { return end - start; }
    // The payload (after marker and length).
    QByteArrayView Payload(QByteArrayView file) const { return file.sliced(start + 4, end - start - 4); }
    // The payload starts with `signature` ("Exif\0\0", "ICC_PROFILE\0", ...).
    bool Holds(QByteArrayView file, QByteArrayView signature) const {
        return end - start - 4 >= signature.size() && Payload(file).startsWith(signature);
    }
};

// A JPEG file as a store sees it: what stands around the picture data (application segments,
// comments) and where the picture itself ends, so that whatever follows it is known too.
struct TJpegFileParts {
    // The segments between SOI and the first scan, in file order, and any application or
    // comment segment that stands between later scans (rare).
    std::vector<TJpegPart> segments;
    qsizetype scanStart = -1;  // the first SOS marker
    qsizetype pictureEnd = -1; // after the EOI marker that ends the picture
    bool complete = false;     // false: the file ends inside the picture data (no EOI)
    qsizetype strayBytes = 0;  // bytes between segments that belong to none (skipped)
    QSize frameSize;           // from the first SOFn
    int components = 0;

    // The bytes after the picture (another picture, a maker's trailer); empty when none.
    QByteArrayView Trailer(QByteArrayView file) const {
        return complete ? file.sliced(pictureEnd) : QByteArrayView();
    }
};

// Walks a whole JPEG file: the segments before the picture data, the scans up to the EOI that
// ends the picture (entropy-coded data, restart markers, tables and further scans of a
// progressive picture) and what follows. Bytes between segments that are no marker, as some
// writers leave, are skipped and counted. Nothing when the data does not start with SOI or a
// segment before the first scan runs past the end.
std::optional<TJpegFileParts> ReadJpegFileParts(QByteArrayView file);

// Whether a marker belongs to the coded picture (tables, frame, restart interval, DNL) rather
// than to what is stored beside it.
bool IsCodingMarker(int marker);

} // namespace lumo
