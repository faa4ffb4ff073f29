#pragma once

#include <QPoint>
#include <array>

namespace lumo {

// The gradation curve of the window "Gradation": five key points (x, y in 0..255), of which
// the first and the last stay put, the lookup table through them, and what the mouse does
// to them over the 261 x 261 drawing area. No window: the form forwards its mouse here.
class TGradationCurve {
public:
    static constexpr int kPointCount = 5;
    static constexpr int kMargin = 3;     // around the 255 x 255 field
    static constexpr int kAreaSize = 261; // the drawing area, square
    using TKeyPoints = std::array<QPoint, kPointCount>;
    using TTable = std::array<int, 256>;

    // What a mouse event changed.
    enum TChange {
        gc_none,  // nothing
        gc_hover, // only which point is under the mouse (redraw)
        gc_curve, // a point moved: new table, the picture follows
    };

    TGradationCurve();

    // The table through key points in ascending x: each pair of neighbours is joined by a
    // straight line (multiply-divide, rounded). A pair at the same x (a segment of no
    // width) gives its x the right point's value rather than dividing by zero.
    static TTable CurveTable(const TKeyPoints& points);

    const TKeyPoints& KeyPoints() const { return FGradKeyPoints; }
    const TTable& Table() const { return FGrad; }
    // Puts the movable points (1..3) where given, kept in 0..255 and in order as a drag
    // keeps them; the table follows.
    void SetKeyPoints(const TKeyPoints& points);
    // Back to the straight line through (0,0), (64,64), (128,128), (192,192), (255,255).
    void Reset();

    // Where a key point is drawn in the drawing area.
    static QPoint ToArea(const QPoint& keyPoint);
    // The movable point whose 7 x 7 square contains `pos` (drawing area), else -1.
    int PointAt(const QPoint& pos) const;

    int HoveredPoint() const { return FOldPointIndex; }
    int DraggedPoint() const { return FDragPointIndex; }

    // The mouse moved to `pos`; with the left button held a dragged point follows it.
    TChange MouseMove(const QPoint& pos, bool leftHeld);
    // A left press on the hovered point starts dragging it; true when a drag started.
    bool MouseDown(const QPoint& pos);
    void MouseUp();

private:
    // Moves point `index` to `to` (clamped), pushes the others that now lie on the wrong side
    // of it to its x, and recomputes the table.
    void MovePoint(int index, QPoint to);

    TKeyPoints FGradKeyPoints;
    TTable FGrad{};
    int FOldPointIndex = -1;
    int FDragPointIndex = -1;
    QPoint StartDragPoint;
};

} // namespace lumo
