#include "edit/EditSource.h"

#include "common/Errors.h"
#include "common/PictureFormat.h"
#include "common/WholeFile.h"
#include "edit/FreeRotation.h"

#include <QBuffer>
#include <QImageReader>

namespace lumo {

namespace {

// The alpha channel of a PNG, GIF or BMP file's first picture; null when it is opaque.
QImage AlphaOf(const QString& path, const QByteArray& content) {
    const TPictureFormat type = GetPictType(path);
    if (type != pf_png && type != pf_gif && type != pf_bmp)
        return {};
    QBuffer buffer;
    buffer.setData(content);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    const QImage picture = reader.read();
    if (picture.isNull() || !picture.hasAlphaChannel())
        return {};
    const QImage alpha = picture.convertToFormat(QImage::Format_Alpha8);
    // A channel that is opaque everywhere says nothing.
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* row = alpha.constScanLine(y);
        for (int x = 0; x < alpha.width(); ++x)
            if (row[x] != 255)
                return alpha;
    }
    return {};
}

// An alpha channel as a grey picture and back, so that the picture operations turn it alike.
QImage AsGrey(const QImage& alpha) {
    QImage grey(alpha.size(), QImage::Format_RGB32);
    for (int y = 0; y < alpha.height(); ++y) {
        const uchar* in = alpha.constScanLine(y);
        auto* out = reinterpret_cast<QRgb*>(grey.scanLine(y));
        for (int x = 0; x < alpha.width(); ++x)
            out[x] = qRgb(in[x], in[x], in[x]);
    }
    return grey;
}

QImage FromGrey(const QImage& grey) {
    QImage alpha(grey.size(), QImage::Format_Alpha8);
    const QImage rgb = grey.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        uchar* out = alpha.scanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            out[x] = uchar(qGreen(in[x]));
    }
    return alpha;
}

} // namespace

void TEditSource::PictureShown(const QString& path, const QColor& background) {
    FBackground = background;
    if (path == FPath)
        return;
    FPath = path;
    Forget();
}

void TEditSource::EditBegins(const TFileIdentity& pixelsFrom) {
    if (FIdentity.Exists() || FPath.isEmpty() || !pixelsFrom.Exists())
        return;
    FIdentity = pixelsFrom;
    if (TFileIdentity::Of(FPath) != FIdentity)
        return; // changed since the pixels were read: the store finds out and asks
    try {
        QByteArray content = ReadWholeFile(FPath);
        if (TFileIdentity::Of(FPath) != FIdentity)
            return;
        FAlpha = AlphaOf(FPath, content);
        FContent = std::move(content);
    } catch (const ELumoError&) {
        // Unreadable now: the store reads again and reports it.
    }
}

void TEditSource::Turned(TOrientationOp op) {
    FTurned = true;
    if (!FAlpha.isNull())
        FAlpha = TurnKeepingFormat(FAlpha, op);
}

void TEditSource::RotatedBy(double degrees) {
    // The corners the rotation adds are black, that is: transparent.
    if (!FAlpha.isNull())
        FAlpha = FromGrey(RotateByAngle(AsGrey(FAlpha), degrees));
}

void TEditSource::Cropped(const QRect& part) {
    if (!FAlpha.isNull())
        FAlpha = FAlpha.copy(part);
}

void TEditSource::Forget() {
    FIdentity = {};
    FTurned = false;
    FContent.clear();
    FAlpha = QImage();
}

TPixelOrigin TEditSource::Origin() const {
    TPixelOrigin origin;
    if (FIdentity.Exists())
        origin.identity = FIdentity;
    origin.alpha = FAlpha;
    origin.composedOver = FBackground;
    origin.content = FContent;
    origin.turned = FTurned;
    return origin;
}

} // namespace lumo
