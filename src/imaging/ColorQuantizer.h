#pragma once

#include <QImage>
#include <QRgb>
#include <cstdint>
#include <vector>

namespace lumo {

// A picture reduced to a colour table: the table and, row by row, each pixel's entry.
struct TQuantized {
    int width = 0;
    int height = 0;
    std::vector<QRgb> palette;    // opaque colours, at most the number asked for
    std::vector<uint8_t> indices; // width * height entries
};

// Reduces the colours of a picture (alpha ignored) to at most `maxColors` (2..256) by
// median cut: the colour space is split into boxes at the median of the pixels along the
// box's longest side until there are `maxColors` boxes, each giving the mean colour of its
// pixels. A picture with no more distinct colours than that keeps them exactly. Every pixel
// takes the nearest table colour (Euclidean in RGB), without dithering.
TQuantized QuantizeMedianCut(const QImage& picture, int maxColors);

// Optimises the table: entries no pixel uses are dropped and the rest sorted by how many
// pixels use them, most used first; the indices follow.
void OptimizeColorTable(TQuantized& quantized);

// The index of the table colour nearest to `color` (Euclidean in RGB; the first of equals).
int NearestColorIndex(const std::vector<QRgb>& palette, QRgb color);

} // namespace lumo
