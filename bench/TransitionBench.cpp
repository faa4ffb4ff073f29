// The transitions' frames at 1920 x 1080 as the full screen mixes them at each 40 ms tick:
// the cross-fade over every byte, the wipes and bands as row copies. The peer: a plain
// memcpy of one frame in the same run, which no mix of two frames into a third can beat.
//
// Goal: a cross-fade frame in at most 2 ms (median), every frame well inside the tick. The
// exit status is 1 when the goal is missed.
//
// Usage: bench_transitions [frames=200]
#include "view/Transition.h"

#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

using namespace lumo;

namespace {

constexpr int kWidth = 1920, kHeight = 1080;

struct TFigures {
    double median = 0;
    double worst = 0;
};

TFigures Measure(int count, const std::function<void(int)>& frame) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        frame(i);
        ms.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms.back()};
}

} // namespace

int main(int argc, char** argv) {
    const int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const size_t pixels = size_t(kWidth) * kHeight;
    std::vector<quint32> oldFrame(pixels), newFrame(pixels), target(pixels);
    std::mt19937 random(7);
    for (size_t i = 0; i < pixels; ++i) {
        oldFrame[i] = random();
        newFrame[i] = random();
    }
    // Every page touched once before measuring.
    std::memcpy(target.data(), oldFrame.data(), pixels * 4);

    const TFigures copy = Measure(frames, [&](int i) {
        std::memcpy(target.data(), (i % 2 ? oldFrame : newFrame).data(), pixels * sizeof(quint32));
    });
    std::printf("frame %dx%d, %d frames each; times in ms (median / worst)\n", kWidth, kHeight, frames);
    std::printf("%-20s %8.3f / %8.3f\n", "memcpy", copy.median, copy.worst);

    double fade = 0;
    bool withinTick = true;
    const struct {
        TTransi transi;
        const char* name;
    } kinds[] = {{tr_soft, "weich"},          {tr_down, "von oben"},
                 {tr_up, "von unten"},        {tr_outH, "horizontal öffnen"},
                 {tr_outV, "verikal öffnen"}, {tr_out, "aus der Mitte"}};
    for (const auto& k : kinds) {
        const auto transition = MakeTransition(k.transi);
        const int d = transition->Duration();
        const TFigures f = Measure(frames, [&](int i) {
            // The times of a change, round and round: 0, 40, ... up to the closing frame.
            const int time = std::min((i % (d / 40 + 2)) * 40, d);
            transition->GetMixedImage32(oldFrame.data(), newFrame.data(), target.data(), kWidth, kHeight,
                                        time);
        });
        std::printf("%-20s %8.3f / %8.3f   %.2f x memcpy\n", k.name, f.median, f.worst,
                    f.median / copy.median);
        if (k.transi == tr_soft)
            fade = f.median;
        withinTick = withinTick && f.worst < 20;
    }
    std::printf("cross-fade: %.3f ms, %.2f x memcpy (goal: at most 2 ms)\n", fade, fade / copy.median);
    return fade <= 2.0 && withinTick ? 0 : 1;
}
