/*
 * Builds a histogram of a 32-bit picture: per-level counts of the red, green and blue bytes plus
 * their per-level sum. For each channel it then finds a display scale and dark and bright limits,
 * beyond which at most a clip count of values lies. ComputeHistogram chains CountIntensities,
 * ClipCount and ComputeLimits.
 */
#include "edit/Histogram.h"

#include "common/Arith.h"

#include <algorithm>
#include <functional>

namespace lumo {

int ClipCount(int width, int height, int position) {
    // MulDiv's 32-bit product is 64 bits wide here, so a picture of any size counts right.
    const int64_t values = 3 * int64_t(std::max(width, 0)) * std::max(height, 0);
    // For example, 100 x 100 at position 10 gives 30000 values and a product of 300000, and
    // (300000 + 10000) / 20000 = 15.
    const int64_t product = values * position;
    const int64_t rounded = (product + 10000) / 20000; // halves away from zero
    return int(std::min<int64_t>(rounded, INT32_MAX));
}

TIntensityArray CountIntensities(const QImage& bitmap) {
    TIntensityArray counts{};
    // ARGB32 is read as it is; the alpha byte, bits 24..31, is never counted.
    const QImage source = bitmap.format() == QImage::Format_RGB32 || bitmap.format() == QImage::Format_ARGB32
                              ? bitmap
                              : bitmap.convertToFormat(QImage::Format_RGB32);
    // Two sets of counts taken turn about, so that neighbouring pixels of the same level do
    // not wait for each other's increment.
    std::array<std::array<uint32_t, 256>, 6> part{};
    const int width = source.width();
    for (int y = 0; y < source.height(); ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(source.constScanLine(y));
        int x = 0;
        // Arrays 0..2 take the even columns and 3..5 the odd ones; a final odd column goes to 0..2
        // below.
        for (; x + 1 < width; x += 2) {
            const uint32_t p = row[x], q = row[x + 1];
            ++part[0][(p >> 16) & 0xFF];
            ++part[1][(p >> 8) & 0xFF];
            ++part[2][p & 0xFF];
            ++part[3][(q >> 16) & 0xFF];
            ++part[4][(q >> 8) & 0xFF];
            ++part[5][q & 0xFF];
        }
        if (x < width) {
            const uint32_t p = row[x];
            ++part[0][(p >> 16) & 0xFF];
            ++part[1][(p >> 8) & 0xFF];
            ++part[2][p & 0xFF];
        }
    }
    auto& red = counts[ch_red];
    auto& green = counts[ch_green];
    auto& blue = counts[ch_blue];
    for (int v = 0; v < 256; ++v) {
        red[v] = part[0][v] + part[3][v];
        green[v] = part[1][v] + part[4][v];
        blue[v] = part[2][v] + part[5][v];
    }
    for (int v = 0; v < 256; ++v)
        counts[ch_total][v] = red[v] + green[v] + blue[v];
    return counts;
}

void ComputeLimits(THistogram& h, int clip) {
    for (int c = ch_red; c <= ch_total; ++c) {
        const auto& counts = h.IntensityArray[c];
        // Level 255 takes no part in the scale.
        std::array<uint32_t, 255> below255;
        std::copy(counts.begin(), counts.begin() + 255, below255.begin());
        // After a descending partial sort, element 3 is the fourth largest count.
        std::nth_element(below255.begin(), below255.begin() + 3, below255.end(), std::greater<>());
        h.FMaxIntensity[c] = int(std::min<uint32_t>(below255[3], INT32_MAX));

        h.FMinSignificantColorComponent[c] = -1;
        int64_t sum = 0;
        for (int v = 0; v < 256; ++v) {
            sum += counts[v];
            // The test is strictly greater: with clip 15 and counts 10 and 6 at levels 0 and 1,
            // the running sum reaches 16 at level 1, which becomes the dark limit.
            if (sum > clip) {
                h.FMinSignificantColorComponent[c] = v;
                break;
            }
        }
        // The bright end of red clips a little more.
        const int64_t brightClip = c == ch_red ? MulDiv(clip, 257, 256) : clip;
        h.FMaxSignificantColorComponent[c] = 300;
        sum = 0;
        for (int v = 255; v >= 0; --v) {
            sum += counts[v];
            if (sum > brightClip) {
                h.FMaxSignificantColorComponent[c] = v;
                break;
            }
        }
    }
}

THistogram ComputeHistogram(const QImage& bitmap, int contrastPosition) {
    THistogram h;
    h.IntensityArray = CountIntensities(bitmap);
    ComputeLimits(h, ClipCount(bitmap.width(), bitmap.height(), contrastPosition));
    return h;
}

} // namespace lumo
