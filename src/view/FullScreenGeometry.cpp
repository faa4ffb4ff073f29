/*
 * Keeps where a picture lands on the screen and which part of it shows. NewPicture must come
 * first: it fits the picture, makes the fit zoom the lower bound and puts the spot at the
 * picture's middle. Most moves then change the zoom or the spot and call CalcSrcAndTargetRect,
 * which derives the visible part and its screen place from those two alone. ShiftSrcRect instead
 * moves the visible part and leaves the spot, so CenterSpot brings the spot in line before the
 * next recomputation.
 */
#include "view/FullScreenGeometry.h"

#include "common/Arith.h"

#include <algorithm>
#include <cstdlib>

namespace lumo {

namespace {

// The most the mouse zooms in, per mille.
constexpr int kMaxMouseZoom = 3000;
// Double clicks double the zoom only up to this, so it ends at 4000 at the most.
constexpr int kMaxDoublingZoom = 2000;

} // namespace

TRectEdges TFullScreenGeometry::MaxRect(int w, int h, const TRectEdges& screenRect, TRectEdges* unusedRect1,
                                        TRectEdges* unusedRect2) {
    const int W = screenRect.Width();
    const int H = screenRect.Height();
    int c = 0;
    int d = 0;
    // The 64-bit products keep large sizes from overflowing. On a 1920 x 1080 screen a 3000 x 2000
    // picture gives 3840000 >= 3240000, so the height fills: c = 1620, Left = 150, Right = 1769.
    const bool byHeight = qint64(W) * h >= qint64(w) * H;
    if (byHeight) {
        c = MulDiv(w, H, h);
        d = H;
    } else {
        c = W;
        d = MulDiv(h, W, w);
    }
    TRectEdges r;
    r.Left = (W - c) / 2;
    r.Top = (H - d) / 2;
    r.Right = r.Left + c - 1;
    r.Bottom = r.Top + d - 1;
    TRectEdges u1, u2;
    if (byHeight) {
        u1 = {0, 0, r.Left, screenRect.Bottom};
        u2 = {r.Right, 0, screenRect.Right, screenRect.Bottom};
    } else {
        u1 = {0, 0, screenRect.Right, r.Top};
        u2 = {0, r.Bottom, screenRect.Right, screenRect.Bottom};
    }
    if (unusedRect1)
        *unusedRect1 = u1;
    if (unusedRect2)
        *unusedRect2 = u2;
    return r;
}

void TFullScreenGeometry::NewPicture(const QSize& picture, const QSize& screen) {
    FPicture = picture.isEmpty() ? QSize() : picture;
    FScreen = screen;
    FSlowDelta = 1;
    const int W = screen.width();
    const int H = screen.height();
    // Without a picture or a screen every rectangle is empty and both zooms are 1000, so the
    // length conversions still divide by a nonzero zoom.
    if (!HasPicture() || screen.isEmpty()) {
        FFullPictRect = FUnusedRect1 = FUnusedRect2 = {};
        FSrcRect = FTargetRect = {};
        FMinZoom = FZoom = 1000;
        FSpotPoint = {};
        FMovePoint = FSpotPointB = QPoint(W / 2, H / 2);
        return;
    }
    const int w = picture.width();
    const int h = picture.height();
    FFullPictRect = MaxRect(w, h, {0, 0, W, H}, &FUnusedRect1, &FUnusedRect2);
    FAdjustByWidth = qint64(W) * h < qint64(w) * H;
    // The fit zoom is screen side over picture side in per mille: 1080 * 1000 / 2000 = 540 for the
    // example above. The floor of 1 keeps a very large picture from giving a zero divisor.
    FMinZoom = std::max(1, FAdjustByWidth ? MulDiv(W, 1000, w) : MulDiv(H, 1000, h));
    FZoom = FMinZoom;
    FSpotPoint = QPoint(w / 2, h / 2);
    FMovePoint = FSpotPointB = QPoint(W / 2, H / 2);
    FSrcRect = {0, 0, w, h};
    CalcSrcAndTargetRect();
}

void TFullScreenGeometry::SetZoom(int zoom) {
    FZoom = std::max(1, zoom);
}

int TFullScreenGeometry::ScreenToPictureLength(int n) const {
    return MulDiv(n, 1000, FZoom);
}

int TFullScreenGeometry::PictureToScreenLength(int n) const {
    return MulDiv(n, FZoom, 1000);
}

void TFullScreenGeometry::CalcSrcAndTargetRect() {
    if (!HasPicture())
        return;
    const int W = FScreen.width();
    const int H = FScreen.height();
    const int w = FPicture.width();
    const int h = FPicture.height();
    // The picture pixels that fill the screen: at zoom 540, 1920 gives 3556 and 1080 gives 2000.
    const int sw = ScreenToPictureLength(W);
    const int sh = ScreenToPictureLength(H);
    const int sx = FSpotPoint.x();
    const int sy = FSpotPoint.y();
    FSrcRect = {sx - sw / 2, sy - sh / 2, sx + (sw + 1) / 2, sy + (sh + 1) / 2};
    TRectEdges t{0, 0, W, H};
    // A picture narrower than that span is shown whole and centred by half the spare screen width:
    // 3556 - 3000 = 556 spare picture pixels give Left = 300 / 2 = 150 and Right = 150 + 1620 =
    // 1770.
    if (w < sw) {
        t.Left = PictureToScreenLength(sw - w) / 2;
        t.Right = t.Left + PictureToScreenLength(w);
        FSrcRect.Left = 0;
        FSrcRect.Right = w;
    } else if (FSrcRect.Left < 0) {
        FSrcRect.Left = 0;
        FSrcRect.Right = sw;
    } else if (FSrcRect.Right > w) {
        FSrcRect.Left = w - sw;
        FSrcRect.Right = w;
    }
    if (h < sh) {
        t.Top = PictureToScreenLength(sh - h) / 2;
        t.Bottom = t.Top + PictureToScreenLength(h);
        FSrcRect.Top = 0;
        FSrcRect.Bottom = h;
    } else if (FSrcRect.Top < 0) {
        FSrcRect.Top = 0;
        FSrcRect.Bottom = sh;
    } else if (FSrcRect.Bottom > h) {
        FSrcRect.Top = h - sh;
        FSrcRect.Bottom = h;
    }
    FTargetRect = t;
}

QPoint TFullScreenGeometry::ScreenToPicture(const QPoint& screen) const {
    return QPoint(ScreenToPictureLength(screen.x() - FTargetRect.Left) + FSrcRect.Left,
                  ScreenToPictureLength(screen.y() - FTargetRect.Top) + FSrcRect.Top);
}

void TFullScreenGeometry::CenterSpot() {
    FSpotPoint = ScreenToPicture(QPoint(FScreen.width() / 2, FScreen.height() / 2));
}

bool TFullScreenGeometry::ShiftSrcRect(int dx, int dy) {
    if (dx == 0 && dy == 0)
        return false;
    const int w = FPicture.width();
    const int h = FPicture.height();
    // Each delta is cut so that the part stays inside the picture: Left 10 with dx -25 moves by
    // -10 only. The result is false when both deltas are cut to zero.
    if (FSrcRect.Left + dx < 0)
        dx = -FSrcRect.Left;
    if (FSrcRect.Top + dy < 0)
        dy = -FSrcRect.Top;
    if (FSrcRect.Right + dx > w)
        dx = w - FSrcRect.Right;
    if (FSrcRect.Bottom + dy > h)
        dy = h - FSrcRect.Bottom;
    FSrcRect.Left += dx;
    FSrcRect.Right += dx;
    FSrcRect.Top += dy;
    FSrcRect.Bottom += dy;
    return dx != 0 || dy != 0;
}

void TFullScreenGeometry::LeftButtonDown(const QPoint& screen) {
    FMovePoint = screen;
    FSpotPoint = ScreenToPicture(screen);
}

bool TFullScreenGeometry::DragShift(const QPoint& screen) {
    // The picture point moves opposite to the mouse: dragging right gives a negative dx, so the
    // part moves left and the picture follows the mouse.
    const bool moved = ShiftSrcRect(ScreenToPictureLength(FMovePoint.x() - screen.x()),
                                    ScreenToPictureLength(FMovePoint.y() - screen.y()));
    FMovePoint = screen;
    return moved;
}

void TFullScreenGeometry::DragZoom(const QPoint& screen) {
    // Only vertical travel counts, and each pixel up adds half a percent: 40 pixels up gives
    // 240/200 = 1.2 times. Moving down 200 pixels or more gives zero or less, which the fit zoom
    // catches.
    const int dy = FMovePoint.y() - screen.y();
    FMovePoint.setY(screen.y());
    // The upper limit first: a picture so small that its fit lies above it stays fitted.
    FZoom = std::max(FMinZoom, std::min(MulDiv(FZoom, dy + 200, 200), kMaxMouseZoom));
    CalcSrcAndTargetRect();
}

void TFullScreenGeometry::WheelZoom(const QPoint& screen, int steps) {
    if (!HasPicture() || steps == 0)
        return;
    const QPoint under = ScreenToPicture(screen);
    int zoom = FZoom;
    // At most ten notches count per call, and each multiplies by 1.2 or 0.8: two notches in from
    // 1000 give 1200, then 1440.
    for (int i = 0; i < std::min(std::abs(steps), 10); ++i)
        zoom = MulDiv(zoom, steps > 0 ? 240 : 160, 200);
    FZoom = std::max(FMinZoom, std::min(zoom, kMaxMouseZoom));
    // The spot that puts the point under the mouse back under it.
    const QPoint centre(FScreen.width() / 2, FScreen.height() / 2);
    FSpotPoint = under + QPoint(ScreenToPictureLength(centre.x() - screen.x()),
                                ScreenToPictureLength(centre.y() - screen.y()));
    CalcSrcAndTargetRect();
}

void TFullScreenGeometry::DoubleClick(bool shift) {
    if (shift)
        FZoom = std::max(FZoom / 2, FMinZoom);
    else if (FZoom <= kMaxDoublingZoom)
        FZoom = 2 * FZoom;
    FMovePoint = FSpotPointB;
    CalcSrcAndTargetRect();
}

void TFullScreenGeometry::SlowZoomStep() {
    if (FZoom > 3 * FMinZoom)
        FSlowDelta = -1;
    else if (FZoom <= FMinZoom)
        FSlowDelta = 1;
    int zoom = MulDiv(FZoom, 1000 + FSlowDelta, 1000);
    // Below a zoom of 500 the 0.1 percent rounds away (400 * 1001 / 1000 = 400.4 gives 400), so
    // the zoom steps by one instead and each tick still moves it.
    if (zoom == FZoom)
        zoom = FZoom + FSlowDelta;
    FZoom = std::max(1, zoom);
    CalcSrcAndTargetRect();
}

bool TFullScreenGeometry::ZoomForShift() {
    if (FMinZoom < FZoom)
        return false;
    // E.g. a fit zoom of 540 becomes 810; above the fit nothing changes and no recomputation runs.
    FZoom = MulDiv(FMinZoom, 3, 2);
    CalcSrcAndTargetRect();
    return true;
}

} // namespace lumo
