/*
 * Tonal adjustments on 32-bit bitmaps with blue, green and red bytes under a fourth byte. Each
 * operation builds lookup tables once, already shifted into their byte positions, so the work per
 * pixel is masking, lookups and an OR. StretchContrast and ConvertToMonochrome change the bitmap
 * in place through MapPixels, which keeps the fourth byte. ApplyGradation returns a new RGB32
 * bitmap instead.
 */
#include "edit/ToneAdjustments.h"

#include "common/Arith.h"
#include "common/Errors.h"

#include <algorithm>

namespace lumo {

namespace {

bool Is32Bit(const QImage& image) {
    return image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32;
}

// A bitmap shared with another (the unedited copy, say) is written into new pixels in the
// same pass as it is read, rather than copied first and then changed.
template <class TPixelMap> void MapPixels(QImage& bitmap, TPixelMap map) {
    // A shared bitmap would detach and copy on its first write. Instead, the old data stays in
    // `source` and a fresh bitmap of the same size and format is filled from it, while other
    // holders keep the old pixels.
    QImage source;
    const bool shared = !bitmap.isDetached();
    if (shared) {
        source = bitmap;
        bitmap = QImage(source.size(), source.format());
    }
    const int width = bitmap.width();
    for (int y = 0; y < bitmap.height(); ++y) {
        auto* out = reinterpret_cast<uint32_t*>(bitmap.scanLine(y));
        const auto* in = shared ? reinterpret_cast<const uint32_t*>(source.constScanLine(y)) : out;
        for (int x = 0; x < width; ++x)
            out[x] = map(in[x]);
    }
}

// Per pixel: the colour bytes through three tables already shifted into place.
void MapChannels(QImage& bitmap, const std::array<uint32_t, 256>& red, const std::array<uint32_t, 256>& green,
                 const std::array<uint32_t, 256>& blue) {
    MapPixels(bitmap, [&](uint32_t p) {
        return (p & 0xFF000000u) | red[(p >> 16) & 0xFF] | green[(p >> 8) & 0xFF] | blue[p & 0xFF];
    });
}

} // namespace

// RGB32 and ARGB32 come back as they are; any other format becomes RGB32, which is opaque.
QImage AdjustableBitmap(const QImage& picture) {
    return Is32Bit(picture) ? picture : picture.convertToFormat(QImage::Format_RGB32);
}

TStretchLimits StretchLimits(const THistogram& h, TColorChannel front) {
    TStretchLimits limits;
    for (int c = ch_red; c <= ch_blue; ++c) {
        const int from = front == ch_total ? int(ch_total) : c;
        limits.lo[c] = h.FMinSignificantColorComponent[from];
        limits.hi[c] = h.FMaxSignificantColorComponent[from];
    }
    return limits;
}

int StretchFactor(int lo, int hi) {
    return 32640 / std::max(hi - lo, 1);
}

// With lo 64 and hi 191 (factor 257), 64 maps to 0, 128 to 128 and 191 to 254, while 192 and above
// are capped at 255.
std::array<uint8_t, 256> StretchTable(int lo, int hi) {
    const int64_t f = StretchFactor(lo, hi);
    std::array<uint8_t, 256> table{};
    for (int v = 0; v < 256; ++v)
        table[v] = uint8_t(std::min<int64_t>(std::max(v - lo, 0) * f / 128, 255));
    return table;
}

void StretchContrast(QImage& bitmap, const TStretchLimits& limits) {
    if (bitmap.width() <= 0 || bitmap.height() <= 0)
        throw ELumoError(QStringLiteral("Das Bild enthält keine Bildpunkte; der Kontrast kann nicht "
                                        "optimiert werden."));
    if (!Is32Bit(bitmap))
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    std::array<uint32_t, 256> shifted[3];
    for (int c = ch_red; c <= ch_blue; ++c) {
        const auto table = StretchTable(limits.lo[c], limits.hi[c]);
        // With the channels counted 0, 1 and 2, the shifts are 16, 8 and 0.
        const int shift = 16 - 8 * c; // red, green, blue bytes
        for (int v = 0; v < 256; ++v)
            shifted[c][v] = uint32_t(table[v]) << shift;
    }
    MapChannels(bitmap, shifted[ch_red], shifted[ch_green], shifted[ch_blue]);
}

// Each channel is g × factor / (22 × redBright), capped at 255. For example, at tone 1 with
// redBright 255 the divisor is 5610, so g 255 gives red 255, green about 243 and blue about 232.
std::array<uint32_t, 256> ToneTable(int tone, int redBright) {
    // Red, green and blue factors of the positions 1..4, 22 x 255 at the most.
    static constexpr int kFactors[kMaxTone][3] = {
        {5610, 5355, 5100}, {5865, 5355, 4845}, {5865, 5100, 3825}, {5865, 4845, 3315}};
    tone = std::clamp(tone, 0, kMaxTone);
    const int d = 22 * std::max(redBright, 1);
    std::array<uint32_t, 256> table{};
    for (int g = 0; g < 256; ++g) {
        if (tone == 0) {
            table[g] = uint32_t(g) << 16 | uint32_t(g) << 8 | uint32_t(g);
            continue;
        }
        const int* k = kFactors[tone - 1];
        const auto level = [&](int factor) {
            return uint32_t(std::min(MulDiv(g, factor, d), 255));
        };
        table[g] = level(k[0]) << 16 | level(k[1]) << 8 | level(k[2]);
    }
    return table;
}

void ConvertToMonochrome(QImage& bitmap, int tone, int redBright) {
    if (!Is32Bit(bitmap))
        bitmap = bitmap.convertToFormat(QImage::Format_RGB32);
    // Indexed by R + G + B, so the division by 3 is looked up too.
    const auto levels = ToneTable(tone, redBright);
    // There are 766 entries, one for each sum 0..765. For example, the pixel (10, 20, 31) has sum
    // 61 and gets level 20.
    std::array<uint32_t, 766> bySum{};
    for (int s = 0; s < 766; ++s)
        bySum[s] = levels[s / 3];
    MapPixels(bitmap, [&](uint32_t p) {
        return (p & 0xFF000000u) | bySum[((p >> 16) & 0xFF) + ((p >> 8) & 0xFF) + (p & 0xFF)];
    });
}

// All three colour bytes use the same table, each clamped to 0..255. `source` stays unchanged.
QImage ApplyGradation(const QImage& source, const std::array<int, 256>& table) {
    const QImage from = AdjustableBitmap(source);
    // Opaque: the cleared fourth byte is not a transparency.
    QImage result(from.size(), QImage::Format_RGB32);
    std::array<uint32_t, 256> shifted[3];
    for (int c = ch_red; c <= ch_blue; ++c)
        for (int v = 0; v < 256; ++v)
            shifted[c][v] = uint32_t(std::clamp(table[v], 0, 255)) << (16 - 8 * c);
    const int width = from.width();
    for (int y = 0; y < from.height(); ++y) {
        const auto* in = reinterpret_cast<const uint32_t*>(from.constScanLine(y));
        auto* out = reinterpret_cast<uint32_t*>(result.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const uint32_t p = in[x];
            out[x] = shifted[ch_red][(p >> 16) & 0xFF] | shifted[ch_green][(p >> 8) & 0xFF] |
                     shifted[ch_blue][p & 0xFF];
        }
    }
    return result;
}

} // namespace lumo
