// Frames of the full-screen view at 1920 x 1080 from a camera photo, as the window paints
// them: a picture change (the visible part resampled for the screen, the new screen composed
// with background, picture and a caption of texts, keywords and date, the change mixed and
// put on the screen), a zoomed-in pan following the mouse, and the slow zoom's ticks. The
// picture is decoded as the main window decodes it for the full screen (reduced to the
// screen) and, for the pan, with its full pixels. The peer: the whole decoded picture
// stretched smoothly onto the screen by one plain Qt call, in the same run.
//
// Goal: a picture-change frame well under the 40 ms tick (median under 20 ms), and every
// frame of the zoomed pan and of the slow zoom within the tick, i.e. 25 frames a second.
// The exit status is 1 when a goal is missed.
//
// Usage: bench_full_screen [frames=60] [photo]
#include "imaging/PictureDecoder.h"
#include "settings/Setting.h"
#include "settings/UserSettings.h"
#include "settings/UserSettingsFile.h"
#include "view/FullScreenController.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QPainter>
#include <algorithm>
#include <cstdio>
#include <functional>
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
    return {n % 2 ? ms[n / 2] : (ms[n / 2 - 1] + ms[n / 2]) / 2, ms.back()};
}

TFigures Measure(int count, const std::function<void()>& frame) {
    std::vector<double> ms;
    for (int i = 0; i < count; ++i) {
        QElapsedTimer t;
        t.start();
        frame();
        ms.push_back(t.nsecsElapsed() / 1e6);
    }
    return Figures(ms);
}

TFullScreenPicture Picture(const TDisplayDecoded& decoded) {
    TFullScreenPicture p;
    p.bitmap = decoded.image;
    p.pictureSize = decoded.pictureSize;
    p.texts = QStringLiteral("Sonnenuntergang über der Stadt\r\n\r\nVom Balkon aus, kurz vor sieben");
    p.keywords = QStringLiteral("Himmel, Wolken; Abend, Stadt");
    p.author = QStringLiteral("Gabi Beispiel");
    return p;
}

void Print(const char* what, const TFigures& f) {
    std::printf("%-46s median %6.1f ms, worst %6.1f ms\n", what, f.median, f.worst);
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int frames = argc > 1 ? std::max(5, atoi(argv[1])) : 60;
    const QString photo = argc > 2 ? QString::fromLocal8Bit(argv[2])
                                   : QStringLiteral(LUMO_BENCH_DATA "/jpeg_camera/canon_powershot-g11.jpg");
    SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    const QSize screenSize(1920, 1080);

    TDisplayDecodeOptions options;
    options.fitInto = screenSize; // the box the main window decodes in for the full screen
    const TDisplayDecoded forScreen = DecodeForDisplay(photo, options);
    const TDisplayDecoded full = DecodeForDisplay(photo, TDisplayDecodeOptions());
    if (forScreen.image.isNull() || full.image.isNull()) {
        std::fprintf(stderr, "cannot decode %s\n", qPrintable(photo));
        return 2;
    }
    std::printf("%s: %dx%d, decoded for the screen %dx%d; screen %dx%d\n", qPrintable(QDir(photo).dirName()),
                full.pictureSize.width(), full.pictureSize.height(), forScreen.image.width(),
                forScreen.image.height(), screenSize.width(), screenSize.height());

    QImage screen(screenSize, QImage::Format_RGB32);
    TFullScreenController c;
    c.SetScreenSize(screenSize);
    c.SetVisible(true);
    c.SetCaptionSize(14);
    c.SetDateStr(QStringLiteral("12.11.2010 07:37:32"));
    const auto paint = [&] {
        QPainter p(&screen);
        c.Paint(p);
    };

    // The peer: the whole picture stretched onto the screen in one smooth call.
    const TFigures peer = Measure(frames, [&] {
        QPainter p(&screen);
        p.fillRect(screen.rect(), Qt::black);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(QRect(240, 0, 1440, 1080), full.image);
    });

    // A picture change: resample, compose with caption, mix (hard cut), to the screen.
    const TFigures change = Measure(frames, [&] {
        c.UpdatePict(Picture(forScreen));
        paint();
    });
    const TFigures changeFull = Measure(frames, [&] {
        c.UpdatePict(Picture(full));
        paint();
    });

    // Zoomed in twice from the fit on the full pixels, the picture following the mouse.
    c.UpdatePict(Picture(full));
    paint();
    c.Tick();
    paint();
    c.MouseDown(Qt::LeftButton, {960, 540});
    c.DoubleClick(Qt::NoModifier);
    c.DoubleClick(Qt::NoModifier);
    paint();
    int x = 960;
    int dx = 8;
    const TFigures pan = Measure(frames * 4, [&] {
        if (x > 1500 || x < 400)
            dx = -dx;
        x += dx;
        c.MouseMove({x, 540}, Qt::LeftButton, Qt::NoModifier);
        paint();
    });

    // The slow zoom from the fit on the screen's decode, one tick and frame at a time.
    c.UpdatePict(Picture(forScreen));
    paint();
    c.StartSlowZoom();
    const TFigures slowZoom = Measure(frames * 4, [&] {
        c.Tick();
        paint();
    });

    Print("plain smooth stretch of the whole picture:", peer);
    Print("picture change, decoded for the screen:", change);
    Print("picture change, full pixels:", changeFull);
    Print("zoomed pan (2 x 2 fit), per frame:", pan);
    Print("slow zoom, per tick and frame:", slowZoom);
    std::printf("zoomed pan: %.0f frames a second at the median, %.0f at the worst\n", 1000.0 / pan.median,
                1000.0 / pan.worst);
    const bool met = change.median < 20 && pan.worst < 40 && slowZoom.worst < 40;
    std::printf("goal (picture change median < 20 ms; pan and slow zoom every frame < 40 ms): %s\n",
                met ? "met" : "MISSED");
    return met ? 0 : 1;
}
