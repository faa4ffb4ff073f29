#include "common/Errors.h"
#include "imaging/Bitmap32.h"
#include "imaging/Metafile.h"
#include "imaging/PictureDecoder.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QProcess>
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
} // namespace

TEST(Scaling, QualitiesGiveTheRequestedSizeAndKeepFlatColours) {
    QImage flat(64, 48, QImage::Format_RGB32);
    flat.fill(QColor(10, 200, 30));
    for (TScalingQuality q : {sq_Nearest, sq_Draft, sq_Linear, sq_Kernel}) {
        for (QSize size : {QSize(16, 12), QSize(200, 150), QSize(64, 48)}) {
            const QImage s = ScaleImage(flat, size, q);
            ASSERT_EQ(s.size(), size) << int(q);
            EXPECT_EQ(s.pixel(size.width() / 2, size.height() / 2), qRgb(10, 200, 30)) << int(q);
        }
    }
    // Nearest neighbour keeps hard edges: no mixed colours appear.
    QImage stripes(4, 1, QImage::Format_RGB32);
    for (int x = 0; x < 4; ++x)
        stripes.setPixel(x, 0, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    const QImage big = ScaleImage(stripes, QSize(16, 1), sq_Nearest);
    for (int x = 0; x < 16; ++x)
        EXPECT_TRUE(big.pixel(x, 0) == qRgb(0, 0, 0) || big.pixel(x, 0) == qRgb(255, 255, 255));
    // Shrinking with a kernel averages: two stripes become grey.
    EXPECT_NEAR(qRed(ScaleImage(stripes, QSize(1, 1), sq_Kernel).pixel(0, 0)), 128, 20);
    EXPECT_NEAR(qRed(ScaleImage(stripes, QSize(2, 1), sq_Draft).pixel(0, 0)), 128, 2);
}

TEST(Metafiles, NominalSizesAndDisplaySize) {
    QByteArray placeable("\xD7\xCD\xC6\x9A\0\0", 6);
    placeable +=
        QByteArray("\0\0\0\0\xE8\x03\xF4\x01\xE8\x03", 10) + QByteArray(6, '\0'); // 1000 x 500 at 1000/inch
    EXPECT_EQ(MetafileHeaderSize(placeable), QSize(96, 48));
    EXPECT_FALSE(MetafileHeaderSize(QByteArray("\x01\x00\x09\x00", 4)));
    EXPECT_EQ(MetafileRenderSize(QSize(0, 0), QSize(1920, 1080)), QSize(1080, 1080));
    EXPECT_EQ(MetafileRenderSize(QSize(400, 100), QSize(1920, 1080)), QSize(1920, 480));
    EXPECT_EQ(MetafileRenderSize(QSize(100, 400), QSize(1920, 1080)), QSize(270, 1080));
}

TEST(Metafiles, RealFilesRenderOrFailWithAMessage) {
    LUMO_REQUIRE_TESTDATA();
    int rendered = 0;
    for (const QString& folder : {QStringLiteral("wmf"), QStringLiteral("emf")}) {
        for (const QString& file : RealFiles(folder)) {
            try {
                const QImage img = RenderMetafile(file, QSize(120, 90));
                EXPECT_EQ(img.size(), QSize(120, 90));
                ++rendered;
            } catch (const ELumoError& e) {
                EXPECT_TRUE(QFileInfo(file).fileName().contains(QStringLiteral("broken")) ||
                            QFileInfo(file).fileName().contains(QStringLiteral("mismatch")))
                    << file.toStdString() << ": " << e.what();
                EXPECT_TRUE(e.Message().contains(QFileInfo(file).fileName())) << "the message names the file";
            }
        }
    }
    EXPECT_GE(rendered, 21);
    // A file whose region record holds only part of a region header is drawn, not refused.
    const QImage full = RenderMetafile(RealFile(QStringLiteral("wmf/wmf2svg_fulltest.wmf")), QSize(400, 300));
    int ink = 0;
    for (int y = 0; y < full.height(); ++y)
        for (int x = 0; x < full.width(); ++x)
            ink += qAlpha(full.pixel(x, y)) > 0 && qGray(full.pixel(x, y)) < 128;
    EXPECT_GT(ink, 2000);
    // A picture of a placeable WMF is not empty.
    const QImage ant =
        RenderMetafile(RealFile(QStringLiteral("wmf/libwmf_ant_placeable.wmf")), QSize(211, 137));
    int painted = 0;
    for (int y = 0; y < ant.height(); ++y)
        for (int x = 0; x < ant.width(); ++x)
            painted += qAlpha(ant.pixel(x, y)) > 0 && qGray(ant.pixel(x, y)) < 200;
    EXPECT_GT(painted, 100);
}

// The helper's error output becomes the program's message: our German line, nothing the
// libraries say in passing (here a missing runtime folder).
TEST(Metafiles, TheHelpersMessageIsOnlyItsOwnGermanLine) {
    LUMO_REQUIRE_TESTDATA();
    QProcess helper;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    helper.setProcessEnvironment(env);
    const QString file = RealFile(QStringLiteral("emf/broken_emr_header_1.emf"));
    helper.start(MetafileHelperPath(),
                 {QStringLiteral("--render"), file, QStringLiteral("40"), QStringLiteral("30")});
    ASSERT_TRUE(helper.waitForFinished(20000));
    EXPECT_EQ(helper.exitCode(), 1);
    EXPECT_EQ(QString::fromUtf8(helper.readAllStandardError()),
              QStringLiteral("Die EMF-Datei \"%1\" ist beschädigt.\n").arg(QDir::toNativeSeparators(file)));
}

TEST(Metafiles, AFileThatIsNoMetafileIsAnError) {
    QTemporaryDir dir;
    WriteAll(dir.filePath(QStringLiteral("x.wmf")), QByteArray(200, 'x'));
    EXPECT_THROW(RenderMetafile(dir.filePath(QStringLiteral("x.wmf")), QSize(10, 10)), ELumoError);
    EXPECT_FALSE(MetafileNominalSize(dir.filePath(QStringLiteral("x.wmf"))));
}

TEST(DisplayDecoding, EveryRealFileDecodesOrReportsWhy) {
    LUMO_REQUIRE_TESTDATA();
    TDisplayDecodeOptions options;
    options.screen = QSize(640, 480);
    int decoded = 0;
    for (const QString& folder : QDir(RealFile(QString())).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        for (const QString& file : RealFiles(folder)) {
            QString error;
            const QImage img = DecodePictureForDisplay(file, options, &error);
            if (img.isNull()) {
                EXPECT_FALSE(error.isEmpty()) << file.toStdString();
            } else {
                EXPECT_TRUE(img.format() == QImage::Format_RGB32 || img.format() == QImage::Format_ARGB32)
                    << file.toStdString();
                ++decoded;
            }
        }
    }
    EXPECT_GT(decoded, 240);
}
