#pragma once

#include <cstdint>

namespace lumo {

// a * b / c with a 64-bit intermediate product, rounded to the nearest integer with
// halves away from zero. c == 0 or a result outside the signed 32-bit range gives -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Nearest integer with halves to even (2.5 -> 2, 3.5 -> 4).
int64_t Round(double x);

} // namespace lumo
