/*
 * Draws the growing band: the old screen is copied whole, then the new screen's full rows cy - b
 * .. cy + b, clamped to the frame.
 */
#include "view/TransitionOutV.h"

#include "common/Arith.h"
#include "view/TransitionRows.h"

#include <algorithm>

namespace lumo {

using namespace transition_rows;

void TTransitionOutV::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target,
                                      int aWidth, int aHeight, int aTime) const {
    if (aWidth <= 0 || aHeight <= 0)
        return;
    const int H = aHeight;
    CopyAll(source1, target, aWidth, H);
    const int b = MulDiv(H, aTime, 2 * FDuration);
    // Without this return, the first frame would already show the middle row new.
    if (b == 0)
        return;
    const int cy = H / 2;
    CopyRows(source2, target, aWidth, std::max(cy - b, 0), std::min(cy + b, H - 1));
}

} // namespace lumo
