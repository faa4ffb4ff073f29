#pragma once

#include "edit/Histogram.h"

#include <QSize>

class QPainter;

namespace lumo {

class TGradationCurve;

// The histogram beside the adjustment buttons, in a box of `box` pixels: grey ground, the
// two back colour channels, the front channel on top (black for the total) and the limits
// as vertical lines. Level v is the column v + 1.
void PaintHistogram(QPainter& p, const QSize& box, const THistogram& histogram, TColorChannel front);

// The level a click at column x of the histogram sets as a limit.
inline int HistogramLevelAt(int x) {
    return x - 1;
}

// The drawing area of the gradation window: grey ground, the light 255 x 255 field, the
// curve through the table in red and the key points as yellow squares (green outline for
// the fixed ends, black for the movable points, red for the one under the mouse).
void PaintGradation(QPainter& p, const TGradationCurve& curve);

} // namespace lumo
