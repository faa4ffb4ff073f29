#pragma once

#include <QImage>
#include <QSize>

namespace lumo {

// How a 32-bit bitmap is resampled when drawn enlarged or reduced.
enum TScalingQuality {
    sq_Nearest, // nearest neighbour
    sq_Draft, // bilinear when enlarging, fast block average when shrinking
    sq_Linear, // bilinear
    sq_Kernel, // a filter kernel (Lanczos by default)
};

// Filter kernels of the kernel quality.
enum class TResampleKernel { Box, Triangle, Hermite, Mitchell, Lanczos3 };

// The program's 32-bit bitmap: blue, green, red, alpha bytes per pixel, rows top to bottom
// without gaps (QImage::Format_RGB32 / Format_ARGB32), plus the quality it is scaled with.
struct TBitmap32 {
    QImage image;
    TScalingQuality quality = sq_Draft;
};

// A 32-bit copy of any picture (alpha kept).
QImage ToBitmap32(const QImage& image);

// Resamples to exactly `size` with the given quality.
QImage ScaleImage(const QImage& image, const QSize& size, TScalingQuality quality,
                  TResampleKernel kernel = TResampleKernel::Lanczos3);

// The size of a w x h picture fitted into a square of side `side`: the longer side becomes
// `side`, the other one proportionally (truncating); `minimumOne` keeps it at least 1.
QSize FitIntoSquare(const QSize& picture, int side, bool minimumOne = true);

} // namespace lumo
