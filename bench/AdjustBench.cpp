// The tonal adjustments on a 12-megapixel picture (4000 x 3000) as the display page runs
// them: counting the histogram, the contrast stretch, the tone table of "s/w" (sepia) and
// the gradation lookup, each on a fresh copy of the picture as the window takes one. The
// peer: a plain memcpy of the picture in the same run, which no pass over every pixel can
// beat.
//
// Goal: each adjustment, histogram included, well under 100 ms (median). The exit status is
// 1 when one takes 100 ms or more.
//
// Usage: bench_adjust [runs=15]
#include "edit/GradationCurve.h"
#include "edit/Histogram.h"
#include "edit/ToneAdjustments.h"

#include <QElapsedTimer>
#include <QImage>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace lumo;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

struct TFigures {
    double median = 0;
    double worst = 0;
};

TFigures Measure(int count, const std::function<void()>& run) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        run();
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 15;
    // A photo-like picture: smooth gradients with noise, so the levels spread unevenly.
    QImage picture(kWidth, kHeight, QImage::Format_RGB32);
    std::mt19937 random(11);
    for (int y = 0; y < kHeight; ++y) {
        auto* row = reinterpret_cast<quint32*>(picture.scanLine(y));
        for (int x = 0; x < kWidth; ++x) {
            const int n = int(random() % 24);
            const int r = std::min(40 + x * 160 / kWidth + n, 255),
                      g = std::min(30 + y * 150 / kHeight + n, 255),
                      b = std::min(60 + (x + y) * 90 / (kWidth + kHeight) + n, 255);
            row[x] = 0xFF000000u | quint32(r) << 16 | quint32(g) << 8 | quint32(b);
        }
    }
    QImage target(kWidth, kHeight, QImage::Format_RGB32);
    const size_t bytes = size_t(picture.sizeInBytes());
    std::memcpy(target.bits(), picture.constBits(), bytes); // every page touched once

    const TFigures copy = Measure(runs, [&] { std::memcpy(target.bits(), picture.constBits(), bytes); });
    std::printf("picture %dx%d (%.1f MB), %d runs each; times in ms (median / worst)\n", kWidth, kHeight,
                double(bytes) / 1e6, runs);
    std::printf("%-34s %8.2f / %8.2f\n", "memcpy", copy.median, copy.worst);

    const THistogram h = ComputeHistogram(picture, 1);
    TGradationCurve curve;
    curve.SetKeyPoints({QPoint(0, 0), QPoint(50, 30), QPoint(128, 140), QPoint(200, 230), QPoint(255, 255)});
    const struct {
        const char* name;
        std::function<void()> run;
    } steps[] = {
        {"histogram",
         [&] {
             (void)ComputeHistogram(picture, 1);
         }},
        {"memcpy + stretch in place",
         [&] {
             std::memcpy(target.bits(), picture.constBits(), bytes);
             StretchContrast(target, StretchLimits(h, ch_total));
         }},
        {"stretch (into new pixels)",
         [&] {
             QImage work = picture; // shared with the unedited copy, as in the window
             StretchContrast(work, StretchLimits(h, ch_total));
         }},
        {"stretch per channel",
         [&] {
             QImage work = picture;
             StretchContrast(work, StretchLimits(h, ch_red));
         }},
        {"tone table sepia (into new pixels)",
         [&] {
             QImage work = picture;
             ConvertToMonochrome(work, 4, h.FMaxSignificantColorComponent[ch_red]);
         }},
        {"gradation (lookup into new)",
         [&] {
             (void)ApplyGradation(picture, curve.Table());
         }},
        {"window step: stretch + histogram",
         [&] {
             QImage work = picture;
             StretchContrast(work, StretchLimits(h, ch_total));
             (void)ComputeHistogram(work, 1);
         }},
    };
    bool withinGoal = true;
    for (const auto& s : steps) {
        const TFigures f = Measure(runs, s.run);
        std::printf("%-34s %8.2f / %8.2f   %.2f x memcpy\n", s.name, f.median, f.worst,
                    f.median / copy.median);
        withinGoal = withinGoal && f.median < 100;
    }
    std::printf("goal (each under 100 ms): %s\n", withinGoal ? "met" : "MISSED");
    return withinGoal ? 0 : 1;
}
