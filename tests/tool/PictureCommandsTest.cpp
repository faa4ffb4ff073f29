#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QStringList DecodeLine(const QStringList& args, int* exitCode = nullptr) {
    const auto r =
        RunProgram(BinDir() + QStringLiteral("brimlo-tool"), QStringList{QStringLiteral("decode")} + args);
    if (exitCode)
        *exitCode = r.exitCode;
    return QString::fromUtf8(r.out).trimmed().split(u'\t');
}

// The mean difference per colour channel of two pictures of the same size.
double MeanDifference(const QImage& a, const QImage& b) {
    double sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return sum / (3.0 * a.width() * a.height());
}

} // namespace

TEST(PictureCommands, DecodeTakesOnlyThePixelsAFittedViewNeeds) {
    QTemporaryDir dir;
    QImage img(1600, 1200, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    const QString file = dir.filePath(QStringLiteral("a.jpg"));
    WriteAll(file, EncodeJpeg(img, 85));
    struct {
        QStringList options;
        QString decoded, scale;
    } cases[] = {
        {{}, QStringLiteral("1600x1200"), QStringLiteral("1")},
        {{QStringLiteral("--fit"), QStringLiteral("400x300")},
         QStringLiteral("400x300"),
         QStringLiteral("4")},
        {{QStringLiteral("--fit"), QStringLiteral("150x150")},
         QStringLiteral("200x150"),
         QStringLiteral("8")},
        {{QStringLiteral("--fit"), QStringLiteral("1000x1000")},
         QStringLiteral("1600x1200"),
         QStringLiteral("1")},
    };
    for (const auto& c : cases) {
        const QStringList line = DecodeLine(QStringList{file} + c.options);
        ASSERT_EQ(line.size(), 4) << c.options.join(u' ').toStdString();
        EXPECT_EQ(line[1], QStringLiteral("1600x1200"));
        EXPECT_EQ(line[2], c.decoded) << c.options.join(u' ').toStdString();
        EXPECT_EQ(line[3], c.scale);
    }
    int exitCode = 0;
    DecodeLine({file, QStringLiteral("--fit"), QStringLiteral("breit")}, &exitCode);
    EXPECT_EQ(exitCode, 2);
    DecodeLine({dir.filePath(QStringLiteral("fehlt.jpg"))}, &exitCode);
    EXPECT_EQ(exitCode, 1);
}

TEST(PictureCommands, AReducedDecodeIsWhatImageMagickReadsAtThatScale) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("convert")))
        GTEST_SKIP() << "ImageMagick missing";
    QTemporaryDir dir;
    const QString file = RealFile(QStringLiteral("jpeg_camera/canon_powershot-g11.jpg"));
    const QString ours = dir.filePath(QStringLiteral("ours.png"));
    const QStringList line = DecodeLine(
        {file, QStringLiteral("--fit"), QStringLiteral("1200x800"), QStringLiteral("--out"), ours});
    ASSERT_EQ(line.size(), 4);
    EXPECT_EQ(line[1], QStringLiteral("3648x2736"));
    EXPECT_EQ(line[2], QStringLiteral("1824x1368")) << "half: a quarter (912 wide) would be enlarged to 1067";
    // ImageMagick lets libjpeg scale the same way when told the size wanted.
    const QString theirs = dir.filePath(QStringLiteral("theirs.ppm"));
    const auto r =
        RunProgram(QStringLiteral("convert"),
                   {QStringLiteral("-define"), QStringLiteral("jpeg:size=1824x1368"), file, theirs});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QImage a(ours), b(theirs);
    ASSERT_EQ(a.size(), b.size());
    // The same pixels; a full decode scaled down afterwards would differ by about 0.3.
    EXPECT_LT(MeanDifference(a, b), 0.1);
}
