#include "common/Arith.h"

#include <cmath>
#include <cstdlib>
#include <limits>

namespace lumo {

int32_t MulDiv(int32_t a, int32_t b, int32_t c) {
    if (c == 0)
        return -1;
    const int64_t product = int64_t(a) * int64_t(b);
    int64_t quotient = product / c;
    const int64_t remainder = product % c;
    // |remainder| < |c| <= 2^31, so doubling it cannot overflow.
    if (2 * std::llabs(remainder) >= std::llabs(int64_t(c)))
        quotient += ((product < 0) != (c < 0)) ? -1 : 1;
    if (quotient < std::numeric_limits<int32_t>::min() || quotient > std::numeric_limits<int32_t>::max())
        return -1;
    return int32_t(quotient);
}

int64_t Round(double x) {
    // The default floating-point environment rounds to nearest with ties to even.
    return int64_t(std::nearbyint(x));
}

} // namespace lumo
