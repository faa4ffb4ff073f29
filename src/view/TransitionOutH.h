#pragma once

#include "view/Transition.h"

namespace lumo {

// "horizontal öffnen": a vertical band of the new screen widening from the centre to both
// sides over the old one.
class TTransitionOutH : public TTransition {
public:
    TTransitionOutH() { FDuration = 500; }
    void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                         int aHeight, int aTime) const override;
};

} // namespace lumo
