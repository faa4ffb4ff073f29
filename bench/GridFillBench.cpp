// How the main window's grid behaves while a folder of full-size photos fills: the time to
// open the folder, the longest stretch the user-interface thread was busy (measured by a
// 5 ms ticker), and the time until every visible thumbnail is there. The peer is one plain
// full-size decode of the same picture, measured in the same run: the longest stall should
// stay well below it.
//
// Usage: bench_grid_fill [pictures=1000] [width=4000] [height=3000]
#include "browse/BrowseController.h"
#include "browse/FolderHistory.h"
#include "browse/PictureDisplay.h"
#include "browse/ThumbGrid.h"
#include "catalogue/Thumbnails.h"
#include "imaging/JpegCodec.h"
#include "settings/UserSettings.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPainter>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTimer>
#include <cstdio>

using namespace lumo;

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int count = argc > 1 ? atoi(argv[1]) : 1000;
    const int w = argc > 2 ? atoi(argv[2]) : 4000;
    const int h = argc > 3 ? atoi(argv[3]) : 3000;

    QTemporaryDir dir;
    const QString folder = dir.path() + QStringLiteral("/Fotos/");
    QDir().mkpath(folder);
    QImage picture(w, h, QImage::Format_RGB32);
    {
        QPainter p(&picture);
        QLinearGradient g(0, 0, w, h);
        g.setColorAt(0, Qt::darkBlue);
        g.setColorAt(1, Qt::yellow);
        p.fillRect(picture.rect(), g);
        auto* rng = QRandomGenerator::global();
        for (int i = 0; i < 4000; ++i) {
            p.setPen(QColor::fromRgb(rng->generate()));
            p.drawLine(rng->bounded(w), rng->bounded(h), rng->bounded(w), rng->bounded(h));
        }
    }
    const QByteArray jpeg = EncodeJpeg(picture, 90);
    for (int i = 0; i < count; ++i) {
        QFile f(folder + QStringLiteral("IMG_%1.jpg").arg(i, 4, 10, QLatin1Char('0')));
        f.open(QIODevice::WriteOnly);
        f.write(jpeg);
    }
    std::printf("%d pictures of %dx%d, %lld KB each\n", count, w, h, qint64(jpeg.size() / 1024));

    QElapsedTimer decodeTimer;
    decodeTimer.start();
    const QImage decoded = DecodeJpeg(jpeg).image;
    const double decodeMs = decodeTimer.nsecsElapsed() / 1e6;

    TFolderHistory history(Settings(), QStringLiteral("FolderHist"));
    TPictureDisplay display;
    display.SetBackgroundDecoding(true); // as the main window does
    TBrowseController browse(display, history, 100);
    TThumbGrid grid(browse);
    grid.resize(4 * 106 + 20, 6 * 106);
    grid.show();

    // The ticker: the longest gap between its ticks is the longest the user waited.
    QElapsedTimer total;
    total.start();
    QElapsedTimer sinceTick;
    double longestStall = 0;
    QTimer ticker;
    ticker.setInterval(5);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const double gap = sinceTick.nsecsElapsed() / 1e6;
        if (gap > 100 && qEnvironmentVariableIsSet("LUMO_BENCH_VERBOSE"))
            std::printf("  stall of %.1f ms at %lld ms\n", gap, total.elapsed());
        longestStall = std::max(longestStall, gap);
        sinceTick.restart();
    });

    browse.SelectFolder(folder);
    const double loadMs = total.nsecsElapsed() / 1e6;
    sinceTick.start();
    ticker.start();
    double allVisibleMs = -1;
    const int visible = grid.viewport()->height() / 106 * 4;
    while (total.elapsed() < 30000) {
        app.processEvents(QEventLoop::AllEvents, 5);
        bool all = true;
        for (int i = 0; i < visible && i < count; ++i)
            all = all && browse.Thumbnails().PeekThumb(browse.PicList().Pictures(i).FFileName, true);
        if (all) {
            allVisibleMs = total.nsecsElapsed() / 1e6;
            break;
        }
    }
    // Keep scrolling through the folder like a user holding the key down.
    for (int i = 0; i < 40; ++i) {
        browse.KeyPressed(Qt::Key_Down, Qt::NoModifier);
        app.processEvents(QEventLoop::AllEvents, 30);
    }
    ticker.stop();
    std::printf("folder opened in %.1f ms\n", loadMs);
    std::printf("all %d visible thumbnails after %.1f ms\n", visible, allVisibleMs);
    std::printf("longest user-interface stall %.1f ms (while filling and scrolling)\n", longestStall);
    std::printf("one plain full-size decode %.1f ms (%dx%d)\n", decodeMs, decoded.width(), decoded.height());
    std::printf("stall / decode = %.2f\n", longestStall / decodeMs);
    return 0;
}
