#include "view/TransitionSoft.h"

#include "common/Arith.h"

#include <algorithm>
#include <cstdint>

namespace lumo {

void TTransitionSoft::GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target,
                                      int aWidth, int aHeight, int aTime) const {
    if (aWidth <= 0 || aHeight <= 0)
        return;
    const uint16_t a = uint16_t(std::clamp(MulDiv(aTime, 255, FDuration), 0, 255));
    const uint16_t b = uint16_t(255 - a);
    // Byte by byte in 16 bits: the sum is at most 255 * 255, so it never needs limiting, and
    // the compiler turns the loop into packed multiplies.
    const auto* oldBytes = reinterpret_cast<const uint8_t*>(source1);
    const auto* newBytes = reinterpret_cast<const uint8_t*>(source2);
    auto* out = reinterpret_cast<uint8_t*>(target);
    const size_t count = size_t(aWidth) * size_t(aHeight) * 4;
    for (size_t i = 0; i < count; ++i)
        out[i] = uint8_t(uint16_t(newBytes[i] * a + oldBytes[i] * b) >> 8);
}

} // namespace lumo
