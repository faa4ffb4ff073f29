/*
 * Draws the growing rectangle: the old screen is copied whole, then a centred block of the new one
 * whose half-height b and half-width f grow from 0 to half the screen over the duration.
 */
#include "view/TransitionOut.h"

#include "common/Arith.h"
#include "view/TransitionRows.h"

#include <algorithm>

namespace lumo {

using namespace transition_rows;

void TTransitionOut::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target,
                                     int aWidth, int aHeight, int aTime) const {
    if (aWidth <= 0 || aHeight <= 0)
        return;
    const int W = aWidth, H = aHeight, D2 = 2 * FDuration;
    CopyAll(source1, target, W, H);
    // Example: W = 800, H = 600, D = 500, t = 250 gives b = 150 (rows 150..450) and f = 200
    // (columns 200..599).
    const int b = MulDiv(H, aTime, D2);
    const int cy = H / 2;
    const int top = std::max(cy - b, 0);
    const int bottom = std::min(cy + b, H - 1);
    const int f = MulDiv(W, aTime, D2);
    const int left = std::max(W / 2 - f, 0);
    // left + n never passes the row's end: left > 0 only while 2f <= W - left.
    const int n = std::min(W, 2 * f);
    CopyRuns(source2, target, W, top, bottom, left, n);
}

} // namespace lumo
