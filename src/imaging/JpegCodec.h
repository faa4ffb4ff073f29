#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace lumo {

// A decoded JPEG: 32-bit pixels (blue, green, red, alpha in memory) and, for data that
// decoded only in part (a truncated or damaged scan), a German warning.
struct TJpegDecoded {
    QImage image;
    QString warning;
};

// Decodes at full size or reduced by DCT scaling: `scaleDenom` 1, 2, 4 or 8. Grey, RGB,
// CMYK and YCCK pictures are handled. Throws ELumoError (German) when nothing usable can
// be decoded.
TJpegDecoded DecodeJpeg(QByteArrayView data, int scaleDenom = 1);
TJpegDecoded DecodeJpegFile(const QString& path, int scaleDenom = 1);

// The largest DCT reduction (8, 4, 2 or 1) that still gives at least `wanted` in both
// directions.
int JpegScaleDenomFor(const QSize& full, const QSize& wanted);

// Encodes a baseline JPEG at `quality` 1..100; any other quality is an error (ELumoError).
// Alpha is dropped.
QByteArray EncodeJpeg(const QImage& image, int quality);

} // namespace lumo
