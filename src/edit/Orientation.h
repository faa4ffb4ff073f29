#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QString>
#include <optional>

namespace lumo {

// The fixed turns and mirrors of a picture.
enum class TOrientationOp {
    RotateLeft90,  // a quarter turn counter-clockwise: (x, y) goes to (y, w - 1 - x)
    RotateRight90, // a quarter turn clockwise: (x, y) goes to (h - 1 - y, x)
    Rotate180,     // half a turn: (x, y) goes to (w - 1 - x, h - 1 - y)
    FlipHorz,      // left and right exchanged: (x, y) goes to (w - 1 - x, y)
    FlipVert,      // top and bottom exchanged: (x, y) goes to (x, h - 1 - y)
};

// The picture turned or mirrored, as a 32-bit bitmap (alpha kept). A quarter turn of a
// w x h picture gives h x w.
QImage ApplyOrientationOp(const QImage& picture, TOrientationOp op);

// The picture turned or mirrored in its own format: palette pictures keep their palette and
// indices, 16-bit pictures their samples, alpha channels their values; the colour space,
// resolution and texts go along.
QImage TurnKeepingFormat(const QImage& picture, TOrientationOp op);

// Where the pixel `p` of a picture of `size` goes, and a rectangle of such pixels.
QPoint TurnedPoint(const QPoint& p, const QSize& size, TOrientationOp op);
QRect TurnedRect(const QRect& r, const QSize& size, TOrientationOp op);

// The turn that shows a picture upright as the camera's orientation tag asks: 3 half a turn,
// 6 a quarter turn clockwise, 8 counter-clockwise; nothing for every other tag.
std::optional<TOrientationOp> TurnForOrientationTag(int tag);

// Whether the operation exchanges width and height.
bool SwapsSides(TOrientationOp op);

} // namespace lumo
