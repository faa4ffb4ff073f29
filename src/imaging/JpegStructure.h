#pragma once

#include <QByteArray>
#include <QSize>
#include <optional>

namespace lumo {

// What the marker structure of a JPEG stream tells without decoding.
struct TJpegLayout {
    QSize frameSize; // from the first SOFn header
    int components = 0;
    bool progressive = false;
    qsizetype scanStart = -1; // offset of the first SOS marker: the compressed picture data
};

// Walks the markers up to the first scan. Nothing when the data is not a JPEG stream or
// its headers are cut off.
std::optional<TJpegLayout> ReadJpegLayout(QByteArrayView data);

// The frame size of a JPEG file read from its headers; nothing on any failure.
std::optional<QSize> JpegFileFrameSize(const QString& path);

// The metadata segments of a JPEG stream before its first scan: the TIFF structure of the
// first Exif APP1 segment and the first XMP packet. Exif segments right after the first one
// that carry no TIFF header of their own continue its block and are appended to it. A
// damaged marker ends the search and keeps what was found before it.
struct TJpegMetadata {
    QByteArray exifTiff;
    QByteArray xmpPacket;
};
TJpegMetadata FindJpegMetadata(QByteArrayView jpeg);

// The head of a JPEG file up to its first scan (all of a shorter file): what metadata
// reading needs, without the compressed picture data. Nothing when it cannot be read.
std::optional<QByteArray> ReadJpegHead(const QString& path, QString* error = nullptr);

// The TIFF structure of the first Exif APP1 segment (without "Exif\0\0", continuations
// appended); empty when none.
QByteArray ExifTiffOf(QByteArrayView jpeg);

// The stream with its first Exif APP1 segment (and the segments continuing it) and its XMP
// APP1 segment replaced by the given payloads (signature included), or removed where a
// payload is empty. Missing segments are
// inserted after SOI and a JFIF APP0 (Exif first, XMP after it). Every other byte, the
// compressed data and anything after it included, stays as it was. Nothing when the
// stream's headers cannot be walked or a payload exceeds a segment.
std::optional<QByteArray> ReplaceMetadataSegments(QByteArrayView jpeg, const QByteArray& exifPayload,
                                                  const QByteArray& xmpPayload);

inline const QByteArray kIccSignature("ICC_PROFILE\0", 12);
inline const QByteArray kPhotoshopSignature("Photoshop 3.0\0", 14);
inline const QByteArray kExifSignature("Exif\0\0", 6);
inline const QByteArray kXmpSignature("http://ns.adobe.com/xap/1.0/\0", 29);

// True when both streams carry byte-identical compressed picture data (everything from
// the first SOS marker on).
bool SameCompressedData(QByteArrayView a, QByteArrayView b);

} // namespace lumo
