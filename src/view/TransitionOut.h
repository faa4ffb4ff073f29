#pragma once

#include "view/Transition.h"

namespace lumo {

// "aus der Mitte": a rectangle of the new screen growing from the centre over the old one;
// nothing of it shows at the start.
class TTransitionOut : public TTransition {
public:
    TTransitionOut() { FDuration = 500; }
    void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                         int aHeight, int aTime) const override;
};

} // namespace lumo
