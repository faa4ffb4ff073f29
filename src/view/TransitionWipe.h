#pragma once

#include "view/Transition.h"

namespace lumo {

// "von oben" (direction 180) and "von unten" (direction 0): the new screen uncovered row by
// row from the top or the bottom edge; the edge row is new from the first frame on.
class TTransitionWipe : public TTransition {
public:
    static constexpr int kFromAbove = 180;
    static constexpr int kFromBelow = 0;

    explicit TTransitionWipe(int direction) : FDirection(direction) { FDuration = 500; }
    int Direction() const { return FDirection; }
    void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                         int aHeight, int aTime) const override;

private:
    int FDirection;
};

} // namespace lumo
