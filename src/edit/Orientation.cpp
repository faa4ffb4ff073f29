#include "edit/Orientation.h"

#include "imaging/Bitmap32.h"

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
            for (int x = 0; x < w; ++x)
                reinterpret_cast<QRgb*>(dst.scanLine(w - 1 - x))[y] = in[x];
            break;
        case TOrientationOp::RotateRight90:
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
        return std::nullopt;
    }
}

bool SwapsSides(TOrientationOp op) {
    return op == TOrientationOp::RotateLeft90 || op == TOrientationOp::RotateRight90;
}

} // namespace lumo
