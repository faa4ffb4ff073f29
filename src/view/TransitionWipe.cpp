/*
 * Draws both wipes by copying whole rows: first the old rows, then the new ones over them, split
 * at a row that moves with the time.
 */
#include "view/TransitionWipe.h"

#include "common/Arith.h"
#include "view/TransitionRows.h"

#include <algorithm>

namespace lumo {

using namespace transition_rows;

void TTransitionWipe::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target,
                                      int aWidth, int aHeight, int aTime) const {
    if (aWidth <= 0 || aHeight <= 0)
        return;
    const int H = aHeight;
    if (FDirection == kFromAbove) {
        const int k = MulDiv(H, aTime, FDuration);
        // At t = 0, k = 0: every row is copied old, then row 0 is copied new.
        CopyRows(source1, target, aWidth, std::max(k - 1, 0), H - 1);
        CopyRows(source2, target, aWidth, 0, std::min(k, H - 1));
    } else {
        // Example: H = 600, D = 500, t = 250 gives m = 300; the shared row m ends up new.
        const int m = std::clamp(MulDiv(H, FDuration - aTime, FDuration), 0, H - 1);
        CopyRows(source1, target, aWidth, 0, m);
        CopyRows(source2, target, aWidth, m, H - 1);
    }
}

} // namespace lumo
