#include "browse/DisplayPainting.h"
#include "browse/DisplayView.h"
#include "browse/PictureDisplay.h"
#include "catalogue/PicList.h"
#include "imaging/JpegCodec.h"
#include "imaging/PictureDecoder.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QHash>
#include <QMutex>
#include <QPainter>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

inline void PrintTo(const QSize& s, std::ostream* os) {
    *os << s.width() << "x" << s.height();
}

TEST(DisplayPainting, ThePictureIsFittedCentredAndZoomedFromTheCorner) {
    EXPECT_EQ(PictureTargetRect({3000, 2000}, {600, 400}, false, 1), QRect(0, 0, 600, 400));
    EXPECT_EQ(PictureTargetRect({3000, 2000}, {600, 600}, false, 1), QRect(0, 100, 600, 400));
    EXPECT_EQ(PictureTargetRect({2000, 3000}, {600, 600}, false, 1), QRect(100, 0, 400, 600));
    EXPECT_EQ(PictureTargetRect({60, 40}, {600, 600}, false, 1), QRect(0, 100, 600, 400))
        << "small ones grow";
    EXPECT_EQ(PictureTargetRect({3000, 2000}, {2400, 1600}, false, 4), QRect(0, 0, 2400, 1600));
    EXPECT_EQ(PictureTargetRect({3000, 2000}, {600, 400}, true, 1), QRect(0, 0, 3000, 2000));
}

TEST(DisplayPainting, CaptionLinesAndTheirBreaking) {
    const QString m = kCaptionMarker;
    EXPECT_EQ(CaptionLines(QStringLiteral("Titel\r\n\r\nBeschreibung"), QStringLiteral("a, b;c"), QString()),
              (QStringList{"Titel", "", "Beschreibung", m, "a", "b", "c"}));
    EXPECT_EQ(CaptionLines(QString(), QStringLiteral("x;y;"), QStringLiteral("01.02.2017")),
              (QStringList{m, "x", "y;", "", "01.02.2017"}))
        << "a final separator stays";

    auto width = [](const QString& t) {
        return int(t.size()) * 10;
    };
    EXPECT_EQ(BreakCaptionLine(QStringLiteral("kurz"), 100, width), QStringList{QStringLiteral("kurz")});
    EXPECT_EQ(BreakCaptionLine(QStringLiteral("Sonnenuntergang am Meer bei Rimini"), 200, width),
              (QStringList{"Sonnenuntergang am ", "Meer bei Rimini"}));
    EXPECT_EQ(BreakCaptionLine(QStringLiteral("Donaudampfschifffahrt-Gesellschaft"), 100, width),
              (QStringList{"Donaudampfschifffahrt-", "Gesellschaft"}))
        << "no place fits: the first blank or hyphen from the 10th character on";
    EXPECT_EQ(BreakCaptionLine(QStringLiteral("Ein Wortungetuem"), 50, width),
              QStringList{"Ein Wortungetuem"})
        << "no blank or hyphen from the 10th character on";
}

namespace {

int CountNear(const QImage& img, const QColor& c) {
    int n = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

QImage Caption(const QString& texts, const QString& author, const QString& date, const QString& keywords) {
    QImage img(700, 400, QImage::Format_ARGB32);
    img.fill(QColor(0, 0, 128));
    QPainter p(&img);
    DrawCaptionBlock(p, img.rect(), texts, 14, author, date, keywords);
    return img;
}

} // namespace

TEST(DisplayPainting, TheCaptionIsYellowOverWhiteWithABlackOutline) {
    const QImage only = Caption(QString(), QStringLiteral("Hans"), QString(), QString());
    EXPECT_EQ(CountNear(only, QColor(0, 0, 128)), 700 * 400) << "an author alone draws nothing";

    const QImage img = Caption(QStringLiteral("Titel"), QStringLiteral("Hans"), QStringLiteral("01.02.2017"),
                               QStringLiteral("Rom"));
    EXPECT_GT(CountNear(img, QColor(255, 255, 0)), 10);
    EXPECT_GT(CountNear(img, Qt::white), 10);
    EXPECT_GT(CountNear(img, Qt::black), 50);
    // Everything sits at the bottom left.
    int top = img.height();
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) != QColor(0, 0, 128))
                top = std::min(top, y);
    EXPECT_GT(top, 200);
}

namespace {

// The runs of rows that hold a pixel of the colour, top to bottom, as (first row, last row).
QList<QPair<int, int>> RowBands(const QImage& img, const QColor& c) {
    QList<QPair<int, int>> bands;
    bool inBand = false;
    for (int y = 0; y < img.height(); ++y) {
        bool found = false;
        for (int x = 0; x < img.width() && !found; ++x)
            found = img.pixelColor(x, y) == c;
        if (found && !inBand)
            bands.append({y, y});
        if (found)
            bands.last().second = y;
        inBand = found;
    }
    return bands;
}

} // namespace

TEST(DisplayPainting, CaptionLinesAreTheFontsLineHeightApart) {
    QImage probe(700, 400, QImage::Format_ARGB32);
    QFont font(QStringLiteral("Arial"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSize(14);
    const QFontMetrics metrics(font, &probe);
    const int h = metrics.ascent() + metrics.descent() + 1;
    const QColor yellow(255, 255, 0);

    // Three equal lines: each is exactly one line height above the next, the lowest one right
    // above the marker line's space at the bottom.
    const QImage same = Caption(QStringLiteral("HHH\rHHH\rHHH"), QString(), QString(), QString());
    const auto bands = RowBands(same, yellow);
    ASSERT_EQ(bands.size(), 3);
    EXPECT_EQ(bands[1].first - bands[0].first, h);
    EXPECT_EQ(bands[2].first - bands[1].first, h);
    const int lowestBaseline = 400 - 2 * h - 10 + metrics.ascent();
    EXPECT_LE(bands[2].second, lowestBaseline);
    EXPECT_GE(bands[2].second, lowestBaseline - 2);

    // Descenders and the dots on capitals do not run into the neighbouring lines: the rows
    // the three lines ink together are as many as each inks alone.
    const QStringList lines = {QStringLiteral("Ägypten"), QStringLiteral("Überfahrt"),
                               QStringLiteral("Ölzweig")};
    const auto inkedRows = [&](const QImage& img) {
        int n = 0;
        for (const auto& band : RowBands(img, yellow))
            n += band.second - band.first + 1;
        return n;
    };
    int alone = 0;
    for (const QString& line : lines)
        alone += inkedRows(Caption(line, QString(), QString(), QString()));
    EXPECT_EQ(inkedRows(Caption(lines.join(u'\r'), QString(), QString(), QString())), alone);
}

namespace {

QString WriteJpeg(const QString& path, const QColor& color, int w = 64, int h = 48) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(color);
    WriteAll(path, EncodeJpeg(img, 90));
    return path;
}

} // namespace

TEST(PictureDisplay, ShowsDecodesOnceAndAgainAfterAChange) {
    QTemporaryDir dir;
    const QString a = WriteJpeg(dir.filePath(QStringLiteral("a.jpg")), Qt::red);
    WriteJpeg(dir.filePath(QStringLiteral("b.jpg")), Qt::blue);
    TPicList list;
    list.AddFile(a);
    list.AddFile(dir.filePath(QStringLiteral("b.jpg")));
    TPictureDisplay display;
    display.ShowPicture(list, 5);
    EXPECT_EQ(display.CurrentPictNr(), 1) << "beyond the end: the last";
    EXPECT_EQ(display.FileName(), dir.filePath(QStringLiteral("b.jpg")));
    display.ShowPicture(list, 0);
    ASSERT_TRUE(display.HasPicture());
    const qint64 key = display.Bitmap().cacheKey();
    display.ShowPicture(list, 0);
    EXPECT_EQ(display.Bitmap().cacheKey(), key) << "unchanged file: not decoded again";

    WriteJpeg(a, Qt::green, 80, 60);
    QFile f(a);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    f.close();
    display.ShowPicture(list, 0);
    EXPECT_EQ(display.Bitmap().size(), QSize(80, 60)) << "another program changed it";

    display.ShowPicture(list, -1);
    EXPECT_FALSE(display.HasPicture());
    EXPECT_TRUE(display.FileName().isEmpty());
}

TEST(PictureDisplay, ZoomDoublesUpToSixteenAndFitReturns) {
    TPictureDisplay display;
    for (int expected : {2, 4, 8, 16}) {
        EXPECT_TRUE(display.ZoomIn());
        EXPECT_EQ(display.Zoom(), expected);
    }
    EXPECT_FALSE(display.ZoomIn());
    EXPECT_EQ(display.Zoom(), 16);
    display.SetFitView();
    EXPECT_EQ(display.Zoom(), 1);
}

TEST(PictureDisplay, AnUndecodablePictureShowsTheEmptyState) {
    QTemporaryDir dir;
    const QString broken = dir.filePath(QStringLiteral("kaputt.jpg"));
    WriteAll(broken, QByteArray("\xFF\xD8\xFF\xE0 nonsense", 15));
    TPicList list;
    list.AddFile(broken);
    TPictureDisplay display;
    display.ShowPicture(list, 0);
    EXPECT_FALSE(display.HasPicture());
    EXPECT_EQ(display.FileName(), broken);
}

TEST(PictureDisplay, CaptionTextsComeFromTheMetadata) {
    QTemporaryDir dir;
    const QString a = WriteJpeg(dir.filePath(QStringLiteral("20170523_143000.jpg")), Qt::red);
    TExifDataEx record;
    record.SetTitle(QStringLiteral("Am Meer"));
    record.SetKeywords(QStringLiteral("Rom; Urlaub"));
    record.SetAuthor(QStringLiteral("Gabi"));
    EXPECT_TRUE(StoreExif(a, record).isEmpty());
    TPicList list;
    list.AddFile(a);
    TPictureDisplay display;
    display.ShowPicture(list, 0);
    EXPECT_EQ(display.Texts(), QStringLiteral("Am Meer"));
    EXPECT_EQ(display.Keywords(), QStringLiteral("Rom; Urlaub"));
    EXPECT_EQ(display.Author(), QStringLiteral("Gabi"));
    EXPECT_EQ(display.DateText(), QStringLiteral("23.05.2017 14:30"));
}

TEST(PictureDisplay, BackgroundDecodingDeliversOnlyTheLastPictureAskedFor) {
    QTemporaryDir dir;
    TPicList list;
    list.AddFile(WriteJpeg(dir.filePath(QStringLiteral("a.jpg")), Qt::red, 1600, 1200));
    list.AddFile(WriteJpeg(dir.filePath(QStringLiteral("b.jpg")), Qt::blue, 64, 48));
    TPictureDisplay display;
    display.SetBackgroundDecoding(true);
    int changes = 0;
    QObject::connect(&display, &TPictureDisplay::ViewChanged, [&] { ++changes; });
    display.ShowPicture(list, 0);
    display.ShowPicture(list, 1);
    EXPECT_TRUE(display.DecodePending());
    EXPECT_EQ(display.FileName(), dir.filePath(QStringLiteral("b.jpg"))) << "the name changes at once";
    display.WaitForPicture();
    EXPECT_FALSE(display.DecodePending());
    EXPECT_EQ(display.Bitmap().size(), QSize(64, 48));
    QCoreApplication::processEvents();
    EXPECT_EQ(display.Bitmap().size(), QSize(64, 48)) << "the first decode, if it ran, is dropped";
    EXPECT_GE(changes, 3);
}

TEST(DisplayScale, TheSmallestDctScaleThatStillFillsTheFittedPanel) {
    struct {
        QSize picture, panel;
        int expected;
    } cases[] = {
        {{3264, 2448}, {1200, 800}, 2},  // drawn 1067 x 800: a quarter (816 wide) would be enlarged
        {{3000, 2000}, {600, 400}, 4},   // 750 x 500 fills 600 x 400, an eighth (375) does not
        {{4000, 3000}, {500, 375}, 8},   // exactly an eighth
        {{4000, 3000}, {504, 378}, 4},   // a little more than an eighth
        {{3000, 2000}, {1500, 1000}, 2}, // exactly half
        {{3001, 2001}, {1500, 1000}, 2}, // odd sizes round up in the decoder
        {{2000, 3000}, {1200, 800}, 2},  // upright: the height limits, 533 x 800
        {{2000, 3000}, {1200, 1600}, 1}, // drawn 1067 x 1600: half (1000 x 1500) is too small
        {{640, 480}, {1200, 800}, 1},    // small pictures are enlarged anyway
        {{3000, 2000}, {0, 0}, 1},       // no panel known: full pixels
        {{3000, 2000}, {600, 0}, 1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TDisplayDecoder::ScaleFor(c.picture, c.panel), c.expected)
            << c.picture.width() << "x" << c.picture.height() << " in " << c.panel.width() << "x"
            << c.panel.height();
}

namespace {

// A picture with a sharp edge, so a decode that is not the file's shows.
QString WritePicture(const QString& path, int w, int h, const QColor& left, const QColor& right) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(left);
    QPainter(&img).fillRect(w / 2, 0, w - w / 2, h, right);
    WriteAll(path, EncodeJpeg(img, 90));
    return path;
}

void SetFileTime(const QString& path, int secondsAhead) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    f.setFileTime(QDateTime::currentDateTime().addSecs(secondsAhead), QFileDevice::FileModificationTime);
}

// Decodes as usual and counts the decodes of each file.
struct TDecodeCounter {
    QMutex mutex;
    QHash<QString, int> counts;
    int Of(const QString& path) {
        QMutexLocker lock(&mutex);
        return counts.value(path);
    }
    void Install(TPictureDisplay& display) {
        display.Decoder().SetDecodeFunction([this](const QString& path, const TDisplayDecodeOptions& options,
                                                   const std::atomic<bool>& cancel) {
            {
                QMutexLocker lock(&mutex);
                ++counts[path];
            }
            return DecodeForDisplay(path, options, &cancel);
        });
    }
};

} // namespace

TEST(PictureDisplay, AFittedViewDecodesNoLargerThanItsPanelAndFullPixelsOnDemand) {
    QTemporaryDir dir;
    TPicList list;
    list.AddFile(WritePicture(dir.filePath(QStringLiteral("a.jpg")), 1600, 1200, Qt::red, Qt::blue));
    struct {
        QSize panel, shown;
    } cases[] = {
        {{400, 300}, {400, 300}},     {{150, 150}, {200, 150}}, {{800, 700}, {800, 600}},
        {{1000, 1000}, {1600, 1200}}, {{}, {1600, 1200}},
    };
    for (const auto& c : cases) {
        TPictureDisplay display;
        display.SetPanelSize(c.panel);
        display.ShowPicture(list, 0);
        EXPECT_EQ(display.ShownBitmap().size(), c.shown) << c.panel.width() << "x" << c.panel.height();
        EXPECT_EQ(display.PictureSize(), QSize(1600, 1200));
        const QRgb right = display.ShownBitmap().pixel(display.ShownBitmap().width() * 3 / 4, 10);
        EXPECT_GT(qBlue(right), 200) << "the picture itself, reduced";
        EXPECT_EQ(display.Bitmap().size(), QSize(1600, 1200))
            << "whoever asks for the work bitmap gets every pixel";
        EXPECT_EQ(display.ShownScale(), 1);
    }
}

TEST(PictureDisplay, OneToOneAndZoomGetFullPixels) {
    QTemporaryDir dir;
    TPicList list;
    list.AddFile(WritePicture(dir.filePath(QStringLiteral("a.jpg")), 1600, 1200, Qt::red, Qt::blue));
    struct {
        const char* what;
        std::function<void(TPictureDisplay&)> act;
    } cases[] = {
        {"one to one",
         [](TPictureDisplay& d) {
             d.SetOneToOne();
         }},
        {"zoom",
         [](TPictureDisplay& d) {
             d.ZoomIn();
         }},
        {"waiting for the picture",
         [](TPictureDisplay& d) {
             d.WaitForPicture();
         }},
    };
    for (const auto& c : cases) {
        for (bool background : {false, true}) {
            TPictureDisplay display;
            display.SetBackgroundDecoding(background);
            display.SetPanelSize({400, 300});
            display.ShowPicture(list, 0);
            display.Decoder().WaitForIdle();
            ASSERT_EQ(display.ShownScale(), 4) << c.what;
            c.act(display);
            display.Decoder().WaitForIdle();
            EXPECT_EQ(display.ShownScale(), 1) << c.what << (background ? " in the background" : "");
            EXPECT_EQ(display.ShownBitmap().size(), QSize(1600, 1200)) << c.what;
            EXPECT_FALSE(display.DecodePending()) << c.what;
        }
    }
    // The view in force applies to the next picture too.
    TPictureDisplay display;
    display.SetPanelSize({400, 300});
    display.SetOneToOne();
    display.ShowPicture(list, 0);
    EXPECT_EQ(display.ShownBitmap().size(), QSize(1600, 1200));
}

TEST(PictureDisplay, ACachedNeighbourIsShownAtOnceAndDroppedWhenItsFileChanges) {
    QTemporaryDir dir;
    TPicList list;
    for (int i = 0; i < 4; ++i)
        list.AddFile(
            WritePicture(dir.filePath(QStringLiteral("p%1.jpg").arg(i)), 800, 600, Qt::red, Qt::blue));
    const QString second = list.Pictures(1).FFileName;
    TPictureDisplay display;
    TDecodeCounter counter;
    counter.Install(display);
    display.SetBackgroundDecoding(true);
    display.SetPanelSize({400, 300});
    display.ShowPicture(list, 0);
    display.Decoder().WaitForIdle();
    EXPECT_EQ(counter.Of(second), 1) << "decoded ahead";

    display.ShowPicture(list, 1);
    EXPECT_FALSE(display.DecodePending()) << "the neighbour is there at once";
    EXPECT_EQ(display.ShownBitmap().size(), QSize(400, 300));
    display.Decoder().WaitForIdle();
    EXPECT_EQ(counter.Of(second), 1) << "not decoded again";
    EXPECT_EQ(counter.Of(list.Pictures(2).FFileName), 1) << "the next one in the direction of travel";

    display.ShowPicture(list, 0);
    display.Decoder().WaitForIdle();
    EXPECT_EQ(counter.Of(list.Pictures(0).FFileName), 1) << "going back finds the one before";
    // Another program changes the neighbour: the cached picture is not shown.
    WritePicture(second, 800, 600, Qt::green, Qt::green);
    SetFileTime(second, 10);
    display.ShowPicture(list, 1);
    display.Decoder().WaitForIdle();
    EXPECT_EQ(counter.Of(second), 2);
    const QRgb right = display.ShownBitmap().pixel(300, 10);
    EXPECT_GT(qGreen(right), 200);
    EXPECT_LT(qBlue(right), 60);
}

TEST(DisplayView, TheDisplayDecodesForThePanelItIsShownIn) {
    QTemporaryDir dir;
    TPicList list;
    list.AddFile(WritePicture(dir.filePath(QStringLiteral("a.jpg")), 1600, 1200, Qt::red, Qt::blue));
    TPictureDisplay display;
    TDisplayView view(display);
    view.resize(400, 300);
    EXPECT_TRUE(display.PanelSize().isEmpty()) << "not shown yet: full pixels";
    view.show();
    const QSize panel = view.viewport()->size() * view.devicePixelRatio();
    EXPECT_EQ(display.PanelSize(), panel);
    display.ShowPicture(list, 0);
    EXPECT_EQ(display.ShownScale(), TDisplayDecoder::ScaleFor({1600, 1200}, panel));
    EXPECT_GT(display.ShownScale(), 1);
    view.resize(1700, 1300);
    EXPECT_EQ(display.ShownScale(), 1) << "a larger panel gets more pixels";
    EXPECT_EQ(view.Surface()->size(), view.viewport()->size());
}
