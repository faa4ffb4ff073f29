#include "view/Transition.h"

#include <cstring>

namespace lumo {

void TTransition::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                                  int aHeight, int aTime) const {
    Q_UNUSED(source1);
    Q_UNUSED(aTime);
    if (aWidth <= 0 || aHeight <= 0)
        return;
    std::memcpy(target, source2, size_t(aWidth) * size_t(aHeight) * sizeof(quint32));
}

TTransi TransiFromSetting(int value) {
    return value >= 0 && value < kTransiCount ? TTransi(value) : tr_prog;
}

} // namespace lumo
