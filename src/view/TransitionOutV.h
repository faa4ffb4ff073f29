#pragma once

#include "view/Transition.h"

namespace lumo {

// "verikal öffnen": a horizontal band of the new screen growing from the centre upwards and
// downwards over the old one.
class TTransitionOutV : public TTransition {
public:
    TTransitionOutV() { FDuration = 500; }
    void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                         int aHeight, int aTime) const override;
};

} // namespace lumo
