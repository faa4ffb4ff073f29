#include "common/Errors.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {
// A picture with a recognisable layout: red left half, blue right half.
QImage TwoColours(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, x < w / 2 ? qRgb(220, 20, 20) : qRgb(20, 20, 220));
    return img;
}
} // namespace

TEST(JpegCodec, EncodesBaselineThatOthersReadAndDecodesItBack) {
    const QByteArray jpeg = EncodeJpeg(TwoColours(64, 48), 90);
    const auto layout = ReadJpegLayout(jpeg);
    ASSERT_TRUE(layout);
    EXPECT_EQ(layout->frameSize, QSize(64, 48));
    EXPECT_FALSE(layout->progressive);
    EXPECT_EQ(uchar(jpeg[layout->scanStart - 0]), 0xFF);
    const QImage back = DecodeJpeg(jpeg).image;
    ASSERT_EQ(back.size(), QSize(64, 48));
    EXPECT_GT(qRed(back.pixel(5, 5)), 180);
    EXPECT_GT(qBlue(back.pixel(60, 40)), 180);
    if (HaveProgram(QStringLiteral("identify"))) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("a.jpg"));
        WriteAll(path, jpeg);
        const auto r = RunProgram(QStringLiteral("identify"), {QStringLiteral("-format"), QStringLiteral("%m %w %h %[interlace]"), path});
        EXPECT_EQ(QString::fromUtf8(r.out).trimmed(), QStringLiteral("JPEG 64 48 None"));
    }
}

TEST(JpegCodec, QualityOutsideOneToHundredIsAnError) {
    const QImage img = TwoColours(8, 8);
    EXPECT_THROW(EncodeJpeg(img, 0), ELumoError);
    EXPECT_THROW(EncodeJpeg(img, 101), ELumoError);
    EXPECT_NO_THROW(EncodeJpeg(img, 1));
    EXPECT_NO_THROW(EncodeJpeg(img, 100));
    EXPECT_GT(EncodeJpeg(TwoColours(256, 256), 100).size(), EncodeJpeg(TwoColours(256, 256), 5).size());
}

TEST(JpegCodec, DctScalingDecodesSmaller) {
    const QByteArray jpeg = EncodeJpeg(TwoColours(800, 600), 80);
    EXPECT_EQ(DecodeJpeg(jpeg, 2).image.size(), QSize(400, 300));
    EXPECT_EQ(DecodeJpeg(jpeg, 4).image.size(), QSize(200, 150));
    EXPECT_EQ(DecodeJpeg(jpeg, 8).image.size(), QSize(100, 75));
    EXPECT_EQ(JpegScaleDenomFor(QSize(3000, 2000), QSize(160, 160)), 8);
    EXPECT_EQ(JpegScaleDenomFor(QSize(1000, 700), QSize(160, 160)), 4);
    EXPECT_EQ(JpegScaleDenomFor(QSize(200, 200), QSize(160, 160)), 1);
}

TEST(JpegCodec, GreyAndCmykPicturesDecodeInColourOrder) {
    LUMO_REQUIRE_TESTDATA();
    const QString grey = RealFile(QStringLiteral("jpeg_structure/"));
    QDir structure(grey);
    bool sawGrey = false;
    for (const QString& name : structure.entryList({QStringLiteral("*gray*"), QStringLiteral("*grey*")}, QDir::Files)) {
        const QImage img = DecodeJpegFile(structure.filePath(name)).image;
        ASSERT_FALSE(img.isNull()) << name.toStdString();
        const QRgb p = img.pixel(img.width() / 2, img.height() / 2);
        EXPECT_EQ(qRed(p), qGreen(p)) << "grey stays grey";
        EXPECT_EQ(qGreen(p), qBlue(p));
        sawGrey = true;
    }
    EXPECT_TRUE(sawGrey);
    for (const QString& file : RealFiles(QStringLiteral("jpeg_cmyk"))) {
        try {
            const TJpegDecoded d = DecodeJpegFile(file);
            // Compare with ImageMagick's reading of the same file where available.
            if (!HaveProgram(QStringLiteral("convert")))
                continue;
            QTemporaryDir dir;
            const QString png = dir.filePath(QStringLiteral("ref.png"));
            RunProgram(QStringLiteral("convert"), {file + QStringLiteral("[0]"), QStringLiteral("-colorspace"), QStringLiteral("sRGB"), png});
            const QImage ref(png);
            if (ref.isNull() || ref.size() != d.image.size() || !d.warning.isEmpty())
                continue;
            const QPoint c(ref.width() / 3, ref.height() / 3);
            EXPECT_NEAR(qRed(ref.pixel(c)), qRed(d.image.pixel(c)), 40) << file.toStdString();
            EXPECT_NEAR(qBlue(ref.pixel(c)), qBlue(d.image.pixel(c)), 40) << file.toStdString();
        } catch (const ELumoError& e) {
            EXPECT_FALSE(e.Message().isEmpty());
        }
    }
}

TEST(JpegCodec, EveryRealJpegDecodesOrFailsWithAGermanMessage) {
    LUMO_REQUIRE_TESTDATA();
    int decoded = 0;
    for (const QString& folder : QDir(RealFile(QString())).entryList({QStringLiteral("jpeg_*")}, QDir::Dirs)) {
        for (const QString& file : RealFiles(folder)) {
            try {
                const TJpegDecoded d = DecodeJpegFile(file, 4);
                EXPECT_FALSE(d.image.isNull()) << file.toStdString();
                ++decoded;
            } catch (const ELumoError& e) {
                EXPECT_TRUE(folder == u"jpeg_broken" || folder == u"jpeg_structure") << file.toStdString();
                EXPECT_TRUE(e.Message().contains(QStringLiteral("können nicht gelesen werden")) ||
                            e.Message().contains(QStringLiteral("zu groß oder leer")))
                    << e.what();
            }
        }
    }
    EXPECT_GT(decoded, 170);
}

TEST(JpegCodec, TruncatedDataDecodesInPartWithAWarning) {
    const QByteArray jpeg = EncodeJpeg(TwoColours(320, 240), 90);
    const TJpegDecoded d = DecodeJpeg(jpeg.left(jpeg.size() / 2));
    EXPECT_EQ(d.image.size(), QSize(320, 240));
    EXPECT_TRUE(d.warning.startsWith(QStringLiteral("Die JPEG-Daten sind unvollständig oder beschädigt"))) << d.warning.toStdString();
    EXPECT_THROW(DecodeJpeg(QByteArray("\x89PNG\r\n\x1a\n0000000000")), ELumoError);
    EXPECT_THROW(DecodeJpeg(jpeg.left(100)), ELumoError);
}
