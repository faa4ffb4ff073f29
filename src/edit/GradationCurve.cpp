/*
 * Keeps five key points, the 256-entry lookup table rebuilt from them after every change, and the
 * mouse state that moves them. A move without the button records the point under the mouse.
 * MouseDown turns that hovered point into the dragged one, later moves with the button shift it by
 * the mouse's travel, and MouseUp ends the drag.
 */
#include "edit/GradationCurve.h"

#include "common/Arith.h"

#include <algorithm>

namespace lumo {

TGradationCurve::TGradationCurve() {
    Reset();
}

void TGradationCurve::Reset() {
    FGradKeyPoints = {QPoint(0, 0), QPoint(64, 64), QPoint(128, 128), QPoint(192, 192), QPoint(255, 255)};
    FGrad = CurveTable(FGradKeyPoints);
}

TGradationCurve::TTable TGradationCurve::CurveTable(const TKeyPoints& points) {
    TTable table{};
    for (int i = 0; i + 1 < kPointCount; ++i) {
        const QPoint a = points[i], b = points[i + 1];
        if (b.x() < a.x())
            continue;
        for (int x = std::max(a.x(), 0); x <= std::min(b.x(), 255); ++x) {
            // MulDiv by a zero width would give -1, one below the left point: a segment of
            // no width ends in its right point instead.
            table[x] = b.x() == a.x() ? b.y() : a.y() + MulDiv(b.y() - a.y(), x - a.x(), b.x() - a.x());
        }
    }
    return table;
}

void TGradationCurve::SetKeyPoints(const TKeyPoints& points) {
    // Points move one at a time and each move pushes the others' x, so a later point can push an
    // earlier one already set here.
    for (int i = 1; i < kPointCount - 1; ++i)
        MovePoint(i, points[i]);
}

QPoint TGradationCurve::ToArea(const QPoint& keyPoint) {
    // Area y grows downwards: key (0, 0) is drawn at (3, 257) and key (255, 255) at (258, 2).
    return QPoint(kMargin + keyPoint.x(), kMargin + 254 - keyPoint.y());
}

int TGradationCurve::PointAt(const QPoint& pos) const {
    for (int i = 1; i < kPointCount - 1; ++i) {
        const QPoint c = ToArea(FGradKeyPoints[i]);
        if (std::abs(pos.x() - c.x()) <= 3 && std::abs(pos.y() - c.y()) <= 3)
            return i;
    }
    return -1;
}

TGradationCurve::TChange TGradationCurve::MouseMove(const QPoint& pos, bool leftHeld) {
    if (leftHeld) {
        if (FDragPointIndex < 0)
            return gc_none;
        // This is the travel since the last move, not since the press, because StartDragPoint
        // follows every move. y is subtracted because the area's y axis is flipped.
        const QPoint d = pos - StartDragPoint;
        StartDragPoint = pos;
        if (d.isNull())
            return gc_none;
        const QPoint p = FGradKeyPoints[FDragPointIndex];
        MovePoint(FDragPointIndex, QPoint(p.x() + d.x(), p.y() - d.y()));
        return gc_curve;
    }
    const int hovered = PointAt(pos);
    if (hovered == FOldPointIndex)
        return gc_none;
    FOldPointIndex = hovered;
    return gc_hover;
}

bool TGradationCurve::MouseDown(const QPoint& pos) {
    // A press counts only on a point that a previous move found under the mouse.
    if (FOldPointIndex < 0)
        return false;
    FDragPointIndex = FOldPointIndex;
    StartDragPoint = pos;
    return true;
}

void TGradationCurve::MouseUp() {
    FDragPointIndex = -1;
}

void TGradationCurve::MovePoint(int index, QPoint to) {
    if (index <= 0 || index >= kPointCount - 1)
        return;
    to = QPoint(std::clamp(to.x(), 0, 255), std::clamp(to.y(), 0, 255));
    FGradKeyPoints[index] = to;
    // Only x is pushed, which keeps the points in order; their y values may fall in any order.
    for (int i = 1; i < index; ++i)
        if (FGradKeyPoints[i].x() > to.x())
            FGradKeyPoints[i].setX(to.x());
    for (int i = index + 1; i < kPointCount - 1; ++i)
        if (FGradKeyPoints[i].x() < to.x())
            FGradKeyPoints[i].setX(to.x());
    FGrad = CurveTable(FGradKeyPoints);
}

} // namespace lumo
