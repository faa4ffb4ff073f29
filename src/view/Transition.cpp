/*
 * Gives the base transition its hard cut and turns stored choices into transition objects:
 * TransiFromSetting maps a stored number to a choice, and MakeTransition builds the object for it,
 * one concrete class per choice.
 */
#include "view/Transition.h"

#include "view/TransitionOut.h"
#include "view/TransitionOutH.h"
#include "view/TransitionOutV.h"
#include "view/TransitionSoft.h"
#include "view/TransitionWipe.h"

#include <cstring>

namespace lumo {

void TTransition::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                                  int aHeight, int aTime) const {
    Q_UNUSED(source1);
    Q_UNUSED(aTime);
    // A zero or negative size copies nothing.
    if (aWidth <= 0 || aHeight <= 0)
        return;
    std::memcpy(target, source2, size_t(aWidth) * size_t(aHeight) * sizeof(quint32));
}

TTransi TransiFromSetting(int value) {
    // Example: -1 or 9, which is past tr_random, both give tr_prog.
    return value >= 0 && value < kTransiCount ? TTransi(value) : tr_prog;
}

std::unique_ptr<TTransition> MakeTransition(TTransi transi) {
    switch (transi) {
    case tr_none:
        return std::make_unique<TTransition>();
    case tr_soft:
        return std::make_unique<TTransitionSoft>();
    case tr_down:
        return std::make_unique<TTransitionWipe>(TTransitionWipe::kFromAbove);
    case tr_up:
        return std::make_unique<TTransitionWipe>(TTransitionWipe::kFromBelow);
    case tr_outH:
        return std::make_unique<TTransitionOutH>();
    case tr_outV:
        return std::make_unique<TTransitionOutV>();
    case tr_out:
        return std::make_unique<TTransitionOut>();
    // No single object stands for these, so they fall through to null.
    case tr_prog:
    case tr_random:
        break;
    }
    return nullptr;
}

} // namespace lumo
