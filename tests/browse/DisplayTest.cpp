#include "browse/DisplayPainting.h"
#include "browse/PictureDisplay.h"
#include "catalogue/PicList.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFile>
#include <QFontMetrics>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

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
