// Stepping through a folder of full-size camera photos as a user holding the arrow key
// would: the time from each step to the picture being ready in the display (median and
// worst), once with a step every 150 ms and once stepping again as soon as the picture is
// there, and the longest stretch the user-interface thread was busy (measured by a 5 ms
// ticker). The thumbnail grid is shown beside the display and makes its thumbnails
// meanwhile, as in the main window. The peer is a plain full-size decode of the same files
// in the same run.
//
// Goal: stepping every 150 ms with a 1200-pixel-wide panel, median under 30 ms, worst
// under 150 ms, no event-loop stall over 50 ms. The exit status is 1 when a goal is missed.
//
// Usage: bench_display_step [steps=100] [panel width=1200] [panel height=800] [folder of JPEGs]
#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/FolderHistory.h"
#include "browse/PictureDisplay.h"
#include "browse/ThumbGrid.h"
#include "imaging/JpegCodec.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsFile.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace lumo;

namespace {

struct TFigures {
    double median = 0;
    double worst = 0;
};

TFigures Figures(std::vector<double> ms) {
    if (ms.empty())
        return {};
    std::sort(ms.begin(), ms.end());
    const size_t n = ms.size();
    const double median = n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2;
    return {median, ms.back()};
}

// The longest gap between the ticks of a 5 ms timer while it runs.
class TStallMeter {
public:
    TStallMeter() {
        FTicker.setInterval(5);
        FTicker.setTimerType(Qt::PreciseTimer);
        QObject::connect(&FTicker, &QTimer::timeout, [this] {
            const double gap = FSinceTick.nsecsElapsed() / 1e6;
            FLongest = std::max(FLongest, gap);
            FOver50 += gap > 50;
            FSinceTick.restart();
        });
    }
    void Start() {
        FLongest = 0;
        FOver50 = 0;
        FSinceTick.start();
        FTicker.start();
    }
    void Stop() { FTicker.stop(); }
    double Longest() const { return FLongest; }
    int Over50() const { return FOver50; }

private:
    QTimer FTicker;
    QElapsedTimer FSinceTick;
    double FLongest = 0;
    int FOver50 = 0;
};

struct TRun {
    TFigures ready;
    double longestStall = 0;
    int stallsOver50 = 0;
    int overtaken = 0; // steps whose picture never showed before the next step
};

// Steps `steps` times to the right: every `intervalMs`, or (0) as soon as the picture of the
// previous step is ready.
TRun Step(TBrowseController& browse, TPictureDisplay& display, int steps, int intervalMs) {
    std::vector<double> readyMs;
    QElapsedTimer sinceStep;
    QString expected;
    bool waiting = false;
    int done = 0;
    int overtaken = 0;
    QEventLoop loop;
    QTimer pace;
    pace.setTimerType(Qt::PreciseTimer);
    TStallMeter stalls;

    const auto step = [&] {
        if (done == steps) {
            if (!waiting)
                loop.quit();
            return;
        }
        if (waiting) { // overtaken: the previous picture never showed; it counts as waited for so far
            readyMs.push_back(sinceStep.nsecsElapsed() / 1e6);
            ++overtaken;
        }
        ++done;
        sinceStep.start();
        browse.KeyPressed(Qt::Key_Right, Qt::NoModifier);
        expected = browse.PicList().Pictures(browse.CurrentPictNr()).FFileName;
        waiting = true;
    };
    const auto check = [&] {
        if (!waiting || display.DecodePending() || display.FileName() != expected)
            return;
        waiting = false;
        readyMs.push_back(sinceStep.nsecsElapsed() / 1e6);
        if (intervalMs == 0 || done == steps)
            QTimer::singleShot(0, &loop, step);
    };
    const auto connection = QObject::connect(&display, &TPictureDisplay::Changed, check);
    QObject::connect(&pace, &QTimer::timeout, step);
    stalls.Start();
    if (intervalMs > 0)
        pace.start(intervalMs);
    QTimer::singleShot(0, &loop, step);
    loop.exec();
    stalls.Stop();
    QObject::disconnect(connection);
    return {Figures(readyMs), stalls.Longest(), stalls.Over50(), overtaken};
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int steps = argc > 1 ? std::max(1, atoi(argv[1])) : 100;
    const QSize panel(argc > 2 ? atoi(argv[2]) : 1200, argc > 3 ? atoi(argv[3]) : 800);
    const QString source =
        argc > 4 ? QString::fromLocal8Bit(argv[4]) : QStringLiteral(LUMO_BENCH_DATA "/jpeg_camera");

    const QStringList originals =
        QDir(source).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.JPG")}, QDir::Files, QDir::Name);
    if (originals.isEmpty()) {
        std::fprintf(stderr, "no JPEG files in %s\n", qPrintable(source));
        return 2;
    }
    // Settings in memory only; the folder holds the photos over and over, one more than steps.
    SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Reise/");
    QDir().mkpath(folder);
    QStringList files;
    for (int i = 0; i <= steps; ++i) {
        const QString file = folder + QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0'));
        QFile::copy(QDir(source).filePath(originals[i % originals.size()]), file);
        files << file;
    }

    // The peer: each file of the walk decoded at full size, as the display once did.
    std::vector<double> fullMs;
    for (int i = 1; i <= steps; ++i) {
        QElapsedTimer t;
        t.start();
        const QImage img = DecodeJpegFile(files[i]).image;
        fullMs.push_back(t.nsecsElapsed() / 1e6);
    }
    const TFigures full = Figures(fullMs);

    TFolderHistory history(Settings(), QStringLiteral("FolderHist"));
    TPictureDisplay display;
    display.SetBackgroundDecoding(true); // as the main window does
    TDisplayView view(display);
    view.resize(panel);
    view.show();
    TBrowseController browse(display, history, 100);
    // The grid beside it, as in the main window: its thumbnails are made meanwhile.
    TThumbGrid grid(browse);
    grid.resize(2 * 106 + 20, 8 * 106);
    grid.show();

    // Each walk starts at the first picture with everything settled.
    const auto open = [&] {
        browse.SelectFolder(folder);
        browse.setCurrentPictNrAndSel(0);
        browse.ShowPendingPicture();
        display.WaitForPicture();
        display.Decoder().WaitForIdle();
        app.processEvents();
    };
    open();
    const TRun paced = Step(browse, display, steps, 150);
    open();
    const TRun fast = Step(browse, display, steps, 0);

    std::printf("%d steps through %d camera JPEGs (from %lld originals), panel %dx%d\n", steps, steps + 1,
                qint64(originals.size()), panel.width(), panel.height());
    std::printf("plain full-size decode:        median %6.1f ms, worst %6.1f ms\n", full.median, full.worst);
    std::printf("step every 150 ms, ready after: median %6.1f ms, worst %6.1f ms; longest stall %5.1f ms"
                " (%d over 50 ms); %d steps overtaken\n",
                paced.ready.median, paced.ready.worst, paced.longestStall, paced.stallsOver50,
                paced.overtaken);
    std::printf("step when ready, ready after:   median %6.1f ms, worst %6.1f ms; longest stall %5.1f ms"
                " (%d over 50 ms)\n",
                fast.ready.median, fast.ready.worst, fast.longestStall, fast.stallsOver50);
    const bool met = paced.ready.median < 30 && paced.ready.worst < 150 && paced.longestStall <= 50;
    std::printf("goal (every 150 ms: median < 30 ms, worst < 150 ms, no stall > 50 ms): %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
