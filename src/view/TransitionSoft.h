#pragma once

#include "view/Transition.h"

namespace lumo {

// "weich": the cross-fade. With a = MulDiv(t, 255, D), every byte (blue, green, red and
// alpha alike) becomes (new * a + old * (255 - a)) div 256, so the closing frame is the new
// one with each byte times 255 div 256.
class TTransitionSoft : public TTransition {
public:
    TTransitionSoft() { FDuration = 700; }
    void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                         int aHeight, int aTime) const override;
};

} // namespace lumo
