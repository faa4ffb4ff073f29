/*
 * Turns a picture's visible part and its caption into full-screen frames. BuildScaleSource
 * resamples the part once to the exact target size. PaintFullScreenFrame then paints the
 * background, that image and the caption block in that order, so the caption lies over the
 * picture. FromSettings keeps only the caption parts whose settings are on, and NewScreenBuffer
 * makes the black buffers frames are painted into.
 */
#include "view/FullScreenFrame.h"

#include "browse/DisplayPainting.h"
#include "settings/Setting.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace lumo {

TFullScreenCaption TFullScreenCaption::FromSettings(const QString& texts, const QString& keywords,
                                                    const QString& date, const QString& author, int size) {
    TFullScreenCaption c;
    // Each part is copied only when its setting reads true and stays empty otherwise; the size is
    // taken in every case.
    if (ReadSetting(keys::TextOnFullScreen))
        c.texts = texts;
    if (ReadSetting(keys::ExifShowKeywords))
        c.keywords = keywords;
    if (ReadSetting(keys::ShowDateFS))
        c.date = date;
    if (ReadSetting(keys::ShowAuthorFS))
        c.author = author;
    c.size = size;
    return c;
}

QImage NewScreenBuffer(const QSize& size) {
    // An empty size gives a null image rather than a buffer with no pixels.
    if (size.isEmpty())
        return {};
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    return image;
}

namespace {

// The whole pixels of `part` inside the bitmap.
QRect Covering(const QRectF& part, const QImage& bitmap) {
    // Flooring the near edges and ceiling the far ones takes in every pixel the fractional part
    // touches, e.g. 10.4 to 20.2 becomes 10 to 21; the intersection then drops whatever lies
    // outside the bitmap.
    const int left = int(std::floor(part.left()));
    const int top = int(std::floor(part.top()));
    const int right = int(std::ceil(part.right()));
    const int bottom = int(std::ceil(part.bottom()));
    return QRect(left, top, right - left, bottom - top).intersected(bitmap.rect());
}

} // namespace

QImage BuildScaleSource(const QImage& bitmap, const QSize& pictureSize, const TRectEdges& srcRect,
                        const QSize& targetSize, TScalingQuality quality) {
    if (bitmap.isNull() || pictureSize.isEmpty() || targetSize.isEmpty() || srcRect.Width() <= 0 ||
        srcRect.Height() <= 0)
        return {};
    // The part in the bitmap's own pixels.
    const double fx = double(bitmap.width()) / pictureSize.width();
    const double fy = double(bitmap.height()) / pictureSize.height();
    // The factors map picture pixels to bitmap pixels: a picture 4000 wide decoded to 1000 pixels
    // gives fx 0.25, so a part from 800 to 2400 becomes 200 to 600.
    const QRectF part(srcRect.Left * fx, srcRect.Top * fy, srcRect.Width() * fx, srcRect.Height() * fy);
    const QImage source = ToBitmap32(bitmap);
    // Reduced when the part has more pixels than the target in either direction; an enlargement
    // ignores the quality.
    const bool reduced = part.width() > targetSize.width() || part.height() > targetSize.height();
    if (reduced && quality == sq_Draft) {
        // A view of the part without copying it; Qt's smooth reduction averages blocks.
        const QRect r = Covering(part, source);
        if (!r.isEmpty()) {
            const QImage view(source.constBits() + qsizetype(r.y()) * source.bytesPerLine() + r.x() * 4,
                              r.width(), r.height(), source.bytesPerLine(), source.format());
            return view.scaled(targetSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                .convertToFormat(QImage::Format_RGB32);
        }
    }
    QImage result(targetSize, QImage::Format_RGB32);
    result.fill(Qt::black);
    QPainter p(&result);
    // Smoothing is off only for a nearest reduction; a draft reduction whose covering rectangle is
    // empty also lands here and is smoothed.
    p.setRenderHint(QPainter::SmoothPixmapTransform, !(reduced && quality == sq_Nearest));
    p.drawImage(QRectF(QPointF(0, 0), QSizeF(targetSize)), source, part);
    return result;
}

void PaintFullScreenCaption(QPainter& p, const QSize& screen, const TFullScreenCaption& caption) {
    if (!caption.Drawn())
        return;
    DrawCaptionBlock(p, QRect(QPoint(0, 0), screen), caption.texts, caption.size, caption.author,
                     caption.date, caption.keywords);
}

void PaintFullScreenFrame(QPainter& p, const TFullScreenFrame& frame) {
    p.fillRect(QRect(QPoint(0, 0), frame.screen), frame.background);
    if (!frame.scaleSource.isNull() && !frame.target.isEmpty()) {
        // A source already of the target's size is copied one to one, without resampling.
        if (frame.scaleSource.size() == frame.target.size()) {
            p.drawImage(frame.target.topLeft(), frame.scaleSource);
        } else {
            p.setRenderHint(QPainter::SmoothPixmapTransform, true);
            p.drawImage(frame.target, frame.scaleSource);
        }
    }
    PaintFullScreenCaption(p, frame.screen, frame.caption);
}

} // namespace lumo
