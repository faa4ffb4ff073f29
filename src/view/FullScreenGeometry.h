#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>

namespace lumo {

// A rectangle by its four edges. Whether the right and bottom edges belong to it is said
// wherever one is kept.
struct TRectEdges {
    int Left = 0;
    int Top = 0;
    int Right = 0;
    int Bottom = 0;

    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    // As a Qt rectangle, right and bottom taken as exclusive.
    QRect ToQRect() const { return QRect(Left, Top, Width(), Height()); }
    bool operator==(const TRectEdges&) const = default;
};

// Where a picture lands on the full screen and which part of it is visible: the fit, the
// zoom in per mille (screen pixels per 1000 picture pixels), the visible part and its place
// on the screen, and the moves of the mouse and the slow automatic moves. Lengths pass
// between screen and picture with the rounding multiply-divide (nearest, halves away from
// zero); "div" truncates towards zero.
//
// Without a window: the full-screen view feeds it the picture and screen sizes and the
// mouse, and draws what it says.
class TFullScreenGeometry {
public:
    // The fit rule: the largest rectangle of the picture's proportions centred in
    // `screenRect` (right and bottom of the result inclusive). A picture exactly as wide for
    // its height as the screen is fitted by its height. The two screen bands beside the
    // fitted picture go to `unusedRect1` (left or top) and `unusedRect2` (right or bottom).
    static TRectEdges MaxRect(int w, int h, const TRectEdges& screenRect, TRectEdges* unusedRect1 = nullptr,
                              TRectEdges* unusedRect2 = nullptr);

    // A new picture of `picture` size (already turned upright) on a screen of `screen` size:
    // fitted, zoomed to the fit, centred on the picture's middle.
    void NewPicture(const QSize& picture, const QSize& screen);
    // The visible part around `SpotPoint` at the current zoom and its place on the screen;
    // a picture smaller than the screen at this zoom stays centred on that axis.
    void CalcSrcAndTargetRect();

    int ScreenToPictureLength(int n) const;
    int PictureToScreenLength(int n) const;
    // The picture point under a screen point.
    QPoint ScreenToPicture(const QPoint& screen) const;
    // The view is centred on the picture point under the middle of the screen.
    void CenterSpot();
    // Moves the visible part by (dx, dy) picture pixels, never beyond the picture's edges;
    // true when it moved. The spot point stays.
    bool ShiftSrcRect(int dx, int dy);

    // -- moves
    // Left button down: the clicked picture point becomes the spot (also the centre of the
    // slow zoom).
    void LeftButtonDown(const QPoint& screen);
    // Moved with the left button held: the picture follows the mouse; true when it moved.
    bool DragShift(const QPoint& screen);
    // Moved with the left button and Shift held: up zooms in, down zooms out, within the fit
    // zoom and 3000.
    void DragZoom(const QPoint& screen);
    // Double click: twice the zoom while it is at most 2000; with Shift half of it, not below
    // the fit. The view centres on the spot.
    void DoubleClick(bool shift);
    // The wheel turned by `steps` notches (positive: away from the user) with the mouse at
    // `screen`: each notch zooms in or out as a Shift-drag of 40 pixels would, within the
    // same limits, and the picture point under the mouse stays where it is as far as the
    // picture's edges allow.
    void WheelZoom(const QPoint& screen, int steps);
    // One tick of the slow zoom: 0.1 percent in the direction in force, turning at three
    // times the fit zoom and again at the fit.
    void SlowZoomStep();
    // The shift animation needs a picture larger than the screen: at the fit zoom (or
    // below) the zoom becomes 1.5 times the fit. True when it changed.
    bool ZoomForShift();

    QSize PictureSize() const { return FPicture; }
    QSize ScreenSize() const { return FScreen; }
    bool HasPicture() const { return !FPicture.isEmpty(); }
    // The visible part in picture pixels, right and bottom exclusive.
    const TRectEdges& SrcRect() const { return FSrcRect; }
    // Where the visible part lands, in screen pixels, right and bottom exclusive.
    const TRectEdges& TargetRect() const { return FTargetRect; }
    // The fitted picture on the screen, right and bottom inclusive.
    const TRectEdges& FullPictRect() const { return FFullPictRect; }
    const TRectEdges& UnusedRect1() const { return FUnusedRect1; }
    const TRectEdges& UnusedRect2() const { return FUnusedRect2; }
    // The fit is limited by the width: bands above and below.
    bool AdjustByWidth() const { return FAdjustByWidth; }
    int MinZoom() const { return FMinZoom; }
    int Zoom() const { return FZoom; }
    // Sets the zoom as it is (the moves above keep their limits themselves).
    void SetZoom(int zoom);
    QPoint SpotPoint() const { return FSpotPoint; }
    void SetSpotPoint(const QPoint& p) { FSpotPoint = p; }
    QPoint SpotPointB() const { return FSpotPointB; }
    QPoint MovePoint() const { return FMovePoint; }
    int SlowDelta() const { return FSlowDelta; }
    void SetSlowDelta(int delta) { FSlowDelta = delta < 0 ? -1 : 1; }

private:
    QSize FPicture;
    QSize FScreen;
    TRectEdges FSrcRect;
    TRectEdges FTargetRect;
    TRectEdges FFullPictRect;
    TRectEdges FUnusedRect1;
    TRectEdges FUnusedRect2;
    bool FAdjustByWidth = false;
    int FMinZoom = 1000;
    int FZoom = 1000;
    QPoint FSpotPoint;
    QPoint FSpotPointB;
    QPoint FMovePoint;
    int FSlowDelta = 1;
};

} // namespace lumo
