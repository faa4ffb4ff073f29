/*
 * Tests the tone tools on small RGB32 bitmaps. ComputeHistogram counts levels per channel and
 * finds dark and bright limits after clipping a share of counts set by the slider. StretchFactor
 * and StretchTable turn two limits into a lookup table that StretchContrast applies. ToneTable and
 * ConvertToMonochrome turn pixels grey or tinted, and ApplyGradation maps every colour byte
 * through a given table. The helpers write and read raw pixels, so the fourth byte can be checked
 * directly.
 */
#include "common/Errors.h"
#include "edit/Histogram.h"
#include "edit/ToneAdjustments.h"

#include <QImage>
#include <gtest/gtest.h>
#include <vector>

using namespace lumo;

namespace {

struct TRgb {
    int r, g, b;
};

// A bitmap of one row of the given pixels, the fourth byte `alpha`.
QImage Row(const std::vector<TRgb>& pixels, int alpha = 0xFF) {
    // RGB32 stores the fourth byte as written, so the tests can see whether an operation keeps it
    // or clears it.
    QImage img(int(pixels.size()), 1, QImage::Format_RGB32);
    auto* row = reinterpret_cast<uint32_t*>(img.scanLine(0));
    for (size_t i = 0; i < pixels.size(); ++i)
        row[i] =
            uint32_t(alpha) << 24 | uint32_t(pixels[i].r) << 16 | uint32_t(pixels[i].g) << 8 | pixels[i].b;
    return img;
}

// Reads the raw 32-bit word, fourth byte included, without any colour conversion by Qt.
uint32_t Raw(const QImage& img, int x, int y = 0) {
    return reinterpret_cast<const uint32_t*>(img.constScanLine(y))[x];
}

// A width x height bitmap: the first `n` pixels (row by row) of colour `a`, the rest `b`.
QImage Split(int width, int height, int n, TRgb a, TRgb b) {
    QImage img(width, height, QImage::Format_RGB32);
    // i runs over the pixels row by row, so i / width is the row and i % width is the column.
    for (int i = 0; i < width * height; ++i) {
        const TRgb c = i < n ? a : b;
        reinterpret_cast<uint32_t*>(img.scanLine(i / width))[i % width] = qRgb(c.r, c.g, c.b);
    }
    return img;
}

} // namespace

// The cases fit 0.00015 counts per pixel and slider step, rounded to the nearest: 1000 x 1000 at
// 10 gives 1500, 100 x 100 at 1 gives 1.5 and so 2, and 3 x 1 at 1 gives 0.
TEST(Histogram, ClipCounts) {
    const struct {
        int width, height, position, clip;
    } cases[] = {
        {1000, 1000, 10, 1500}, {1000, 1000, 0, 0},    {1000, 1000, 50, 7500}, {100, 100, 1, 2}, // 1.5 up
        {3, 1, 1, 0},           {4000, 3000, 1, 1800}, {0, 0, 10, 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ClipCount(c.width, c.height, c.position), c.clip)
            << c.width << "x" << c.height << " at " << c.position;
}

// The arrays run red, green, blue, total, as the first row shows, where blue's darkest level is 0
// from the third pixel. The total adds the three channels' counts, so level 255 counts 3 from the
// white pixel. FMaxIntensity is the fourth largest count among levels 0 to 254. In the third row
// red holds 4, 3, 2, 1 and gives 1, while the total holds 30, 4, 3, 2 and gives 2.
TEST(Histogram, CountsScalesAndLimits) {
    const struct {
        const char* name;
        QImage bitmap;
        int position;
        std::vector<std::pair<int, uint32_t>> redCounts; // level, count
        std::vector<std::pair<int, uint32_t>> totalCounts;
        std::array<int, 4> dark, bright, scale;
    } cases[] = {
        {"four pixels, level 255 not in the scale",
         Row({{10, 20, 30}, {10, 20, 30}, {200, 100, 0}, {255, 255, 255}}),
         0,
         {{10, 2}, {200, 1}, {255, 1}, {0, 0}},
         {{10, 2}, {20, 2}, {30, 2}, {0, 1}, {100, 1}, {200, 1}, {255, 3}},
         {10, 20, 0, 0},
         {255, 255, 255, 255},
         {0, 0, 0, 1}},
        {"values in 50..200, slider 0",
         Row({{50, 60, 70}, {200, 190, 180}, {120, 120, 120}}),
         0,
         {{50, 1}},
         {{120, 3}},
         {50, 60, 70, 50},
         {200, 190, 180, 200},
         {0, 0, 0, 1}},
        {"the fourth largest count below 255",
         Row({{1, 9, 9},
              {1, 9, 9},
              {1, 9, 9},
              {1, 9, 9},
              {2, 9, 9},
              {2, 9, 9},
              {2, 9, 9},
              {3, 9, 9},
              {3, 9, 9},
              {4, 9, 9},
              {255, 9, 9},
              {255, 9, 9},
              {255, 9, 9},
              {255, 9, 9},
              {255, 9, 9}}),
         0,
         {{1, 4}, {2, 3}, {3, 2}, {4, 1}, {255, 5}},
         {{9, 30}, {1, 4}, {255, 5}},
         {1, 9, 9, 1},
         {255, 9, 9, 255},
         {1, 0, 0, 2}}, // counting level 255 would give 2 and 3
        {"no pixels", QImage(), 10, {{0, 0}}, {{0, 0}}, {-1, -1, -1, -1}, {300, 300, 300, 300}, {0, 0, 0, 0}},
    };
    for (const auto& c : cases) {
        const THistogram h = ComputeHistogram(c.bitmap, c.position);
        for (const auto& [level, count] : c.redCounts)
            EXPECT_EQ(h.IntensityArray[ch_red][level], count) << c.name << ": red " << level;
        for (const auto& [level, count] : c.totalCounts)
            EXPECT_EQ(h.IntensityArray[ch_total][level], count) << c.name << ": total " << level;
        EXPECT_EQ(h.FMinSignificantColorComponent, c.dark) << c.name;
        EXPECT_EQ(h.FMaxSignificantColorComponent, c.bright) << c.name;
        EXPECT_EQ(h.FMaxIntensity, c.scale) << c.name;
    }
}

// At slider 10 a 1000 x 1000 picture clips 1500 counts at each end, 1506 at the bright end
// of red: a level holding 1501 to 1506 counts is the limit in green and blue but not in red.
TEST(Histogram, TheBrightEndOfRedClipsAFewMore) {
    const struct {
        int n;
        int redBright, greenBright, dark;
    } cases[] = {
        {1500, 100, 100, 100}, // exactly t: not exceeded anywhere
        {1501, 100, 250, 100},
        {1506, 100, 250, 100},
        {1507, 250, 250, 100},
    };
    // Split puts n pixels of 250 first and the rest at 100, so level 250 holds n counts in every
    // channel and decides each bright limit.
    for (const auto& c : cases) {
        const THistogram h = ComputeHistogram(Split(1000, 1000, c.n, {250, 250, 250}, {100, 100, 100}), 10);
        EXPECT_EQ(h.FMaxSignificantColorComponent[ch_red], c.redBright) << c.n;
        EXPECT_EQ(h.FMaxSignificantColorComponent[ch_green], c.greenBright) << c.n;
        EXPECT_EQ(h.FMaxSignificantColorComponent[ch_blue], c.greenBright) << c.n;
        EXPECT_EQ(h.FMinSignificantColorComponent[ch_red], c.dark) << c.n;
    }
    // The dark end: 1501 dark counts are past t.
    const THistogram h = ComputeHistogram(Split(1000, 1000, 1501, {5, 5, 5}, {100, 100, 100}), 10);
    EXPECT_EQ(h.FMinSignificantColorComponent[ch_red], 5);
    const THistogram g = ComputeHistogram(Split(1000, 1000, 1500, {5, 5, 5}, {100, 100, 100}), 10);
    EXPECT_EQ(g.FMinSignificantColorComponent[ch_red], 100);
}

// The factor is 32640, which is 255 x 128, divided by hi - lo, with a divisor of 1 when hi is not
// above lo. So 50..200 gives 32640 div 150 = 217. The table maps v to (v - lo) x factor div 128,
// held to 0..255. At 125, 75 x 217 = 16275 div 128 = 127. At 201, 151 x 217 = 32767 gives 255.
TEST(ContrastStretch, FactorsAndTables) {
    const struct {
        int lo, hi, factor;
        std::vector<std::pair<int, int>> levels; // v, result
    } cases[] = {
        {50, 200, 217, {{0, 0}, {50, 0}, {51, 1}, {125, 127}, {200, 254}, {201, 255}, {255, 255}}},
        {0, 255, 128, {{0, 0}, {1, 1}, {128, 128}, {255, 255}}},
        {10, 10, 32640, {{9, 0}, {10, 0}, {11, 255}}},
        {200, 50, 32640, {{199, 0}, {200, 0}, {201, 255}}}, // crossed limits: one level wide
        {-1, 300, 108, {{0, 0}, {1, 1}, {254, 215}, {255, 216}}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StretchFactor(c.lo, c.hi), c.factor) << c.lo << ".." << c.hi;
        const auto table = StretchTable(c.lo, c.hi);
        for (const auto& [v, result] : c.levels)
            EXPECT_EQ(table[v], result) << c.lo << ".." << c.hi << " at " << v;
    }
}

// With ch_total, the total's limits 50..200 serve every channel, so green 60 becomes 10 x 217 div
// 128 = 16. With ch_red each channel uses its own limits, which stretch all three channels alike
// to 0, 254 or 255, and 127. The fourth byte 0x7F comes through unchanged.
TEST(ContrastStretch, TotalKeepsTheBalancePerChannelChangesIt) {
    // Red spans 50..200, green 60..120, blue 70..100.
    const QImage picture = Row({{50, 60, 70}, {200, 120, 100}, {125, 90, 85}}, 0x7F);
    const THistogram h = ComputeHistogram(picture, 0);
    const struct {
        TColorChannel front;
        std::array<uint32_t, 3> pixels;
    } cases[] = {
        // One pair 50..200 for all: F = 217.
        {ch_total,
         {0x7F000000 | 0 << 16 | 16 << 8 | 33, 0x7F000000 | 254u << 16 | 118 << 8 | 84,
          0x7F000000 | 127 << 16 | 67 << 8 | 59}},
        // Each its own: red F 217, green 32640 div 60 = 544, blue 32640 div 30 = 1088.
        {ch_red,
         {0x7F000000 | 0 << 16 | 0 << 8 | 0, 0x7F000000 | 254u << 16 | 255 << 8 | 255,
          0x7F000000 | 127 << 16 | 127 << 8 | 127}},
    };
    for (const auto& c : cases) {
        QImage bitmap = picture.copy();
        StretchContrast(bitmap, StretchLimits(h, c.front));
        for (int x = 0; x < 3; ++x)
            EXPECT_EQ(Raw(bitmap, x), c.pixels[x]) << "front " << c.front << " pixel " << x;
    }
}

// A bitmap with no pixels makes StretchContrast throw ELumoError rather than return.
TEST(ContrastStretch, APictureWithoutPixelsFails) {
    QImage empty;
    EXPECT_THROW(StretchContrast(empty, StretchLimits(ComputeHistogram(empty, 1), ch_total)), ELumoError);
}

// Tone 0 stays grey, and every tone maps grey 0 to black. The packed results carry no fourth byte.
// For a tint, the grey is scaled so the red limit reaches 255: grey 100 at limit 200 gives 127.5,
// and so red 128.
TEST(Monochrome, ToneTables) {
    const struct {
        int tone, redBright, grey;
        TRgb colour;
    } cases[] = {
        {0, 255, 100, {100, 100, 100}},
        {0, 17, 255, {255, 255, 255}},
        {1, 255, 0, {0, 0, 0}},
        {1, 255, 100, {100, 95, 91}},
        {1, 255, 255, {255, 243, 232}},
        {2, 255, 100, {105, 95, 86}},
        {2, 255, 255, {255, 243, 220}},
        {3, 255, 200, {209, 182, 136}},
        {3, 255, 255, {255, 232, 174}},
        {4, 255, 100, {105, 86, 59}},
        {4, 255, 255, {255, 220, 151}},
        // A darker picture reaches full red sooner; 127.5 rounds up.
        {1, 200, 100, {128, 122, 116}},
        {1, 200, 200, {255, 243, 232}},
        {4, 200, 255, {255, 255, 192}},
        {3, 0, 1, {255, 232, 174}}, // no red at all: scaled as if 1 were the brightest
    };
    for (const auto& c : cases) {
        const uint32_t expected =
            uint32_t(c.colour.r) << 16 | uint32_t(c.colour.g) << 8 | uint32_t(c.colour.b);
        EXPECT_EQ(ToneTable(c.tone, c.redBright)[c.grey], expected)
            << "p " << c.tone << ", red limit " << c.redBright << ", grey " << c.grey;
    }
}

// Grey is the integer mean of the three channels: (255 + 0 + 0) div 3 = 85 = 0x55. (99, 100, 101)
// has the mean 100 like (100, 100, 100), so both sepia pixels match.
TEST(Monochrome, GreyIsTheMeanAndTheFourthByteStays) {
    QImage bitmap = Row({{255, 0, 0}, {10, 20, 32}, {255, 255, 255}}, 0x40);
    ConvertToMonochrome(bitmap, 0, 255);
    EXPECT_EQ(Raw(bitmap, 0), 0x40555555u); // (255, 0, 0) gives 85
    EXPECT_EQ(Raw(bitmap, 1), 0x40141414u); // 62 div 3 = 20
    EXPECT_EQ(Raw(bitmap, 2), 0x40FFFFFFu);
    QImage sepia = Row({{100, 100, 100}, {99, 100, 101}});
    ConvertToMonochrome(sepia, 4, 255);
    EXPECT_EQ(Raw(sepia, 0), 0xFF000000u | 105 << 16 | 86 << 8 | 59);
    EXPECT_EQ(Raw(sepia, 1), Raw(sepia, 0));
}

// ApplyGradation returns a new bitmap and leaves the source as it was. (0, 100, 255) passed
// through the inverse table gives (255, 155, 0), packed as 0x00FF9B00 with the fourth byte zero,
// and the result has no alpha channel.
TEST(Gradation, EveryColourByteIsLookedUpAndTheFourthByteCleared) {
    std::array<int, 256> inverse{};
    for (int v = 0; v < 256; ++v)
        inverse[v] = 255 - v;
    const QImage source = Row({{0, 100, 255}, {7, 7, 7}}, 0x80);
    const QImage result = ApplyGradation(source, inverse);
    EXPECT_EQ(Raw(result, 0), 0x00FF9B00u);
    EXPECT_EQ(Raw(result, 1), 0x00F8F8F8u);
    EXPECT_EQ(Raw(source, 0), 0x800064FFu); // the source stays
    EXPECT_FALSE(result.hasAlphaChannel());
}
