#pragma once

#include <QImage>
#include <array>
#include <cstdint>

namespace lumo {

// The colour channels of the histogram, in the order of its blocks; the ordinals are the
// tags of the channel buttons.
enum TColorChannel { ch_red = 0, ch_green = 1, ch_blue = 2, ch_total = 3 };

// Counts per level: red, green and blue bytes of every pixel, and their sum per level.
using TIntensityArray = std::array<std::array<uint32_t, 256>, 4>;

// The brightness distribution of a picture and the limits the contrast stretch uses.
struct THistogram {
    TIntensityArray IntensityArray{};
    // The dark limit of each channel: the first level from below at which the running count
    // exceeds the clip count; -1 when it never does (a picture without pixels).
    std::array<int, 4> FMinSignificantColorComponent{-1, -1, -1, -1};
    // The bright limit, counted from above; 300 when it never exceeds the clip count.
    std::array<int, 4> FMaxSignificantColorComponent{300, 300, 300, 300};
    // The display scale of each channel: the fourth largest count among levels 0..254 (a
    // few extreme levels must not squash the rest), 0 with fewer than four levels in use.
    std::array<int, 4> FMaxIntensity{};
};

// The number of counts a contrast slider at `position` (0..50, tenths of a per mille of
// the 3 x width x height channel values) lets the stretch clip at each end.
int ClipCount(int width, int height, int position);

// Counts the levels of every pixel of a 32-bit bitmap (blue, green, red, alpha bytes).
TIntensityArray CountIntensities(const QImage& bitmap);

// The whole histogram of a bitmap for a contrast slider position: the counts, the display
// scales and the limits. The bright end of red clips 257/256 times as many counts as the
// others.
THistogram ComputeHistogram(const QImage& bitmap, int contrastPosition);

// The scales and limits of given counts; `clip` as ClipCount gives it.
void ComputeLimits(THistogram& histogram, int clip);

} // namespace lumo
