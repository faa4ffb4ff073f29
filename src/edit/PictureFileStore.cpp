/*
 * Writes edited or turned pixels back into the PNG, GIF or BMP file they came from, carrying over
 * what the source bytes hold beside the pixels. Both public functions choose a branch by the
 * path's picture type and build the new bytes from `source`. Any ELumoError raised on the way is
 * rethrown with the file's native path in front. Only when a branch has finished are the bytes
 * passed to WritePictureFile, so a refusal leaves the file as it was.
 */
#include "edit/PictureFileStore.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/GifFile.h"
#include "imaging/GifWriter.h"
#include "imaging/PictureWriter.h"
#include "imaging/PngChunks.h"

#include <QBuffer>
#include <QImageReader>
#include <QtEndian>
#include <gif_lib.h>
#include <vector>

namespace lumo {

namespace {

// A new PNG dressed as the file `source` was; a source that is no readable PNG gives the
// picture alone, and a note says so.
QByteArray DressedPng(const QByteArray& encoded, const QByteArray& source, QStringList& notes) {
    // Only a source that parses as PNG chunks can lend its chunks; otherwise the bare encoding is
    // returned and a note is added.
    if (!ReadPngChunks(source)) {
        notes << QStringLiteral("Die PNG-Datei war beschädigt; gespeichert wurde nur das Bild.");
        return encoded;
    }
    TPngRebuilt rebuilt = RebuildPngOnSource(encoded, source);
    notes << rebuilt.notes;
    return rebuilt.png;
}

// With setAutoTransform(false) the pixels stay in file order and no orientation tag is applied, so
// a turn acts on what the file holds. A null result is raised as ELumoError carrying the reader's
// reason.
QImage DecodeOwnPixels(const QByteArray& source) {
    QBuffer buffer;
    buffer.setData(source);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer); // by the content: a name may say another type
    reader.setAutoTransform(false);
    QImage image = reader.read();
    if (image.isNull())
        throw ELumoError(
            QStringLiteral("Das Bild kann nicht gelesen werden (%1).").arg(reader.errorString()));
    return image;
}

// The resolution a BMP's information header names, in pixels per metre; empty when none.
QSize BmpResolution(const QByteArray& bmp) {
    // This needs the 14-byte file header, at least a 40-byte info header, the "BM" signature and
    // an info-header size field (at offset 14) of 40 or more. The horizontal and vertical
    // resolution are then read from offsets 38 and 42 as signed little-endian values.
    if (bmp.size() < 14 + 40 || !bmp.startsWith("BM") ||
        qFromLittleEndian<quint32>(bmp.constData() + 14) < 40)
        return {};
    return QSize(qFromLittleEndian<qint32>(bmp.constData() + 38),
                 qFromLittleEndian<qint32>(bmp.constData() + 42));
}

// The header's colour type and bit depth of a PNG; -1 when it cannot be read.
std::pair<int, int> PngKind(const QByteArray& png) {
    // The first chunk is read as the header, with the bit depth at data byte 8 and the colour type
    // at byte 9. The pair comes out as (colour type, depth), and fewer than 13 data bytes count as
    // unreadable.
    const auto chunks = ReadPngChunks(png);
    if (!chunks || chunks->front().data.size() < 13)
        return {-1, -1};
    return {static_cast<unsigned char>(chunks->front().data[9]),
            static_cast<unsigned char>(chunks->front().data[8])};
}

// The global table's bits are used, else the first picture's local table's, clamped to 1..8.
int GifTableBits(GifFileType& gif) {
    if (gif.SColorMap)
        return std::clamp(gif.SColorMap->BitsPerPixel, 1, 8);
    if (gif.ImageCount > 0 && gif.SavedImages[0].ImageDesc.ColorMap)
        return std::clamp(gif.SavedImages[0].ImageDesc.ColorMap->BitsPerPixel, 1, 8);
    return 8;
}

// Every picture of the GIF turned in place on the logical screen.
void TurnGifPictures(GifFileType& gif, TOrientationOp op) {
    // A picture reaching past the screen makes the screen larger, so that it stays on it.
    QSize screen(gif.SWidth, gif.SHeight);
    for (int i = 0; i < gif.ImageCount; ++i) {
        const GifImageDesc& d = gif.SavedImages[i].ImageDesc;
        screen = screen.expandedTo(QSize(d.Left + d.Width, d.Top + d.Height));
    }
    // Each raster goes into a scratch buffer with the turned width as its stride. For example, a
    // 3×2 frame turned right becomes 2×3, and its pixel (0, 0) lands at (1, 0).
    for (int i = 0; i < gif.ImageCount; ++i) {
        SavedImage& image = gif.SavedImages[i];
        GifImageDesc& d = image.ImageDesc;
        const QSize size(d.Width, d.Height);
        if (size.isEmpty() || !image.RasterBits)
            continue;
        std::vector<GifByteType> turned(size_t(d.Width) * size_t(d.Height));
        const QSize turnedSize = SwapsSides(op) ? size.transposed() : size;
        for (int y = 0; y < d.Height; ++y)
            for (int x = 0; x < d.Width; ++x) {
                const QPoint to = TurnedPoint(QPoint(x, y), size, op);
                turned[size_t(to.y()) * size_t(turnedSize.width()) + size_t(to.x())] =
                    image.RasterBits[size_t(y) * size_t(d.Width) + size_t(x)];
            }
        // The turned raster has the same byte count, so it fits back into the existing buffer.
        std::copy(turned.begin(), turned.end(), image.RasterBits);
        // The rectangle is turned on the screen, not on the frame, so the frames keep their places
        // relative to one another.
        const QRect place = TurnedRect(QRect(d.Left, d.Top, d.Width, d.Height), screen, op);
        d.Left = place.left();
        d.Top = place.top();
        d.Width = place.width();
        d.Height = place.height();
    }
    const QSize turnedScreen = SwapsSides(op) ? screen.transposed() : screen;
    gif.SWidth = turnedScreen.width();
    gif.SHeight = turnedScreen.height();
}

QString Named(const QString& path, const QString& message) {
    return NativePath(path) + QStringLiteral(": ") + message;
}

} // namespace

// A null alpha, or one of a different size, returns the picture unchanged. Otherwise each pixel
// gets the mask value as its straight alpha. With a valid `composedOver`, partly transparent
// pixels have the blend solved for their own colour, rounded and clamped: with back 255, a 128 and
// shown 191, (191·255 − 255·127 + 64) / 128 = 128. Pixels with alpha 0 or 255 keep their colours,
// which also avoids a division by zero.
QImage WithAlpha(const QImage& picture, const QImage& alpha, const QColor& composedOver) {
    if (alpha.isNull() || alpha.size() != picture.size())
        return picture;
    QImage out = picture.convertToFormat(QImage::Format_ARGB32);
    const QImage mask = alpha.convertToFormat(QImage::Format_Alpha8);
    const bool unblend = composedOver.isValid();
    const int back[3] = {composedOver.red(), composedOver.green(), composedOver.blue()};
    for (int y = 0; y < out.height(); ++y) {
        auto* row = reinterpret_cast<QRgb*>(out.scanLine(y));
        const uchar* a = mask.constScanLine(y);
        for (int x = 0; x < out.width(); ++x) {
            const int alphaValue = a[x];
            int c[3] = {qRed(row[x]), qGreen(row[x]), qBlue(row[x])};
            if (unblend && alphaValue > 0 && alphaValue < 255)
                for (int i = 0; i < 3; ++i) // shown = own * a + back * (1 - a)
                    c[i] = std::clamp(
                        (c[i] * 255 - back[i] * (255 - alphaValue) + alphaValue / 2) / alphaValue, 0, 255);
            row[x] = qRgba(c[0], c[1], c[2], alphaValue);
        }
    }
    return out;
}

QStringList StorePictureFile(const QString& path, const QImage& edited, const QImage& alpha,
                             const QByteArray& source) {
    const QImage picture = WithAlpha(edited, alpha);
    const bool transparent = picture.hasAlphaChannel();
    QStringList notes;
    QByteArray data;
    try {
        switch (GetPictType(path)) {
        case pf_png: {
            // Grey output is chosen only when the source header says grey (0) or grey with alpha
            // (4) and every edited pixel is still grey. An unreadable source gives -1 and so
            // colour.
            const auto [colourType, depth] = PngKind(source);
            QImage pixels;
            if (transparent)
                pixels = picture.convertToFormat(QImage::Format_ARGB32);
            else if ((colourType == 0 || colourType == 4) && picture.allGray())
                pixels = picture.convertToFormat(QImage::Format_Grayscale8);
            else
                pixels = picture.convertToFormat(QImage::Format_RGB32);
            data = DressedPng(EncodePng(pixels), source, notes);
            if (depth == 16)
                notes << QStringLiteral(
                    "Das Bild hatte 16 Bit je Farbe; bearbeitet und gespeichert wurde es mit 8 "
                    "Bit.");
            break;
        }
        case pf_gif: {
            TGifFilePtr gif = ReadGifData(source);
            // A GIF with more than one frame is refused before anything is encoded.
            if (gif->ImageCount > 1)
                throw ELumoError(
                    QStringLiteral("Das GIF-Bild ist animiert (%1 Bilder); bearbeitet wurde nur das "
                                   "erste. So gespeichert, gingen die übrigen verloren; die Datei bleibt "
                                   "unverändert.")
                        .arg(gif->ImageCount));
            data = RebuildGifOnSource(EncodeGif(picture, GifTableBits(*gif)), source);
            break;
        }
        case pf_bmp:
            // The resolution is an empty size when the source header gives none.
            data = EncodeBmp32(picture, BmpResolution(source));
            break;
        default:
            throw ELumoError(UnsupportedFormatText(ExtractFileExt(path)));
        }
    } catch (const ELumoError& e) {
        throw ELumoError(Named(path, e.Message()));
    }
    WritePictureFile(path, data);
    return notes;
}

QStringList TurnPictureFile(const QString& path, const QByteArray& source, TOrientationOp op) {
    QStringList notes;
    QByteArray data;
    try {
        switch (GetPictType(path)) {
        case pf_png: {
            const auto chunks = ReadPngChunks(source);
            // A source that does not parse as chunks is not refused here; decoding below throws if
            // it cannot be read.
            if (chunks && IsAnimatedPng(*chunks))
                throw ELumoError(
                    QStringLiteral("Ein animiertes PNG-Bild kann nicht gedreht werden; die Datei "
                                   "bleibt unverändert."));
            data = DressedPng(EncodePng(TurnKeepingFormat(DecodeOwnPixels(source), op)), source, notes);
            break;
        }
        case pf_gif: {
            TGifFilePtr gif = ReadGifData(source);
            TurnGifPictures(*gif, op);
            data = WriteGifData(*gif, source);
            break;
        }
        case pf_bmp:
            // On quarter turns the horizontal and vertical resolution are exchanged along with the
            // sides.
            data = EncodeBmp32(TurnKeepingFormat(DecodeOwnPixels(source), op), [&] {
                const QSize r = BmpResolution(source);
                return SwapsSides(op) ? r.transposed() : r;
            }());
            break;
        default:
            throw ELumoError(UnsupportedFormatText(ExtractFileExt(path)));
        }
    } catch (const ELumoError& e) {
        throw ELumoError(Named(path, e.Message()));
    }
    WritePictureFile(path, data);
    return notes;
}

} // namespace lumo
