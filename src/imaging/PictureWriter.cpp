#include "imaging/PictureWriter.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/Bitmap32.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegCodec.h"

#include <QBuffer>
#include <QImageWriter>
#include <QtEndian>
#include <algorithm>

namespace lumo {

namespace {

void PutLE16(char*& p, quint16 v) {
    qToLittleEndian(v, p);
    p += 2;
}

void PutLE32(char*& p, quint32 v) {
    qToLittleEndian(v, p);
    p += 4;
}

void RequirePicture(const QImage& picture, const char* type) {
    if (picture.isNull() || picture.width() <= 0 || picture.height() <= 0)
        throw ELumoError(QStringLiteral("Ein leeres Bild kann nicht als %1 gespeichert werden.")
                             .arg(QString::fromLatin1(type)));
}

} // namespace

QString UnsupportedFormatText(const QString& extension) {
    return QStringLiteral("Das Speichern im Format ") + extension +
           QStringLiteral(" wird derzeit nicht unterstützt.");
}

QString SavedPictureName(const QString& target) {
    switch (GetPictType(target)) {
    case pf_bmp:
        return ChangeFileExt(target, QStringLiteral(".bmp"));
    case pf_png:
        return ChangeFileExt(target, QStringLiteral(".png"));
    default:
        return target;
    }
}

bool CanSavePictureType(const QString& target) {
    switch (GetPictType(target)) {
    case pf_jpg:
    case pf_bmp:
    case pf_gif:
    case pf_png:
        return true;
    default:
        return false;
    }
}

QByteArray EncodeBmp32(const QImage& picture, QSize pixelsPerMetre) {
    RequirePicture(picture, "BMP");
    QImage bits = ToBitmap32(picture);
    const bool opaque = bits.format() == QImage::Format_RGB32;
    if (!opaque)
        bits = bits.convertToFormat(QImage::Format_ARGB32); // straight, not premultiplied
    const qint64 rowBytes = qint64(bits.width()) * 4;
    const qint64 imageBytes = rowBytes * bits.height();
    // An alpha channel needs the header that names it (BITMAPV5HEADER with channel masks);
    // readers take the fourth byte of a plain 32-bit bitmap for padding.
    const int infoSize = opaque ? 40 : 124;
    const int headers = 14 + infoSize;
    if (imageBytes + headers > 0x7FFFFFFF)
        throw ELumoError(QStringLiteral("Das Bild ist für das BMP-Format zu groß."));
    QByteArray out(qsizetype(headers + imageBytes), '\0');
    char* p = out.data();
    *p++ = 'B';
    *p++ = 'M';
    PutLE32(p, quint32(out.size()));
    PutLE32(p, 0);       // reserved
    PutLE32(p, headers); // where the pixels begin
    PutLE32(p, quint32(infoSize));
    PutLE32(p, quint32(bits.width()));
    PutLE32(p, quint32(bits.height())); // positive: rows bottom to top
    PutLE16(p, 1);                      // planes
    PutLE16(p, 32);                     // bits per pixel
    PutLE32(p, opaque ? 0 : 3);         // BI_RGB, or BI_BITFIELDS with the masks below
    PutLE32(p, quint32(imageBytes));
    PutLE32(p, quint32(std::max(0, pixelsPerMetre.width())));
    PutLE32(p, quint32(std::max(0, pixelsPerMetre.height())));
    PutLE32(p, 0); // colours used
    PutLE32(p, 0); // colours important
    if (!opaque) {
        PutLE32(p, 0x00FF0000u); // red
        PutLE32(p, 0x0000FF00u); // green
        PutLE32(p, 0x000000FFu); // blue
        PutLE32(p, 0xFF000000u); // alpha
        PutLE32(p, 0x73524742u); // 'sRGB'
        p += 36 + 12;            // end points and gamma: unused with sRGB
        PutLE32(p, 4);           // LCS_GM_IMAGES
        p += 12;                 // no profile; reserved
    }
    for (int y = bits.height() - 1; y >= 0; --y) {
        const auto* line = reinterpret_cast<const QRgb*>(bits.constScanLine(y));
        for (int x = 0; x < bits.width(); ++x) {
            const QRgb c = line[x];
            *p++ = char(qBlue(c));
            *p++ = char(qGreen(c));
            *p++ = char(qRed(c));
            *p++ = char(opaque ? 255 : qAlpha(c));
        }
    }
    return out;
}

QByteArray EncodePng24(const QImage& picture) {
    return EncodePng(picture.convertToFormat(QImage::Format_RGB888));
}

QByteArray EncodePng(const QImage& picture) {
    RequirePicture(picture, "PNG");
    QByteArray out;
    QBuffer buffer(&out);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    if (!writer.write(picture))
        throw ELumoError(
            QStringLiteral("Das Bild kann nicht als PNG gespeichert werden (%1).").arg(writer.errorString()));
    return out;
}

void WritePictureFile(const QString& path, const QByteArray& data) {
    QString error;
    if (!WriteFileAtomically(path, data, &error))
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                             .arg(NativePath(path), error));
}

QString SavePictureByType(const QImage& picture, const QString& target, const TPictureSaveOptions& options) {
    const QString path = SavedPictureName(target);
    QByteArray data;
    switch (GetPictType(target)) {
    case pf_jpg:
        data = EncodeJpeg(picture, options.jpegQuality);
        break;
    case pf_bmp:
        data = EncodeBmp32(picture);
        break;
    case pf_gif:
        data = EncodeGif(picture, options.gifBitsPerPixel);
        break;
    case pf_png:
        data = EncodePng24(picture);
        break;
    default:
        throw ELumoError(UnsupportedFormatText(ExtractFileExt(target)));
    }
    WritePictureFile(path, data);
    return path;
}

} // namespace lumo
