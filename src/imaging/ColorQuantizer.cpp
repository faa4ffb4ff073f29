/*
 * Reduces a picture to at most 256 colours and one table index per pixel. QuantizeMedianCut first
 * tries FewColors, which keeps every distinct colour when there are few enough. Otherwise
 * MedianCutPalette builds a histogram with 5 bits per channel and splits boxes of it until the
 * table is full. TNearestSearch then maps each pixel to a table entry, and a TColorMap caches the
 * answer per 24-bit colour so that each colour is searched once. OptimizeColorTable can afterwards
 * drop unused entries and order the rest by use.
 */
#include "imaging/ColorQuantizer.h"

#include "common/Errors.h"
#include "imaging/Bitmap32.h"

#include <algorithm>
#include <array>
#include <limits>
#include <numeric>
#include <optional>

namespace lumo {

namespace {

constexpr int kBinBits = 5; // the histogram keeps 5 bits per channel
constexpr int kBinSide = 1 << kBinBits;

// Drops the alpha byte, so colours that differ only in alpha share one key and one bin.
inline uint32_t Rgb24(QRgb c) {
    return c & 0xFFFFFFu;
}

// Keeps the top 5 bits of each channel, red highest, in the same layout as BinIndex: 0xFF8040
// gives red 31, green 16 and blue 8, so the bin is 31·1024 + 16·32 + 8 = 32264.
inline int BinOf(uint32_t c) {
    return int(((c >> (16 + 8 - kBinBits)) & (kBinSide - 1)) << (2 * kBinBits) |
               ((c >> (8 + 8 - kBinBits)) & (kBinSide - 1)) << kBinBits |
               ((c >> (8 - kBinBits)) & (kBinSide - 1)));
}

// Open-addressing map from 24-bit colours to a small value; a full map simply stops
// taking new colours (the caller then works without it).
class TColorMap {
public:
    // Capacity is the smallest power of two that is at least twice `expected`, but no less than
    // 1024 and no more than 2^22: 256 expected gives 1024, and 2^21 gives 2^22. The power of two
    // lets FMask stand in for a modulo.
    explicit TColorMap(size_t expected) {
        size_t capacity = 1024;
        while (capacity < expected * 2 && capacity < (size_t(1) << 22))
            capacity *= 2;
        FKeys.assign(capacity, 0);
        FValues.assign(capacity, 0);
        FMask = capacity - 1;
    }
    // The slot of the colour; -1 when it is absent and the map is full.
    int64_t Find(uint32_t color, bool* found) {
        const uint32_t key = color + 1; // 0 marks an empty slot
        // Multiplicative hashing with linear probing. Probing always ends, because the map refuses
        // new keys past three quarters full, so an empty slot always remains.
        size_t i = (color * 2654435761u) & FMask;
        for (;;) {
            if (FKeys[i] == key) {
                *found = true;
                return int64_t(i);
            }
            if (FKeys[i] == 0) {
                *found = false;
                // Past 75 % occupancy an absent colour gets no slot, but colours already stored
                // are still found.
                if (FUsed * 4 >= FKeys.size() * 3)
                    return -1;
                return int64_t(i);
            }
            i = (i + 1) & FMask;
        }
    }
    // `slot` must be the empty slot that Find just returned for this same colour, and nothing here
    // checks that.
    void Put(int64_t slot, uint32_t color, uint8_t value) {
        FKeys[size_t(slot)] = color + 1;
        FValues[size_t(slot)] = value;
        ++FUsed;
    }
    uint8_t Value(int64_t slot) const { return FValues[size_t(slot)]; }
    size_t Used() const { return FUsed; }

private:
    std::vector<uint32_t> FKeys;
    std::vector<uint8_t> FValues;
    size_t FMask = 0;
    size_t FUsed = 0;
};

// The distinct colours of the picture in order of appearance, or nothing when there are
// more than `limit`.
std::optional<std::vector<uint32_t>> FewColors(const QImage& rgb, int limit) {
    // Stops at the first colour beyond `limit`, so a many-coloured picture is given up early. With
    // the limits QuantizeMedianCut passes (at most 256), the map has 1024 slots and never reaches
    // its 75 % cut-off.
    std::vector<uint32_t> colors;
    TColorMap seen{size_t(limit)};
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const uint32_t c = Rgb24(line[x]);
            bool found = false;
            const int64_t slot = seen.Find(c, &found);
            if (found)
                continue;
            if (int(colors.size()) == limit || slot < 0)
                return std::nullopt;
            seen.Put(slot, c, 0);
            colors.push_back(c);
        }
    }
    return colors;
}

// Holds, per bin, the pixel count and the sums of the full 8-bit channels, so a box's mean colour
// uses the exact pixel colours rather than bin centres. There are 32768 bins.
struct THistogram {
    std::vector<uint32_t> count;
    std::vector<std::array<uint64_t, 3>> sum;
    THistogram() : count(size_t(1) << (3 * kBinBits), 0), sum(count.size(), {0, 0, 0}) {}
};

// Inclusive bin ranges per axis (0 red, 1 green, 2 blue). The default range spans the whole cube.
struct TBox {
    std::array<int, 3> lo{0, 0, 0};
    std::array<int, 3> hi{kBinSide - 1, kBinSide - 1, kBinSide - 1};
    uint64_t count = 0;

    // Ties go to the lower axis: red before green before blue.
    int LongestAxis() const {
        int axis = 0;
        for (int a = 1; a < 3; ++a)
            if (hi[a] - lo[a] > hi[axis] - lo[axis])
                axis = a;
        return axis;
    }
    int Side(int axis) const { return hi[axis] - lo[axis]; }
};

inline int BinIndex(int r, int g, int b) {
    return (r << (2 * kBinBits)) | (g << kBinBits) | b;
}

// Shrinks the box to the bins that hold pixels and counts them.
void Shrink(TBox& box, const THistogram& h) {
    // The bounds start inverted, so the first occupied bin sets them. An empty box keeps its old
    // bounds and gets count 0.
    std::array<int, 3> lo{kBinSide, kBinSide, kBinSide};
    std::array<int, 3> hi{-1, -1, -1};
    uint64_t count = 0;
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const uint32_t n = h.count[size_t(BinIndex(r, g, b))];
                if (n == 0)
                    continue;
                count += n;
                const int v[3] = {r, g, b};
                for (int a = 0; a < 3; ++a) {
                    lo[a] = std::min(lo[a], v[a]);
                    hi[a] = std::max(hi[a], v[a]);
                }
            }
    box.count = count;
    if (count > 0) {
        box.lo = lo;
        box.hi = hi;
    }
}

// Splits the box at the median of its pixels along its longest side; false when it holds
// one bin only.
bool Split(TBox& box, TBox& other, const THistogram& h) {
    const int axis = box.LongestAxis();
    if (box.Side(axis) == 0)
        return false;
    // Counts the pixels in each plane across the chosen axis.
    std::vector<uint64_t> plane(size_t(kBinSide), 0);
    for (int r = box.lo[0]; r <= box.hi[0]; ++r)
        for (int g = box.lo[1]; g <= box.hi[1]; ++g)
            for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                const int v[3] = {r, g, b};
                plane[size_t(v[axis])] += h.count[size_t(BinIndex(r, g, b))];
            }
    // The last plane of the lower half: where half of the pixels are reached, but leaving
    // the upper half at least one plane.
    uint64_t below = 0;
    int cut = box.lo[axis];
    // The loop stops before hi, so the upper half always keeps plane hi. Example: planes 2..5 hold
    // 10, 0, 0, 10 pixels (count 20). At plane 2, below is 10 and 20 ≥ 20, so cut is 2. The lower
    // box is [2,2], and the upper box [3,5] shrinks to [5,5].
    for (int p = box.lo[axis]; p < box.hi[axis]; ++p) {
        below += plane[size_t(p)];
        cut = p;
        if (below * 2 >= box.count)
            break;
    }
    // `other` starts as a copy, so the two axes not being cut keep their ranges in both halves.
    other = box;
    box.hi[axis] = cut;
    other.lo[axis] = cut + 1;
    // Shrinking both halves tightens them to occupied bins, which keeps later scores and splits
    // tied to real pixels.
    Shrink(box, h);
    Shrink(other, h);
    return true;
}

std::vector<QRgb> MedianCutPalette(const QImage& rgb, int maxColors) {
    THistogram h;
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const uint32_t c = Rgb24(line[x]);
            const size_t bin = size_t(BinOf(c));
            ++h.count[bin];
            h.sum[bin][0] += (c >> 16) & 0xFF;
            h.sum[bin][1] += (c >> 8) & 0xFF;
            h.sum[bin][2] += c & 0xFF;
        }
    }
    // The single starting box is shrunk to the bins the picture occupies, which also gives its
    // pixel count.
    std::vector<TBox> boxes(1);
    Shrink(boxes[0], h);
    while (int(boxes.size()) < maxColors) {
        // The box that spreads most pixels over the widest range is split next.
        int best = -1;
        uint64_t bestScore = 0;
        for (size_t i = 0; i < boxes.size(); ++i) {
            const TBox& b = boxes[i];
            // A box only one bin wide on its longest axis scores 0 and is never picked. When every
            // box scores 0, the loop ends with fewer than maxColors entries.
            const uint64_t score = b.count * uint64_t(b.Side(b.LongestAxis()));
            if (score > bestScore) {
                bestScore = score;
                best = int(i);
            }
        }
        if (best < 0)
            break;
        TBox other;
        // Split fails only for a box one bin wide, which a positive score already excludes.
        if (!Split(boxes[size_t(best)], other, h))
            break;
        boxes.push_back(other);
    }
    std::vector<QRgb> palette;
    palette.reserve(boxes.size());
    // Each entry is the rounded mean of the exact pixel colours in its box: the sum plus n/2,
    // divided by n.
    for (const TBox& box : boxes) {
        std::array<uint64_t, 3> sum{0, 0, 0};
        for (int r = box.lo[0]; r <= box.hi[0]; ++r)
            for (int g = box.lo[1]; g <= box.hi[1]; ++g)
                for (int b = box.lo[2]; b <= box.hi[2]; ++b) {
                    const size_t bin = size_t(BinIndex(r, g, b));
                    for (int a = 0; a < 3; ++a)
                        sum[size_t(a)] += h.sum[bin][size_t(a)];
                }
        // Keeps the division defined for a box that holds no pixels.
        const uint64_t n = std::max<uint64_t>(box.count, 1);
        palette.push_back(
            qRgb(int((sum[0] + n / 2) / n), int((sum[1] + n / 2) / n), int((sum[2] + n / 2) / n)));
    }
    return palette;
}

// Nearest-colour search over a table sorted by green: the search walks outwards from the
// closest green and stops when the green distance alone exceeds the best match.
class TNearestSearch {
public:
    // FOrder lists the palette indices sorted by green, and the stable sort keeps equal greens in
    // palette order. FPalette is a reference, so the palette must outlive the search.
    explicit TNearestSearch(const std::vector<QRgb>& palette) : FPalette(palette), FOrder(palette.size()) {
        std::iota(FOrder.begin(), FOrder.end(), 0);
        std::stable_sort(FOrder.begin(), FOrder.end(), [&](int a, int b) {
            return qGreen(palette[size_t(a)]) < qGreen(palette[size_t(b)]);
        });
    }
    int Find(QRgb color) const {
        const int g = qGreen(color);
        // Finds the first index whose green is not below the wanted green. The upward walk starts
        // there, and the downward walk starts just before it.
        const auto start = std::lower_bound(FOrder.begin(), FOrder.end(), g, [&](int index, int value) {
            return qGreen(FPalette[size_t(index)]) < value;
        });
        int best = -1;
        int bestDistance = std::numeric_limits<int>::max();
        const auto consider = [&](int index) {
            const QRgb p = FPalette[size_t(index)];
            const int dr = qRed(p) - qRed(color), dg = qGreen(p) - g, db = qBlue(p) - qBlue(color);
            const int d = dr * dr + dg * dg + db * db;
            // Equal distances resolve to the lower palette index, whichever walk finds them first.
            if (d < bestDistance || (d == bestDistance && index < best)) {
                bestDistance = d;
                best = index;
            }
        };
        for (auto it = start; it != FOrder.end(); ++it) {
            const int dg = qGreen(FPalette[size_t(*it)]) - g;
            // The green difference alone is a lower bound on the distance, so once dg² exceeds the
            // best, no further entry in this direction can win. Using `>` rather than `>=` still
            // visits equal-distance entries, so the tie rule can apply.
            if (dg * dg > bestDistance)
                break;
            consider(*it);
        }
        for (auto it = start; it != FOrder.begin();) {
            --it;
            const int dg = g - qGreen(FPalette[size_t(*it)]);
            if (dg * dg > bestDistance)
                break;
            consider(*it);
        }
        return best;
    }

private:
    const std::vector<QRgb>& FPalette;
    std::vector<int> FOrder;
};

} // namespace

// The green order is built anew on every call.
int NearestColorIndex(const std::vector<QRgb>& palette, QRgb color) {
    return TNearestSearch(palette).Find(color);
}

TQuantized QuantizeMedianCut(const QImage& picture, int maxColors) {
    if (picture.isNull())
        throw ELumoError(QStringLiteral("Ein leeres Bild kann nicht auf eine Farbtabelle reduziert werden."));
    // Values outside 2..256 are clamped, so 1 becomes 2 and 300 becomes 256, keeping every index
    // within a uint8_t.
    maxColors = std::clamp(maxColors, 2, 256);
    const QImage rgb = picture.convertToFormat(QImage::Format_RGB32);
    TQuantized out;
    out.width = rgb.width();
    out.height = rgb.height();
    // With few colours, the table is the picture's own colours, made opaque, in order of first
    // appearance, so every pixel finds an exact match.
    if (auto few = FewColors(rgb, maxColors)) {
        for (uint32_t c : *few)
            out.palette.push_back(0xFF000000u | c);
    } else {
        out.palette = MedianCutPalette(rgb, maxColors);
    }
    // The green order is built once for the whole picture. The cache below is sized for one colour
    // per pixel but at most 2^21, which gives 2^22 slots. Once it refuses new colours past three
    // quarters full, those colours are searched again on every occurrence.
    const TNearestSearch search(out.palette);
    // Each distinct colour is looked up once.
    TColorMap known(std::min<size_t>(size_t(out.width) * size_t(out.height), size_t(1) << 21));
    out.indices.resize(size_t(out.width) * size_t(out.height));
    uint8_t* index = out.indices.data();
    for (int y = 0; y < rgb.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        for (int x = 0; x < rgb.width(); ++x) {
            const uint32_t c = Rgb24(line[x]);
            bool found = false;
            const int64_t slot = known.Find(c, &found);
            if (found) {
                *index++ = known.Value(slot);
                continue;
            }
            // The search reads only red, green and blue, so passing the pixel with its alpha byte
            // gives the same answer as its Rgb24 key.
            const auto nearest = uint8_t(search.Find(line[x]));
            if (slot >= 0)
                known.Put(slot, c, nearest);
            *index++ = nearest;
        }
    }
    return out;
}

// Each index is used as a position in `uses`, so every index must be below the table size.
void OptimizeColorTable(TQuantized& q) {
    std::vector<uint64_t> uses(q.palette.size(), 0);
    for (uint8_t i : q.indices)
        ++uses[i];
    std::vector<int> order(q.palette.size());
    std::iota(order.begin(), order.end(), 0);
    // Most-used entries come first, and entries with equal use keep their old order.
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return uses[size_t(a)] > uses[size_t(b)]; });
    std::vector<uint8_t> newIndex(q.palette.size(), 0);
    std::vector<QRgb> palette;
    for (int old : order) {
        // After the descending sort, the first unused entry is followed only by unused ones, so
        // the loop can stop there.
        if (uses[size_t(old)] == 0)
            break;
        newIndex[size_t(old)] = uint8_t(palette.size());
        palette.push_back(q.palette[size_t(old)]);
    }
    // Dropped entries map to 0 in newIndex, but no pixel refers to them.
    for (uint8_t& i : q.indices)
        i = newIndex[i];
    q.palette = std::move(palette);
}

} // namespace lumo
