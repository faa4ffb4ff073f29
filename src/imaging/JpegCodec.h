#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

namespace lumo {

// A decoded JPEG: 32-bit pixels (blue, green, red, alpha in memory) and, for data that
// decoded only in part (a truncated or damaged scan), a German warning.
struct TJpegDecoded {
    QImage image; // null only when the decode was cancelled
    QString warning;
    QSize fullSize;     // the picture's own size; `image` is smaller when reduced
    int scaleDenom = 1; // the DCT reduction used: 1, 2, 4 or 8
};

// How a JPEG is decoded: reduced by a fixed DCT factor, or, with a non-empty `fitInto`, by
// the largest factor whose picture still fills that box when fitted into it (see
// `JpegScaleDenomForFit`). A set `cancel` stops the decode between rows; the result then has
// a null image.
struct TJpegDecodeOptions {
    int scaleDenom = 1;
    QSize fitInto;
    const std::atomic<bool>* cancel = nullptr;
};

// Decodes at full size or reduced by DCT scaling: `scaleDenom` 1, 2, 4 or 8. Grey, RGB,
// CMYK and YCCK pictures are handled. Throws ELumoError (German) when nothing usable can
// be decoded.
TJpegDecoded DecodeJpeg(QByteArrayView data, const TJpegDecodeOptions& options);
TJpegDecoded DecodeJpegFile(const QString& path, const TJpegDecodeOptions& options);
inline TJpegDecoded DecodeJpeg(QByteArrayView data, int scaleDenom = 1) {
    return DecodeJpeg(data, TJpegDecodeOptions{scaleDenom, {}, nullptr});
}
inline TJpegDecoded DecodeJpegFile(const QString& path, int scaleDenom = 1) {
    return DecodeJpegFile(path, TJpegDecodeOptions{scaleDenom, {}, nullptr});
}

// The largest DCT reduction (8, 4, 2 or 1) that still gives at least `wanted` in both
// directions.
int JpegScaleDenomFor(const QSize& full, const QSize& wanted);

// The size a picture is drawn at when fitted into a box keeping its proportions (enlarged
// too): as wide as the box, or as high when that would be too high (rounded divisions).
QSize FittedSize(const QSize& picture, const QSize& box);

// The largest DCT reduction whose picture is not smaller than the picture fitted into `box`,
// so a fitted view never enlarges a reduced decode. 1 for an empty box or picture.
int JpegScaleDenomForFit(const QSize& full, const QSize& box);

// Encodes a baseline JPEG at `quality` 1..100; any other quality is an error (ELumoError).
// Alpha is dropped; a Format_Grayscale8 picture gives a one-component (grey) stream. A valid
// `dotsPerInch` goes into the JFIF header (a scan's resolution); otherwise it says none.
QByteArray EncodeJpeg(const QImage& image, int quality, QSize dotsPerInch = {});

} // namespace lumo
