#pragma once

#include "edit/Histogram.h"

#include <QImage>
#include <array>
#include <cstdint>

namespace lumo {

// -- contrast stretch ("Kontrast optimieren")

// The dark (lo) and bright (hi) limit of red, green and blue the stretch maps to 0 and 255.
struct TStretchLimits {
    std::array<int, 3> lo{};
    std::array<int, 3> hi{};
};

// The limits in force: with `ch_total` in front the total's pair for all three colours (the
// colour balance stays), otherwise each colour its own pair (an automatic white balance).
TStretchLimits StretchLimits(const THistogram& histogram, TColorChannel front);

// 32640 (255 x 128) divided by the width of the range, at least 1 wide.
int StretchFactor(int lo, int hi);

// What each level of a channel becomes: min(max(v - lo, 0) x F div 128, 255).
std::array<uint8_t, 256> StretchTable(int lo, int hi);

// Stretches every pixel's colour bytes by the limits; the fourth byte stays. A picture
// without pixels has no limits: ELumoError, the bitmap unchanged.
void StretchContrast(QImage& bitmap, const TStretchLimits& limits);

// -- black and white, toned ("s/w")

// The highest tone slider position (0 grey, 4 the warmest sepia).
inline constexpr int kMaxTone = 4;

// The colour each grey level g = (R + G + B) div 3 becomes at tone position `tone` (0..4),
// as 0x00RRGGBB: at 0 plain grey; above it g scaled by the position's red, green and blue
// factors so that the red bright limit `redBright` reaches full red at position 1.
std::array<uint32_t, 256> ToneTable(int tone, int redBright);

// Turns the bitmap into grey or toned monochrome; the fourth byte stays.
void ConvertToMonochrome(QImage& bitmap, int tone, int redBright);

// -- gradation curve

// The bitmap with every colour byte looked up in `table` (256 entries, 0..255); the
// fourth byte becomes 0. The result is an opaque 32-bit bitmap of the same size.
QImage ApplyGradation(const QImage& source, const std::array<int, 256>& table);

// A 32-bit bitmap (blue, green, red, alpha bytes) of any picture, for the operations above.
QImage AdjustableBitmap(const QImage& picture);

} // namespace lumo
