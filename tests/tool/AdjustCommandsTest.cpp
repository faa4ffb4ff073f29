#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

TProcessResult Adjust(const QStringList& args) {
    return RunProgram(BinDir() + QStringLiteral("brimlo-tool"), QStringList{QStringLiteral("adjust")} + args);
}

// One row: red 50..200 in steps of 50, green and blue fixed.
QImage Row() {
    QImage img(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        img.setPixel(x, 0, qRgb(50 + 50 * x, 100, 150));
    return img;
}

} // namespace

TEST(AdjustCommands, LimitsAndTheAdjustedPictures) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(Row().save(in));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    const struct {
        QStringList options;
        QString faktor; // the line "faktor", empty when none
        QRgb pixels[4];
    } cases[] = {
        // All channels by the total limits 50..200: F 217.
        {{QStringLiteral("--stretch"), QStringLiteral("0")},
         QStringLiteral("217 217 217"),
         {qRgb(0, 84, 169), qRgb(84, 84, 169), qRgb(169, 84, 169), qRgb(254, 84, 169)}},
        // Each channel by its own: green and blue one level wide.
        {{QStringLiteral("--stretch"), QStringLiteral("0"), QStringLiteral("--channel"),
          QStringLiteral("rot")},
         QStringLiteral("217 32640 32640"),
         {qRgb(0, 0, 0), qRgb(84, 0, 0), qRgb(169, 0, 0), qRgb(254, 0, 0)}},
        {{QStringLiteral("--bw"), QStringLiteral("0")},
         {},
         {qRgb(100, 100, 100), qRgb(116, 116, 116), qRgb(133, 133, 133), qRgb(150, 150, 150)}},
        // Red limit 200: g = 150 gives 150 x 5865 / 4400 = 199.9.
        {{QStringLiteral("--sepia")},
         {},
         {qRgb(133, 110, 75), qRgb(155, 128, 87), qRgb(177, 146, 100), qRgb(200, 165, 113)}},
        // Through (50, 0), (100, 100) and (255, 10), so 150 gives 100 - 29.03.
        {{QStringLiteral("--curve"), QStringLiteral("50:0,100:100,255:10")},
         {},
         {qRgb(0, 100, 71), qRgb(100, 100, 71), qRgb(71, 100, 71), qRgb(42, 100, 71)}},
    };
    for (const auto& c : cases) {
        // Each case writes over the result of the one before: with --overwrite.
        const auto r = Adjust(QStringList{in} + c.options +
                              QStringList{QStringLiteral("--out"), out, QStringLiteral("--overwrite")});
        const QString what = c.options.join(u' ');
        ASSERT_EQ(r.exitCode, 0) << what.toStdString() << r.err.toStdString();
        const QStringList lines = QString::fromUtf8(r.out).trimmed().split(u'\n');
        ASSERT_GE(lines.size(), 3) << what.toStdString();
        EXPECT_EQ(lines[0], QStringLiteral("dunkel\t50 100 150 50"));
        EXPECT_EQ(lines[1], QStringLiteral("hell\t200 100 150 200"));
        EXPECT_EQ(lines.size() > 3 ? lines[3] : QString(),
                  c.faktor.isEmpty() ? QString() : "faktor\t" + c.faktor);
        const QImage result(out);
        ASSERT_EQ(result.size(), QSize(4, 1));
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(result.pixel(x, 0) & 0xFFFFFF, c.pixels[x] & 0xFFFFFF)
                << what.toStdString() << " pixel " << x;
    }
}

TEST(AdjustCommands, WrongUseAndUnreadablePictures) {
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.png"));
    ASSERT_TRUE(Row().save(in));
    const QString out = dir.filePath(QStringLiteral("out.png"));
    const struct {
        QStringList args;
        int exitCode;
    } cases[] = {
        {{in}, 0}, // the histogram only
        {{in, QStringLiteral("--stretch"), QStringLiteral("51"), QStringLiteral("--out"), out}, 2},
        {{in, QStringLiteral("--bw"), QStringLiteral("5"), QStringLiteral("--out"), out}, 2},
        {{in, QStringLiteral("--sepia")}, 2}, // no --out
        {{in, QStringLiteral("--sepia"), QStringLiteral("--bw"), QStringLiteral("1"), QStringLiteral("--out"),
          out},
         2},
        {{in, QStringLiteral("--curve"), QStringLiteral("100:0,50:10,200:200"), QStringLiteral("--out"), out},
         2},
        {{in, QStringLiteral("--stretch"), QStringLiteral("1"), QStringLiteral("--channel"),
          QStringLiteral("lila"), QStringLiteral("--out"), out},
         2},
        {{dir.filePath(QStringLiteral("fehlt.png")), QStringLiteral("--sepia"), QStringLiteral("--out"), out},
         1},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Adjust(c.args).exitCode, c.exitCode) << c.args.join(u' ').toStdString();
}

// An adjusted camera picture keeps what the camera wrote: a sideways one its orientation
// tag (the pixels are the file's as stored), the date and model, with the software mark.
TEST(AdjustCommands, AnAdjustedJpegKeepsTheSourcesMetadata) {
    const QString source = RealFile(QStringLiteral("jpeg_orientation/orientation_landscape_6.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString in = CopyInto(dir.path(), source);
    const QString out = dir.filePath(QStringLiteral("grau.jpg"));
    const auto r = Adjust({in, QStringLiteral("--bw"), QStringLiteral("0"), QStringLiteral("--out"), out});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QStringList tags = {
        QStringLiteral("n"),        QStringLiteral("Orientation"),      QStringLiteral("Make"),
        QStringLiteral("Model"),    QStringLiteral("DateTimeOriginal"), QStringLiteral("Software"),
        QStringLiteral("ImageSize")};
    const auto read = ExifToolRead({in, out}, tags);
    if (read.size() != 2)
        GTEST_SKIP() << "exiftool missing";
    for (const char* kept : {"Orientation", "Make", "Model", "DateTimeOriginal", "ImageSize"})
        EXPECT_EQ(read[1].value(QLatin1String(kept)), read[0].value(QLatin1String(kept))) << kept;
    EXPECT_TRUE(read[1].value(QStringLiteral("Software")).toString().contains(QStringLiteral("Lumo")));
    const QImage grey(out);
    ASSERT_FALSE(grey.isNull());
    const QRgb p = grey.pixel(grey.width() / 2, grey.height() / 2);
    EXPECT_LE(std::abs(qRed(p) - qBlue(p)), 3) << "grey";
}
