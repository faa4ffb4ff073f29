/*
 * Turns a QImage into a single-picture GIF in memory, and reports the colour depth of an existing
 * GIF file. EncodeGif sets aside pixels under half opacity and quantizes the rest with
 * ColorQuantizer's median cut. It then appends one entry for the transparent pixels and writes the
 * screen, an optional graphic control block, the picture and the trailer through giflib into a
 * QByteArray. GifBitsPerPixel reads a file record by record only until it meets a colour table.
 */
#include "imaging/GifWriter.h"

#include "common/Errors.h"
#include "imaging/ColorQuantizer.h"

#include <QFile>
#include <algorithm>
#include <gif_lib.h>
#include <memory>

namespace lumo {

namespace {

struct TGifReaderClose {
    void operator()(GifFileType* gif) const {
        int error = 0;
        DGifCloseFile(gif, &error);
    }
};

int WriteToBuffer(GifFileType* gif, const GifByteType* data, int length) {
    static_cast<QByteArray*>(gif->UserData)->append(reinterpret_cast<const char*>(data), length);
    return length;
}

struct TMapFree {
    void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

ELumoError EncodeError(int code) {
    return ELumoError(QStringLiteral("Das Bild kann nicht als GIF gespeichert werden (%1).")
                          .arg(QString::fromLatin1(GifErrorString(code))));
}

} // namespace

// Any failure in opening or reading yields 8, the widest table.
int GifBitsPerPixel(const QString& path) {
    int error = 0;
    std::unique_ptr<GifFileType, TGifReaderClose> gif(
        DGifOpenFileName(QFile::encodeName(path).constData(), &error));
    if (!gif)
        return 8;
    if (gif->SColorMap)
        return std::clamp(gif->SColorMap->BitsPerPixel, 1, 8);
    // Without a global table the first picture brings its own.
    GifRecordType record = UNDEFINED_RECORD_TYPE;
    // Extensions before the first picture are read and skipped sub-block by sub-block, because
    // they must be consumed before the next record can be read.
    while (DGifGetRecordType(gif.get(), &record) == GIF_OK && record != TERMINATE_RECORD_TYPE) {
        if (record == IMAGE_DESC_RECORD_TYPE) {
            if (DGifGetImageDesc(gif.get()) == GIF_OK && gif->Image.ColorMap)
                return std::clamp(gif->Image.ColorMap->BitsPerPixel, 1, 8);
            return 8;
        }
        if (record == EXTENSION_RECORD_TYPE) {
            int code = 0;
            GifByteType* block = nullptr;
            if (DGifGetExtension(gif.get(), &code, &block) != GIF_OK)
                return 8;
            while (block)
                if (DGifGetExtensionNext(gif.get(), &block) != GIF_OK)
                    return 8;
        }
    }
    return 8;
}

QByteArray EncodeGif(const QImage& picture, int bitsPerPixel) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw ELumoError(QStringLiteral("Ein leeres Bild kann nicht als GIF gespeichert werden."));
    // A GIF stores width and height in 16 bits each.
    if (picture.width() > 65535 || picture.height() > 65535)
        throw ELumoError(QStringLiteral("Das Bild ist für das GIF-Format zu groß."));
    bitsPerPixel = std::clamp(bitsPerPixel, 1, 8);
    // Pixels less than half opaque become the transparent entry, one of the table's.
    const QImage argb = picture.convertToFormat(QImage::Format_ARGB32);
    // One flag per pixel in row order, the same layout as the quantizer's index list, so it can
    // address q.indices directly later on.
    std::vector<bool> clear(size_t(argb.width()) * size_t(argb.height()), false);
    bool anyClear = false, anyOpaque = false;
    QRgb filler = qRgb(0, 0, 0);
    for (int y = 0; y < argb.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
        for (int x = 0; x < argb.width(); ++x) {
            const bool c = qAlpha(row[x]) < 128;
            clear[size_t(y) * size_t(argb.width()) + size_t(x)] = c;
            anyClear = anyClear || c;
            // The first opaque pixel in row order becomes the filler colour. If no pixel is
            // opaque, the filler stays black.
            if (!c && !anyOpaque) {
                filler = row[x];
                anyOpaque = true;
            }
        }
    }
    QImage opaque = argb.convertToFormat(QImage::Format_RGB32);
    if (anyClear) // the clear pixels take a colour that is there anyway, so they cost no entry
        for (int y = 0; y < opaque.height(); ++y) {
            auto* row = reinterpret_cast<QRgb*>(opaque.scanLine(y));
            for (int x = 0; x < opaque.width(); ++x)
                if (clear[size_t(y) * size_t(opaque.width()) + size_t(x)])
                    row[x] = filler | 0xFF000000u;
        }
    // With transparency, one entry is held back: 8 bits gives 255 colours plus the transparent
    // one, 256 in all. For 1 bit, the quantizer is still asked for 2, its minimum.
    const int opaqueColours = anyClear ? std::max(1, (1 << bitsPerPixel) - 1) : 1 << bitsPerPixel;
    TQuantized q = QuantizeMedianCut(opaque, std::max(2, opaqueColours));
    // Dropping unused colours here places the transparent entry directly after the used ones.
    OptimizeColorTable(q);
    int transparentIndex = -1;
    if (anyClear) {
        transparentIndex = int(q.palette.size());
        // The transparent entry's colour is never shown; only its index, named in the control
        // block, matters.
        q.palette.push_back(qRgb(255, 255, 255));
        for (size_t i = 0; i < clear.size(); ++i)
            if (clear[i])
                q.indices[i] = uint8_t(transparentIndex);
    }

    // Picks the smallest power of two that holds the table, never below 2 entries: 5 entries give
    // 3 bits, that is 8 entries, and the padding entries are black.
    int tableBits = 1;
    while ((1 << tableBits) < int(q.palette.size()))
        ++tableBits;
    std::vector<GifColorType> colors(size_t(1) << tableBits, GifColorType{0, 0, 0});
    for (size_t i = 0; i < q.palette.size(); ++i)
        colors[i] = GifColorType{GifByteType(qRed(q.palette[i])), GifByteType(qGreen(q.palette[i])),
                                 GifByteType(qBlue(q.palette[i]))};
    // TMapFree releases the map on every way out of the function, including throws.
    std::unique_ptr<ColorMapObject, TMapFree> map(GifMakeMapObject(int(colors.size()), colors.data()));
    if (!map)
        throw EncodeError(E_GIF_ERR_NOT_ENOUGH_MEM);

    QByteArray out;
    int error = 0;
    GifFileType* gif = EGifOpen(&out, WriteToBuffer, &error);
    if (!gif)
        throw EncodeError(error);
    // Closes the writer so it is not left open when the exception is thrown. Callers read the code
    // from gif before this lambda runs.
    const auto fail = [&](int code) {
        int ignored = 0;
        EGifCloseFile(gif, &ignored);
        return EncodeError(code);
    };
    // A graphic control extension needs GIF89a; without transparency the file is GIF87a.
    EGifSetGifVersion(gif, transparentIndex >= 0);
    // The screen has the picture's size, the table is global, and the background index is 0.
    if (EGifPutScreenDesc(gif, q.width, q.height, tableBits, 0, map.get()) != GIF_OK)
        throw fail(gif->Error);
    if (transparentIndex >= 0) {
        // Packed byte 1 sets only the transparency flag, the delay is 0, and the last byte is the
        // transparent index.
        const GifByteType control[4] = {0x01, 0, 0, GifByteType(transparentIndex)};
        if (EGifPutExtension(gif, GRAPHICS_EXT_FUNC_CODE, 4, control) != GIF_OK)
            throw fail(gif->Error);
    }
    // The picture fills the screen, is not interlaced and uses the global table.
    if (EGifPutImageDesc(gif, 0, 0, q.width, q.height, false, nullptr) != GIF_OK)
        throw fail(gif->Error);
    for (int y = 0; y < q.height; ++y)
        if (EGifPutLine(gif, q.indices.data() + size_t(y) * size_t(q.width), q.width) != GIF_OK)
            throw fail(gif->Error);
    if (EGifCloseFile(gif, &error) != GIF_OK)
        throw EncodeError(error);
    return out;
}

} // namespace lumo
