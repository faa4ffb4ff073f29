/*
 * Draws the widening band: the old screen is copied whole, then on every row 2b columns of the new
 * screen are copied, starting at W/2 - b.
 */
#include "view/TransitionOutH.h"

#include "common/Arith.h"
#include "view/TransitionRows.h"

#include <algorithm>

namespace lumo {

using namespace transition_rows;

void TTransitionOutH::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target,
                                      int aWidth, int aHeight, int aTime) const {
    if (aWidth <= 0 || aHeight <= 0)
        return;
    const int W = aWidth;
    CopyAll(source1, target, W, aHeight);
    // Example: W = 800, D = 500, t = 250 gives b = 200, so columns 200..599 are new.
    const int b = MulDiv(W, aTime, 2 * FDuration);
    const int left = std::max(W / 2 - b, 0);
    const int n = std::min(W, 2 * b);
    CopyRuns(source2, target, W, 0, aHeight - 1, left, n);
}

} // namespace lumo
