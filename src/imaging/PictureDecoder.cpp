#include "imaging/PictureDecoder.h"

#include "common/Arith.h"
#include "common/ErrorHandler.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/Bitmap32.h"
#include "imaging/JpegCodec.h"
#include "imaging/Metafile.h"

#include <QFileInfo>
#include <QImageReader>
#include <QPainter>

namespace lumo {

QImage ReadQtPicture(const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(false);
    reader.setDecideFormatFromContent(true);
    // A picture whose header claims absurd sizes is refused instead of exhausting memory.
    QImageReader::setAllocationLimit(1024);
    QImage image = reader.read(); // the first frame of an animation
    if (image.isNull())
        throw ELumoError(QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden: %2")
                             .arg(NativePath(path), reader.errorString()));
    return image;
}

QSize MetafileRenderSize(QSize nominal, const QSize& screen) {
    nominal = nominal.expandedTo(QSize(1, 1));
    int w = screen.width();
    int h = MulDiv(nominal.height(), screen.width(), nominal.width());
    if (h > screen.height()) {
        h = screen.height();
        w = MulDiv(nominal.width(), screen.height(), nominal.height());
    }
    return QSize(std::max(1, w), std::max(1, h));
}

namespace {

QImage OverBackground(const QImage& picture, const QColor& background) {
    QImage out(picture.size(), QImage::Format_RGB32);
    out.fill(background);
    QPainter p(&out);
    p.drawImage(0, 0, picture);
    return out;
}

} // namespace

TDisplayDecoded DecodeForDisplay(const QString& path, const TDisplayDecodeOptions& options,
                                 const std::atomic<bool>* cancel) {
    TDisplayDecoded out;
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0) {
        out.error = QStringLiteral("Die Datei \"%1\" fehlt oder ist leer.").arg(NativePath(path));
        return out;
    }
    try {
        switch (GetPictType(path)) {
        case pf_jpg: {
            TJpegDecoded jpeg = DecodeJpegFile(path, TJpegDecodeOptions{1, options.fitInto, cancel});
            if (jpeg.image.isNull()) {
                out.cancelled = true;
                return out;
            }
            if (jpeg.image.width() == 0 || jpeg.image.height() == 0)
                throw ELumoError(QStringLiteral("Das Bild hat keine Größe."));
            out.image = std::move(jpeg.image);
            out.pictureSize = jpeg.fullSize;
            out.scaleDenom = jpeg.scaleDenom;
            return out;
        }
        case pf_bmp:
            out.image = ToBitmap32(ReadQtPicture(path));
            break;
        case pf_gif:
        case pf_png: {
            const QImage img = ReadQtPicture(path);
            if (img.width() == 0 || img.height() == 0)
                throw ELumoError(QStringLiteral("Das Bild hat keine Größe."));
            out.image = OverBackground(img, options.background);
            break;
        }
        case pf_emf: {
            const QSize nominal = MetafileNominalSize(path).value_or(QSize(1, 1));
            out.image = OverBackground(RenderMetafile(path, MetafileRenderSize(nominal, options.screen)),
                                       options.background);
            break;
        }
        default:
            out.error = QStringLiteral("Dieses Dateiformat kann nicht angezeigt werden.");
            return out;
        }
        out.pictureSize = out.image.size();
        return out;
    } catch (const std::exception&) {
        // Also what a library throws (out of memory for a huge picture, say): no picture.
        out = TDisplayDecoded();
        out.error = UnhandledErrorText(std::current_exception());
        return out;
    }
}

QImage DecodePictureForDisplay(const QString& path, const TDisplayDecodeOptions& options, QString* error) {
    TDisplayDecodeOptions full = options;
    full.fitInto = QSize();
    TDisplayDecoded decoded = DecodeForDisplay(path, full);
    if (error)
        *error = decoded.error;
    return std::move(decoded.image);
}

} // namespace lumo
