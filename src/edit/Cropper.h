#pragma once

#include <QPoint>
#include <QPolygon>
#include <QSize>
#include <functional>
#include <optional>

namespace lumo {

// A rectangle by its four sides, right and bottom outside it, as the crop frame reckons.
struct TCropRect {
    int left = 0, top = 0, right = 0, bottom = 0;
    int width() const { return right - left; }
    int height() const { return bottom - top; }
    bool contains(QPoint p) const { return p.x() >= left && p.x() < right && p.y() >= top && p.y() < bottom; }
    bool operator==(const TCropRect&) const = default;
};

enum TDragAngle { DragTopLeft = 0, DragBottomLeft, DragTopRight, DragBottomRight, DragAll };

// The crop frame over the preview: the outer rectangle (the preview picture), the inner
// rectangle (the crop, relative to the outer one's top-left corner), the required width :
// height of the inner rectangle, and the dragging of its corners and of the whole by the
// move handle. No window: the preview widget draws it (see CropFramePainting.h) and
// forwards the mouse.
class TCropper {
public:
    // The outer rectangle, in the widget's coordinates.
    TCropRect BoundsRect() const { return FBounds; }
    void setBoundsRect(const TCropRect& r) { FBounds = r; }
    int Width() const { return FBounds.width(); }
    int Height() const { return FBounds.height(); }

    TCropRect innerRect() const { return FInner; }
    // Sets the inner rectangle: left := min(left, right), then at least 0, right at most the
    // width; top and bottom likewise.
    void setInnerRect(TCropRect r);
    // Clamps left and top to >= 0 and right and bottom to the outer width and height.
    TCropRect EnsureValidInnerRect(TCropRect r) const;

    // (0, 0) or any zero coordinate: free.
    QPoint WidthHeightRelation() const { return FRelation; }
    void setWidthHeightRelation(QPoint r) { FRelation = r; }
    bool fixedTargetWidthHeightRelation() const { return FRelation.x() != 0 && FRelation.y() != 0; }

    // The whole outer rectangle when free; otherwise the largest centred rectangle of the
    // relation. Raises OnSelected.
    void setDefaultInnerRect();

    // The move handle: a 12 x 12 square around the inner rectangle's centre (drawn as a circle).
    TCropRect DragRect() const;
    // The handles the mouse can take, relative to the outer rectangle: the four brackets
    // outside the corners (in TDragAngle order) and the centre circle's square.
    QPolygon HandlePolygon(TDragAngle corner) const;
    // Whether `p` (relative to the outer rectangle) lies on a handle.
    bool OnHandle(QPoint p) const;

    // Left button down at `p` (relative to the outer rectangle).
    void MouseDown(QPoint p);
    // Mouse moved to `p` with the left button held. Returns where the mouse pointer is to
    // be put (relative to the outer rectangle) when a corner with a fixed relation has moved
    // away from under it.
    std::optional<QPoint> MouseMove(QPoint p);
    // Left button released: raises OnSelected.
    void MouseUp();
    bool Dragging() const { return FDragging; }
    TDragAngle DraggingAngle() const { return FDraggingAngle; }

    // Raised when the user lets go of the frame and after setDefaultInnerRect.
    std::function<void()> OnSelected;
    // Raised whenever the inner rectangle changed and the frame is to be drawn again.
    std::function<void()> OnChanged;

private:
    void Selected();

    TCropRect FBounds;
    TCropRect FInner;
    QPoint FRelation;
    TDragAngle FDraggingAngle = DragAll;
    TCropRect FInnerRectAtDragStart;
    QPoint FMouseAtDragStart;
    QPoint FDragHandDelta;
    bool FDragging = false;
};

} // namespace lumo
