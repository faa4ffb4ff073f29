/*
 * Holds the crop frame's geometry and turns mouse input into changes of the inner rectangle.
 * MouseDown snapshots the inner rectangle and the pointer, and picks the grabbed handle by the
 * quadrant around the move square. Each MouseMove rebuilds the rectangle from that snapshot and
 * the total pointer offset, clamps it, and stores it through setInnerRect, which raises OnChanged.
 * MouseUp and setDefaultInnerRect raise OnSelected, so each finished drag raises it once.
 */
#include "edit/Cropper.h"

#include "common/Arith.h"

#include <algorithm>
#include <cstdlib>

namespace lumo {

// Left is first pulled down to right, so dragging a left side past the right one leaves a
// zero-width rectangle instead of swapping the sides: left 70 and right 50 become 50..50.
void TCropper::setInnerRect(TCropRect r) {
    r.left = std::max(std::min(r.left, r.right), 0);
    r.right = std::min(r.right, Width());
    r.top = std::max(std::min(r.top, r.bottom), 0);
    r.bottom = std::min(r.bottom, Height());
    FInner = r;
    if (OnChanged)
        OnChanged();
}

TCropRect TCropper::EnsureValidInnerRect(TCropRect r) const {
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, Width());
    r.bottom = std::min(r.bottom, Height());
    return r;
}

void TCropper::setDefaultInnerRect() {
    const int w = Width(), h = Height();
    if (!fixedTargetWidthHeightRelation()) {
        setInnerRect({0, 0, w, h});
    } else {
        const int rx = FRelation.x(), ry = FRelation.y();
        // With a relation, a is the height matching the full width. When it fits, the frame spans
        // the full width and is centred vertically; otherwise b is the width matching the full
        // height, and the frame is centred horizontally. For example, h = 300 and a = 225 give top
        // (300 - 225) / 2 = 37 and bottom 262.
        const int a = MulDiv(w, ry, rx);
        if (h - a >= 0) {
            setInnerRect({0, (h - a) / 2, w, (h - a) / 2 + a});
        } else {
            const int b = MulDiv(h, rx, ry);
            const int left = (w - b) / 2;
            setInnerRect({left, 0, left + b, h});
        }
    }
    Selected();
}

TCropRect TCropper::DragRect() const {
    const int cx = (FInner.left + FInner.right) / 2, cy = (FInner.top + FInner.bottom) / 2;
    return {cx - 6, cy - 6, cx + 6, cy + 6};
}

QPolygon TCropper::HandlePolygon(TDragAngle corner) const {
    // Six points relative to the corner, an L outside the inner rectangle's corner.
    static const int kTopLeft[] = {-6, -6, 16, -6, 16, 0, 0, 0, 0, 16, -6, 16};
    // The table is mirrored per axis by sx and sy, so at a right or bottom corner the bracket's
    // arms still run inwards along the edges; DragAll falls to the default and yields the top-left
    // bracket.
    int sx = 1, sy = 1;
    QPoint at(FInner.left, FInner.top);
    switch (corner) {
    case DragTopRight:
        sx = -1;
        at = QPoint(FInner.right, FInner.top);
        break;
    case DragBottomRight:
        sx = sy = -1;
        at = QPoint(FInner.right, FInner.bottom);
        break;
    case DragBottomLeft:
        sy = -1;
        at = QPoint(FInner.left, FInner.bottom);
        break;
    default:
        break;
    }
    QPolygon poly;
    for (int i = 0; i < 12; i += 2)
        poly << at + QPoint(sx * kTopLeft[i], sy * kTopLeft[i + 1]);
    return poly;
}

bool TCropper::OnHandle(QPoint p) const {
    if (DragRect().contains(p))
        return true;
    for (TDragAngle c : {DragTopLeft, DragBottomLeft, DragTopRight, DragBottomRight}) {
        if (HandlePolygon(c).containsPoint(p, Qt::WindingFill))
            return true;
    }
    return false;
}

void TCropper::MouseDown(QPoint p) {
    FInnerRectAtDragStart = FInner;
    FMouseAtDragStart = p;
    FDragging = true;
    const TCropRect d = DragRect();
    if (d.contains(p)) {
        FDraggingAngle = DragAll;
        FDragHandDelta = QPoint();
        return;
    }
    // Any press outside the move square grabs the corner of its quadrant, judged against the
    // square's left and top sides, so a point straight above the square counts as top-right.
    const bool left = p.x() < d.left, above = p.y() < d.top;
    QPoint corner;
    if (left && above) {
        FDraggingAngle = DragTopLeft;
        corner = QPoint(FInner.left, FInner.top);
    } else if (left) {
        FDraggingAngle = DragBottomLeft;
        corner = QPoint(FInner.left, FInner.bottom);
    } else if (above) {
        FDraggingAngle = DragTopRight;
        corner = QPoint(FInner.right, FInner.top);
    } else {
        FDraggingAngle = DragBottomRight;
        corner = QPoint(FInner.right, FInner.bottom);
    }
    // The pointer's offset from the grabbed corner, kept so that MouseMove can put the pointer
    // back at the same spot on a corner the relation has moved.
    FDragHandDelta = p - corner;
}

std::optional<QPoint> TCropper::MouseMove(QPoint p) {
    if (!FDragging)
        return std::nullopt;
    int dx = p.x() - FMouseAtDragStart.x(), dy = p.y() - FMouseAtDragStart.y();
    TCropRect r = FInnerRectAtDragStart;
    std::optional<QPoint> pointer;
    const bool leftSide = FDraggingAngle == DragTopLeft || FDraggingAngle == DragBottomLeft;
    const bool topSide = FDraggingAngle == DragTopLeft || FDraggingAngle == DragTopRight;
    if (FDraggingAngle == DragAll) {
        // The whole frame moves by an offset clamped to keep it inside: left 10 and right 90 in a
        // width of 100 allow dx from -10 to 10.
        dx = std::min(std::max(dx, -r.left), Width() - r.right);
        dy = std::min(std::max(dy, -r.top), Height() - r.bottom);
        r.left += dx;
        r.right += dx;
        r.top += dy;
        r.bottom += dy;
    } else if (!fixedTargetWidthHeightRelation()) {
        (leftSide ? r.left : r.right) += dx;
        (topSide ? r.top : r.bottom) += dy;
    } else {
        const int rx = FRelation.x(), ry = FRelation.y();
        // With a fixed relation, the axis that moved further drives the drag. The other side of
        // the grabbed corner is derived from it, and the opposite corner stays where it was at
        // drag start.
        if (std::abs(dy) >= std::abs(dx)) {
            (topSide ? r.top : r.bottom) += dy;
            const int width = MulDiv(r.height(), rx, ry);
            if (leftSide)
                r.left = r.right - width;
            else
                r.right = r.left + width;
        } else {
            (leftSide ? r.left : r.right) += dx;
            const int height = MulDiv(r.width(), ry, rx);
            if (topSide)
                r.top = r.bottom - height;
            else
                r.bottom = r.top + height;
        }
        const QPoint corner(leftSide ? r.left : r.right, topSide ? r.top : r.bottom);
        if (corner + FDragHandDelta != p)
            pointer = corner + FDragHandDelta;
    }
    setInnerRect(EnsureValidInnerRect(r));
    return pointer;
}

void TCropper::MouseUp() {
    if (!FDragging)
        return;
    FDragging = false;
    Selected();
}

void TCropper::Selected() {
    if (OnSelected)
        OnSelected();
}

} // namespace lumo
