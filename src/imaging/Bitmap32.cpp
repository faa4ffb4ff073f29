/*
 * Brings pictures into 32-bit form and resizes them at four qualities. The kernel path precomputes
 * per-axis contributions with integer weights summing to 16384. It then filters the rows into an
 * int buffer and the columns into the result, removing both weight scales with one 28-bit shift.
 * FitIntoSquare gives the size of a picture fitted into a square.
 */
#include "imaging/Bitmap32.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <vector>

namespace lumo {

// Other formats become ARGB32 when they have alpha and RGB32 otherwise.
QImage ToBitmap32(const QImage& image) {
    if (image.format() == QImage::Format_RGB32 || image.format() == QImage::Format_ARGB32)
        return image;
    return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// The longer side becomes `side` and the other is scaled with truncation in 64-bit. For example,
// 400×300 into 100 gives 100×75, and 1000×3 gives 100×0, or 100×1 with minimumOne.
QSize FitIntoSquare(const QSize& picture, int side, bool minimumOne) {
    const qint64 w = picture.width();
    const qint64 h = picture.height();
    QSize r;
    if (h < w)
        r = QSize(side, w > 0 ? int(h * side / w) : 0);
    else
        r = QSize(h > 0 ? int(w * side / h) : 0, side);
    if (minimumOne)
        r = r.expandedTo(QSize(1, 1));
    return r;
}

namespace {

double Sinc(double x) {
    if (x == 0.0)
        return 1.0;
    x *= M_PI;
    return std::sin(x) / x;
}

struct TKernel {
    double support;
    double (*weight)(double);
};

// Each kernel comes with the distance beyond which it is zero. Mitchell uses B = C = 1/3, and an
// unlisted value falls back to the triangle.
TKernel KernelOf(TResampleKernel k) {
    switch (k) {
    case TResampleKernel::Box:
        return {0.5, [](double x) { return std::fabs(x) <= 0.5 ? 1.0 : 0.0; }};
    case TResampleKernel::Triangle:
        return {1.0, [](double x) { return std::max(0.0, 1.0 - std::fabs(x)); }};
    case TResampleKernel::Hermite:
        return {1.0, [](double x) {
                    x = std::fabs(x);
                    return x < 1.0 ? (2.0 * x - 3.0) * x * x + 1.0 : 0.0;
                }};
    case TResampleKernel::Mitchell:
        return {2.0, [](double x) {
                    constexpr double B = 1.0 / 3.0, C = 1.0 / 3.0;
                    x = std::fabs(x);
                    if (x < 1.0)
                        return ((12 - 9 * B - 6 * C) * x * x * x + (-18 + 12 * B + 6 * C) * x * x + (6 - 2 * B)) / 6.0;
                    if (x < 2.0)
                        return ((-B - 6 * C) * x * x * x + (6 * B + 30 * C) * x * x + (-12 * B - 48 * C) * x +
                                (8 * B + 24 * C)) /
                               6.0;
                    return 0.0;
                }};
    case TResampleKernel::Lanczos3:
        return {3.0, [](double x) { return std::fabs(x) < 3.0 ? Sinc(x) * Sinc(x / 3.0) : 0.0; }};
    }
    return {1.0, [](double x) { return std::max(0.0, 1.0 - std::fabs(x)); }};
}

// Contributions of source pixels to one destination pixel, weights in 1/16384.
struct TContribution {
    int first;
    std::vector<int> weights;
};

// Each destination centre is mapped back into the source. Shrinking 4 pixels to 2 gives a centre
// of 1.0 for pixel 0 and a kernel twice as wide, so it averages more source pixels. The indices
// are clamped to the picture, so edge pixels get fewer taps.
std::vector<TContribution> Contributions(int srcSize, int dstSize, const TKernel& kernel) {
    std::vector<TContribution> result(static_cast<size_t>(dstSize));
    const double scale = double(dstSize) / srcSize;
    const double filterScale = std::max(1.0, 1.0 / scale); // widen the kernel when shrinking
    const double support = kernel.support * filterScale;
    for (int i = 0; i < dstSize; ++i) {
        const double center = (i + 0.5) / scale;
        const int left = std::max(0, int(std::floor(center - support)));
        const int right = std::min(srcSize - 1, int(std::ceil(center + support)));
        std::vector<double> w;
        double sum = 0;
        for (int j = left; j <= right; ++j) {
            const double v = kernel.weight((j + 0.5 - center) / filterScale);
            w.push_back(v);
            sum += v;
        }
        TContribution& c = result[size_t(i)];
        c.first = left;
        // When every weight is zero, the middle tap takes the full weight, so the pixel copies a
        // source pixel instead of turning black.
        if (sum == 0) {
            c.weights.assign(w.size(), 0);
            if (!w.empty())
                c.weights[w.size() / 2] = 16384;
            continue;
        }
        int total = 0;
        for (double v : w) {
            // The rounded shares of 16384 may miss the total by a little; that remainder goes to
            // the middle tap.
            c.weights.push_back(int(std::lround(v / sum * 16384)));
            total += c.weights.back();
        }
        // Rounding must not change the brightness.
        c.weights[w.size() / 2] += 16384 - total;
    }
    return result;
}

inline uchar Clamp(int v) {
    return uchar(v < 0 ? 0 : v > 255 ? 255 : v);
}

// Separable convolution: horizontal pass into a temporary, then vertical.
QImage KernelScale(const QImage& src, const QSize& size, TResampleKernel kernel) {
    // All four bytes, alpha included, are filtered separately without premultiplying. Pass two
    // multiplies the horizontal sums by the vertical weights in 64-bit, adds 2^27 and shifts by
    // 28, dividing by 16384² with rounding. Clamping then removes the overshoot from negative
    // kernel lobes.
    const TKernel k = KernelOf(kernel);
    const int sw = src.width(), sh = src.height(), dw = size.width(), dh = size.height();
    const auto hc = Contributions(sw, dw, k);
    const auto vc = Contributions(sh, dh, k);
    std::vector<int> temp(size_t(dw) * sh * 4);
    for (int y = 0; y < sh; ++y) {
        const uchar* line = src.constScanLine(y);
        for (int x = 0; x < dw; ++x) {
            const TContribution& c = hc[size_t(x)];
            int acc[4] = {0, 0, 0, 0};
            for (size_t n = 0; n < c.weights.size(); ++n) {
                const uchar* p = line + (c.first + int(n)) * 4;
                for (int ch = 0; ch < 4; ++ch)
                    acc[ch] += p[ch] * c.weights[n];
            }
            int* t = &temp[(size_t(y) * dw + x) * 4];
            for (int ch = 0; ch < 4; ++ch)
                t[ch] = acc[ch];
        }
    }
    QImage dst(size, src.format());
    for (int y = 0; y < dh; ++y) {
        const TContribution& c = vc[size_t(y)];
        uchar* out = dst.scanLine(y);
        for (int x = 0; x < dw; ++x) {
            qint64 acc[4] = {0, 0, 0, 0};
            for (size_t n = 0; n < c.weights.size(); ++n) {
                const int* t = &temp[(size_t(c.first + int(n)) * dw + x) * 4];
                for (int ch = 0; ch < 4; ++ch)
                    acc[ch] += qint64(t[ch]) * c.weights[n];
            }
            for (int ch = 0; ch < 4; ++ch)
                out[x * 4 + ch] = Clamp(int((acc[ch] + (1LL << 27)) >> 28));
        }
    }
    return dst;
}

// Plain bilinear sampling, also when shrinking (Qt's own smooth scaling averages areas).
QImage BilinearScale(const QImage& src, const QSize& size) {
    // Source composition over a cleared image copies the source's alpha instead of blending it.
    QImage dst(size, src.format());
    dst.fill(Qt::transparent);
    QPainter p(&dst);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    p.drawImage(QRect(QPoint(0, 0), size), src);
    return dst;
}

} // namespace

// A null image or an empty target gives a null image. A source already at the target size is
// returned as its 32-bit form.
QImage ScaleImage(const QImage& image, const QSize& size, TScalingQuality quality, TResampleKernel kernel) {
    if (image.isNull() || size.isEmpty())
        return {};
    const QImage src = ToBitmap32(image);
    if (src.size() == size)
        return src;
    switch (quality) {
    case sq_Nearest:
        return src.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    case sq_Draft:
        // Qt's smooth scaling is bilinear when enlarging and a box average when shrinking.
        return src.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    case sq_Linear:
        return BilinearScale(src, size);
    case sq_Kernel:
        return KernelScale(src, size, kernel);
    }
    return src;
}

} // namespace lumo
