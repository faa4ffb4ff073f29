#pragma once

#include <QColor>
#include <cstdint>

namespace lumo {

// A colour as stored in settings: 0x00BBGGRR, or 0xFF0000nn for system colour nn.
using TColor = int32_t;

inline constexpr TColor clBlack = 0x000000;
inline constexpr TColor clWhite = 0xFFFFFF;
inline constexpr TColor clBtnFace = TColor(0xFF00000F);

inline constexpr TColor RGBColor(int r, int g, int b) {
    return TColor((uint32_t(b & 0xFF) << 16) | (uint32_t(g & 0xFF) << 8) | uint32_t(r & 0xFF));
}

bool IsSystemColor(TColor c);

// Resolves system colours through the platform palette (15 is the button face).
QColor ToQColor(TColor c);

// The plain 0x00BBGGRR value of a colour (alpha dropped).
TColor FromQColor(const QColor& c);

} // namespace lumo
