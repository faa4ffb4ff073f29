#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

TProcessResult FullScreen(const QStringList& args) {
    return RunProgram(BinDir() + QStringLiteral("brimlo-tool"),
                      QStringList{QStringLiteral("fullscreen")} + args);
}

QStringList Fields(const TProcessResult& r) {
    return QString::fromUtf8(r.out).trimmed().split(u'\t');
}

} // namespace

TEST(FullScreenCommands, WhereThePictureLandsAndTheFramePainted) {
    QTemporaryDir dir;
    QImage img(4000, 3000, QImage::Format_RGB32);
    img.fill(QColor(40, 160, 60));
    const QString file = dir.filePath(QStringLiteral("a.jpg"));
    WriteAll(file, EncodeJpeg(img, 85));
    const struct {
        QStringList options;
        QString fitted, minZoom, zoom, src, target;
    } cases[] = {
        {{}, "240,0,1679,1079", "360", "360", "0,0,4000,3000", "240,0,1680,1080"},
        {{"--zoom", "1000"}, "240,0,1679,1079", "360", "1000", "1040,960,2960,2040", "0,0,1920,1080"},
        {{"--zoom", "1000", "--spot", "10,10"},
         "240,0,1679,1079",
         "360",
         "1000",
         "0,0,1920,1080",
         "0,0,1920,1080"},
        {{"--zoom", "100"}, "240,0,1679,1079", "360", "360", "0,0,4000,3000", "240,0,1680,1080"},
        {{"--screen", "1080x1920"}, "0,555,1079,1364", "270", "270", "0,0,4000,3000", "0,555,1080,1365"},
    };
    for (const auto& c : cases) {
        const TProcessResult r = FullScreen(QStringList{file} + c.options);
        ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
        const QStringList f = Fields(r);
        ASSERT_EQ(f.size(), 7) << r.out.toStdString();
        EXPECT_EQ(f[1], QStringLiteral("4000x3000"));
        EXPECT_EQ(f[2], c.fitted) << c.options.join(u' ').toStdString();
        EXPECT_EQ(f[3], c.minZoom) << c.options.join(u' ').toStdString();
        EXPECT_EQ(f[4], c.zoom) << c.options.join(u' ').toStdString();
        EXPECT_EQ(f[5], c.src) << c.options.join(u' ').toStdString();
        EXPECT_EQ(f[6], c.target) << c.options.join(u' ').toStdString();
    }

    const QString png = dir.filePath(QStringLiteral("frame.png"));
    ASSERT_EQ(FullScreen({file, QStringLiteral("--out"), png}).exitCode, 0);
    const QImage frame(png);
    ASSERT_EQ(frame.size(), QSize(1920, 1080));
    EXPECT_EQ(QColor(frame.pixel(239, 540)), QColor(Qt::black)) << "the band";
    EXPECT_NEAR(QColor(frame.pixel(960, 540)).green(), 160, 8) << "the picture";
    EXPECT_EQ(QColor(frame.pixel(1680, 540)), QColor(Qt::black));

    EXPECT_EQ(FullScreen({}).exitCode, 2);
    EXPECT_EQ(FullScreen({file, QStringLiteral("--screen"), QStringLiteral("breit")}).exitCode, 2);
    EXPECT_EQ(FullScreen({dir.filePath(QStringLiteral("fehlt.jpg"))}).exitCode, 1);
}

TEST(FullScreenCommands, APhotoTakenUprightIsTurned) {
    LUMO_REQUIRE_TESTDATA();
    const QString file = RealFile(QStringLiteral("jpeg_camera/samsung_sm-j327t1_phone_orient6.jpg"));
    const TProcessResult r = FullScreen({file});
    ASSERT_EQ(r.exitCode, 0);
    const QStringList f = Fields(r);
    ASSERT_EQ(f.size(), 7);
    const QStringList size = f[1].split(u'x');
    ASSERT_EQ(size.size(), 2);
    EXPECT_LT(size[0].toInt(), size[1].toInt()) << "standing: " << f[1].toStdString();
}
