#include "catalogue/ThumbMaker.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/Bitmap32.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "imaging/Metafile.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifFile.h"

#include <QFileInfo>
#include <QFontMetrics>
#include <QPainter>

namespace lumo {

QStringList BreakPathLines(const QString& line, const std::function<bool(const QString&)>& fits) {
    QStringList out;
    QString rest = line;
    while (!rest.isEmpty()) {
        if (fits(rest)) {
            out << rest;
            break;
        }
        // Take characters off the end until the piece ends with a separator, never shorter
        // than 8 characters; a piece of at most 8 characters is written as it is.
        qsizetype cut = rest.size();
        while (cut > 8 && !IsPathSeparator(rest[cut - 1]))
            --cut;
        if (cut <= 8)
            cut = std::min<qsizetype>(rest.size(), std::max<qsizetype>(cut, 8));
        if (cut >= rest.size()) {
            out << rest;
            break;
        }
        out << rest.left(cut);
        rest = rest.mid(cut);
    }
    return out;
}

QImage TextThumbnail(const QString& firstLine, const QString& path, int size) {
    QImage img(size, size, QImage::Format_RGB32);
    img.fill(Qt::white);
    QPainter p(&img);
    QFont font = p.font();
    font.setPixelSize(std::max(8, size / 10));
    p.setFont(font);
    p.setPen(Qt::black);
    const QFontMetrics fm(font);
    const int lineHeight = fm.boundingRect(QStringLiteral("Ag")).height();
    const auto fits = [&](const QString& s) { return fm.horizontalAdvance(s) < size - 5; };
    QStringList lines = {firstLine};
    lines << BreakPathLines(NativePath(path), fits);
    int y = 0;
    for (const QString& l : lines) {
        p.drawText(2, y + fm.ascent(), l);
        y += lineHeight;
    }
    return img;
}

namespace {

QImage Fitted(const QImage& source, int size, TScalingQuality quality) {
    return ScaleImage(source, FitIntoSquare(source.size(), size), quality);
}

QImage OverWhite(const QImage& picture) {
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(Qt::white);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

QImage JpegThumb(const QString& file, int size, bool allowExifThumb) {
    try {
        if (allowExifThumb) {
            const QImage embedded = GetEmbeddedThumbnail(file);
            if (!embedded.isNull() && embedded.width() > 0)
                return Fitted(embedded, size, sq_Draft);
        }
        const auto frame = JpegFileFrameSize(file);
        const QSize target = FitIntoSquare(frame.value_or(QSize(size, size)), size);
        // DCT scaling decodes only as much as the thumbnail needs.
        const int denom = frame ? JpegScaleDenomFor(*frame, target) : 1;
        const QImage picture = DecodeJpegFile(file, denom).image;
        if (picture.isNull() || picture.width() == 0 || picture.height() == 0)
            return TextThumbnail(QStringLiteral("defektes Bild"), file, size);
        return ScaleImage(picture, FitIntoSquare(frame.value_or(picture.size()), size), sq_Draft);
    } catch (const ELumoError&) {
        return TextThumbnail(QStringLiteral("defektes Bild"), file, size);
    }
}

} // namespace

QImage MakeThumb(const QString& file, int size, bool allowExifThumb) {
    const QFileInfo info(file);
    if (!info.exists() || info.size() == 0)
        return TextThumbnail(QStringLiteral("es fehlt:"), file, size);
    switch (GetPictType(file)) {
    case pf_jpg:
        return JpegThumb(file, size, allowExifThumb);
    case pf_bmp: {
        QImage picture;
        try {
            picture = ReadQtPicture(file);
        } catch (const ELumoError&) {
            return TextThumbnail(QStringLiteral("es fehlt:"), file, size);
        }
        return Fitted(ToBitmap32(picture), size, sq_Nearest);
    }
    case pf_gif:
    case pf_png:
        return Fitted(OverWhite(ReadQtPicture(file)), size, sq_Draft);
    case pf_emf: {
        const auto nominal = MetafileNominalSize(file);
        if (!nominal)
            throw ELumoError(QStringLiteral("Die Metadatei \"%1\" kann nicht geladen werden.").arg(NativePath(file)));
        const QSize target = FitIntoSquare(*nominal, size);
        QImage out(target, QImage::Format_RGB32);
        out.fill(Qt::white);
        const QImage drawn = RenderMetafile(file, target);
        QPainter p(&out);
        p.drawImage(0, 0, drawn);
        return out;
    }
    default:
        return {};
    }
}

} // namespace lumo
