/*
 * Turns and mirrors pictures by the five orientation operations, and maps points and rectangles of
 * a picture to their places after the same operation. ApplyOrientationOp works on a 32-bit copy,
 * while TurnKeepingFormat keeps the picture's own pixel format, resolution, colour space and
 * texts. Both agree with TurnedPoint, whose size is the picture's before the turn.
 * TurnForOrientationTag picks the operation for an orientation tag value.
 */
#include "edit/Orientation.h"

#include "imaging/Bitmap32.h"

#include <QColorSpace>
#include <cstring>

namespace lumo {

QImage ApplyOrientationOp(const QImage& picture, TOrientationOp op) {
    if (picture.isNull())
        return picture;
    const QImage src = ToBitmap32(picture);
    const int w = src.width();
    const int h = src.height();
    QImage dst(SwapsSides(op) ? QSize(h, w) : QSize(w, h), src.format());
    for (int y = 0; y < h; ++y) {
        const auto* in = reinterpret_cast<const QRgb*>(src.constScanLine(y));
        switch (op) {
        case TOrientationOp::RotateLeft90:
            // Column x goes to row w - 1 - x: in a 4 x 3 picture the top-left pixel lands
            // bottom-left of the 3 x 4 result, a counter-clockwise turn.
            for (int x = 0; x < w; ++x)
                reinterpret_cast<QRgb*>(dst.scanLine(w - 1 - x))[y] = in[x];
            break;
        case TOrientationOp::RotateRight90:
            // Row y goes to column h - 1 - y: the top-left pixel lands top-right, a clockwise
            // turn.
            for (int x = 0; x < w; ++x)
                reinterpret_cast<QRgb*>(dst.scanLine(x))[h - 1 - y] = in[x];
            break;
        case TOrientationOp::Rotate180: {
            auto* out = reinterpret_cast<QRgb*>(dst.scanLine(h - 1 - y));
            for (int x = 0; x < w; ++x)
                out[w - 1 - x] = in[x];
            break;
        }
        case TOrientationOp::FlipHorz: {
            auto* out = reinterpret_cast<QRgb*>(dst.scanLine(y));
            for (int x = 0; x < w; ++x)
                out[w - 1 - x] = in[x];
            break;
        }
        case TOrientationOp::FlipVert:
            std::copy(in, in + w, reinterpret_cast<QRgb*>(dst.scanLine(h - 1 - y)));
            break;
        }
    }
    return dst;
}

std::optional<TOrientationOp> TurnForOrientationTag(int tag) {
    switch (tag) {
    case 3:
        return TOrientationOp::Rotate180;
    case 6:
        return TOrientationOp::RotateRight90;
    case 8:
        return TOrientationOp::RotateLeft90;
    default:
        // Any other value, 1 included, gives no operation.
        return std::nullopt;
    }
}

QPoint TurnedPoint(const QPoint& p, const QSize& size, TOrientationOp op) {
    const int w = size.width(), h = size.height();
    switch (op) {
    case TOrientationOp::RotateLeft90:
        return QPoint(p.y(), w - 1 - p.x());
    case TOrientationOp::RotateRight90:
        return QPoint(h - 1 - p.y(), p.x());
    case TOrientationOp::Rotate180:
        return QPoint(w - 1 - p.x(), h - 1 - p.y());
    case TOrientationOp::FlipHorz:
        return QPoint(w - 1 - p.x(), p.y());
    case TOrientationOp::FlipVert:
        return QPoint(p.x(), h - 1 - p.y());
    }
    return p;
}

QRect TurnedRect(const QRect& r, const QSize& size, TOrientationOp op) {
    const QPoint a = TurnedPoint(r.topLeft(), size, op);
    const QPoint b = TurnedPoint(r.bottomRight(), size, op);
    // The corners swap places under most operations, so min and max rebuild an ordered rectangle.
    // For example, (0, 0)-(1, 0) in a 4 x 3 picture turned right gives (2, 0)-(2, 1).
    return QRect(QPoint(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                 QPoint(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
}

QImage TurnKeepingFormat(const QImage& picture, TOrientationOp op) {
    if (picture.isNull())
        return picture;
    // Pictures of less than a byte per pixel are turned as one byte per pixel.
    const QImage src = picture.depth() < 8 ? picture.convertToFormat(QImage::Format_Indexed8) : picture;
    // Bytes per pixel, e.g. 3 for a 24-bit format. Bytes are copied raw, so whatever they encode
    // is kept.
    const int bytes = src.depth() / 8;
    const QSize size = src.size();
    QImage dst(SwapsSides(op) ? size.transposed() : size, src.format());
    // If the new image cannot be made, the null image is returned.
    if (dst.isNull())
        return dst;
    dst.setColorTable(src.colorTable());
    // A quarter turn swaps the horizontal and vertical resolutions along with the sides.
    dst.setDotsPerMeterX(SwapsSides(op) ? src.dotsPerMeterY() : src.dotsPerMeterX());
    dst.setDotsPerMeterY(SwapsSides(op) ? src.dotsPerMeterX() : src.dotsPerMeterY());
    dst.setColorSpace(src.colorSpace());
    for (const QString& key : src.textKeys())
        dst.setText(key, src.text(key));
    for (int y = 0; y < size.height(); ++y) {
        const uchar* in = src.constScanLine(y);
        for (int x = 0; x < size.width(); ++x) {
            const QPoint to = TurnedPoint(QPoint(x, y), size, op);
            std::memcpy(dst.scanLine(to.y()) + qsizetype(to.x()) * bytes, in + qsizetype(x) * bytes,
                        size_t(bytes));
        }
    }
    // Back to a bit per pixel: the same table, so every pixel keeps its entry.
    if (picture.depth() < 8)
        return dst.convertToFormat(picture.format(), picture.colorTable());
    return dst;
}

bool SwapsSides(TOrientationOp op) {
    return op == TOrientationOp::RotateLeft90 || op == TOrientationOp::RotateRight90;
}

} // namespace lumo
