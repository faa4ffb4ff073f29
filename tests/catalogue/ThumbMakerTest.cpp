#include "catalogue/ThumbMaker.h"
#include "common/Errors.h"
#include "imaging/Bitmap32.h"
#include "imaging/JpegCodec.h"
#include "imaging/Metafile.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {
class MetafileHelperEnvironment : public ::testing::Environment {
public:
    void SetUp() override { SetMetafileHelperPath(BinDir() + QStringLiteral("brimlo-metafile")); }
};
const auto* const kHelper = ::testing::AddGlobalTestEnvironment(new MetafileHelperEnvironment);

QImage Colour(int w, int h, QColor c) {
    QImage img(w, h, QImage::Format_RGB32);
    img.fill(c);
    return img;
}

int DarkPixels(const QImage& img, int rows) {
    int n = 0;
    for (int y = 0; y < rows && y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            n += qGray(img.pixel(x, y)) < 100;
    return n;
}
} // namespace

TEST(ThumbMaker, FittingRule) {
    EXPECT_EQ(FitIntoSquare(QSize(3000, 2000), 100), QSize(100, 66));
    EXPECT_EQ(FitIntoSquare(QSize(2000, 3000), 100), QSize(66, 100));
    EXPECT_EQ(FitIntoSquare(QSize(500, 500), 160), QSize(160, 160));
    EXPECT_EQ(FitIntoSquare(QSize(1000, 1), 100), QSize(100, 1)) << "a side never becomes 0";
    EXPECT_EQ(FitIntoSquare(QSize(1000, 1), 100, false), QSize(100, 0));
}

TEST(ThumbMaker, PicturesOfEachType) {
    QTemporaryDir dir;
    const QString jpg = dir.filePath(QStringLiteral("a.jpg"));
    WriteAll(jpg, EncodeJpeg(Colour(600, 400, Qt::red), 90));
    QImage t = MakeThumb(jpg, 100, true);
    EXPECT_EQ(t.size(), QSize(100, 66));
    EXPECT_GT(qRed(t.pixel(50, 33)), 200);

    // The embedded thumbnail stands in for the picture when allowed.
    TExifDataEx r;
    r.SetThumbnail(EncodeJpeg(Colour(160, 106, Qt::blue), 80));
    EXPECT_TRUE(StoreExif(jpg, r).isEmpty());
    EXPECT_GT(qBlue(MakeThumb(jpg, 100, true).pixel(50, 33)), 200);
    EXPECT_GT(qRed(MakeThumb(jpg, 100, false).pixel(50, 33)), 200);

    const QString bmp = dir.filePath(QStringLiteral("b.bmp"));
    Colour(40, 80, Qt::green).save(bmp);
    EXPECT_EQ(MakeThumb(bmp, 100, false).size(), QSize(50, 100));
    QImage transparent(20, 10, QImage::Format_ARGB32);
    transparent.fill(Qt::transparent);
    const QString png = dir.filePath(QStringLiteral("c.png"));
    transparent.save(png);
    const QImage pt = MakeThumb(png, 100, false);
    EXPECT_EQ(pt.size(), QSize(100, 50));
    EXPECT_EQ(pt.pixel(10, 10), qRgb(255, 255, 255)) << "drawn over white";
    WriteAll(dir.filePath(QStringLiteral("d.ico")), "icon");
    EXPECT_TRUE(MakeThumb(dir.filePath(QStringLiteral("d.ico")), 100, false).isNull()) << "icons draw nothing";
}

TEST(ThumbMaker, TextThumbnailsForMissingAndDefectivePictures) {
    QTemporaryDir dir;
    const QString empty = dir.filePath(QStringLiteral("leer.jpg"));
    WriteAll(empty, QByteArray());
    const QImage missing = MakeThumb(empty, 100, true);
    EXPECT_EQ(missing.size(), QSize(100, 100));
    EXPECT_GT(DarkPixels(missing, 15), 10) << "text is written at the top";
    EXPECT_EQ(MakeThumb(dir.filePath(QStringLiteral("gone.bmp")), 100, true).size(), QSize(100, 100));
    const QString broken = dir.filePath(QStringLiteral("kaputt.jpg"));
    WriteAll(broken, "\xFF\xD8\xFF\xE0 this is no picture");
    const QImage defective = MakeThumb(broken, 100, true);
    EXPECT_EQ(defective.size(), QSize(100, 100));
    EXPECT_EQ(defective, TextThumbnail(QStringLiteral("defektes Bild"), broken, 100));
    WriteAll(dir.filePath(QStringLiteral("bad.gif")), "GIF89a broken");
    EXPECT_THROW(MakeThumb(dir.filePath(QStringLiteral("bad.gif")), 100, true), ELumoError) << "the caller sees it";
}

TEST(ThumbMaker, PathsAreBrokenAtSeparators) {
    const auto fits = [](const QString& s) { return s.size() < 12; };
    EXPECT_EQ(BreakPathLines(QStringLiteral("/short"), fits), QStringList{QStringLiteral("/short")});
    EXPECT_EQ(BreakPathLines(QStringLiteral("/home/user/bilder/x.jpg"), fits),
              (QStringList{QStringLiteral("/home/user/bilder/"), QStringLiteral("x.jpg")}));
    EXPECT_EQ(BreakPathLines(QStringLiteral("abcdefghijklmnop"), fits),
              (QStringList{QStringLiteral("abcdefgh"), QStringLiteral("ijklmnop")}))
        << "no separator: pieces of 8 characters";
    EXPECT_EQ(BreakPathLines(QStringLiteral("/a/bcdefghijklmnop/q"), fits),
              (QStringList{QStringLiteral("/a/bcdefghijklmnop/"), QStringLiteral("q")}));
}

TEST(ThumbMaker, EveryRealFileGivesAThumbnailOrAMessage) {
    LUMO_REQUIRE_TESTDATA();
    int made = 0;
    for (const QString& folder : QDir(RealFile(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& file : RealFiles(folder)) {
            try {
                const QImage t = MakeThumb(file, 100, folder != u"jpeg_broken");
                if (!t.isNull()) {
                    EXPECT_LE(std::max(t.width(), t.height()), 100) << file.toStdString();
                    ++made;
                }
            } catch (const ELumoError& e) {
                EXPECT_FALSE(e.Message().isEmpty());
                EXPECT_TRUE(folder == u"gif" || folder == u"png" || folder == u"wmf" || folder == u"emf")
                    << file.toStdString() << ": " << e.what();
            }
        }
    }
    EXPECT_GT(made, 250);
}
