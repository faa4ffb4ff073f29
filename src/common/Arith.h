#pragma once

#include <cstdint>

namespace lumo {

// a * b / c with a 64-bit intermediate product, rounded to the nearest integer with
// halves away from zero. c == 0 or a result outside the signed 32-bit range gives -1.
int32_t MulDiv(int32_t a, int32_t b, int32_t c);

// Nearest integer with halves to even (2.5 -> 2, 3.5 -> 4).
int64_t Round(double x);

// The value of a digit in base 10 or 16 (either letter case); -1 for anything else.
inline int DigitValue(char16_t c, int base) {
    if (c >= u'0' && c <= u'9')
        return c - u'0';
    if (base == 16 && c >= u'a' && c <= u'f')
        return c - u'a' + 10;
    if (base == 16 && c >= u'A' && c <= u'F')
        return c - u'A' + 10;
    return -1;
}

} // namespace lumo
