/*
 * Tests lossless JPEG turns and mirrors: IsPerfectTurn decides from the size and MCU size whether
 * the result would be exact, and TurnJpegLosslessly gives an empty optional when not. Turned data
 * is decoded and compared with ApplyOrientationOp on the decoded pixels. Round trips must restore
 * the compressed data, and APP and comment segments must come through unchanged. Truncated or
 * non-JPEG input must give nothing.
 */
#include "edit/LosslessJpegTurn.h"

#include "edit/Orientation.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "support/TestSupport.h"

#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// The defaults are what Compare returns for pictures of different size, so both limits in the
// callers fail.
struct TDifference {
    double mean = 1e9;
    int max = 255;
};

// Each scan line is read as an array of QRgb, so both pictures have to be in a 32-bit format.
TDifference Compare(const QImage& a, const QImage& b) {
    TDifference d;
    if (a.size() != b.size())
        return d;
    qint64 sum = 0;
    // The maximum starts at 0 only once the sizes match; otherwise the default of 255 is kept.
    d.max = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto* pa = reinterpret_cast<const QRgb*>(a.constScanLine(y));
        const auto* pb = reinterpret_cast<const QRgb*>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x)
            for (int v :
                 {qRed(pa[x]) - qRed(pb[x]), qGreen(pa[x]) - qGreen(pb[x]), qBlue(pa[x]) - qBlue(pb[x])}) {
                sum += std::abs(v);
                d.max = std::max(d.max, std::abs(v));
            }
    }
    d.mean = double(sum) / (3.0 * a.width() * a.height());
    return d;
}

// A label for failure messages; "?" covers a value outside the listed enumerators.
const char* Name(TOrientationOp op) {
    switch (op) {
    case TOrientationOp::RotateLeft90:
        return "left";
    case TOrientationOp::RotateRight90:
        return "right";
    case TOrientationOp::Rotate180:
        return "180";
    case TOrientationOp::FlipHorz:
        return "mirror-h";
    case TOrientationOp::FlipVert:
        return "mirror-v";
    }
    return "?";
}

// The order matches the five bool columns of the first test.
const TOrientationOp kAllOps[] = {TOrientationOp::RotateLeft90, TOrientationOp::RotateRight90,
                                  TOrientationOp::Rotate180, TOrientationOp::FlipHorz,
                                  TOrientationOp::FlipVert};

// Keeps APP0 to APP15 (0xE0 to 0xEF) and COM (0xFE) segments, the ones that hold metadata, so two
// files' lists can be compared.
QList<TJpegSegment> AppSegments(const QByteArray& jpeg) {
    QList<TJpegSegment> kept;
    for (const TJpegSegment& s : JpegSegments(jpeg))
        if ((s.marker >= 0xE0 && s.marker <= 0xEF) || s.marker == 0xFE)
            kept << s;
    return kept;
}

} // namespace

TEST(LosslessJpegTurn, PerfectOnlyWhereTheMovedEdgeIsWholeMcus) {
    // A partial MCU edge must stay at the right or bottom. Take 3264 x 1836 with 16 x 8 MCUs: 1836
    // / 8 = 229.5, so the bottom edge is partial. A left turn moves it to the right edge and
    // mirroring left to right keeps it at the bottom, so both are perfect. A right turn, a half
    // turn and a vertical mirror bring it to the left or top, so they are not.
    const struct {
        int w, h, mcuW, mcuH;
        bool left, right, half, mirrorH, mirrorV;
    } cases[] = {
        {3648, 2736, 16, 8, true, true, true, true, true},
        {3264, 1836, 16, 8, true, false, false, true, false}, // 1836 = 229.5 MCU rows
        {450, 600, 16, 16, false, false, false, false, false},
        {2, 1, 16, 16, false, false, false, false, false},
        {1704, 2272, 16, 16, false, true, false, false, true}, // 1704 = 106.5 MCUs wide
    };
    for (const auto& c : cases) {
        const bool expected[] = {c.left, c.right, c.half, c.mirrorH, c.mirrorV};
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(IsPerfectTurn(c.w, c.h, c.mcuW, c.mcuH, kAllOps[i]), expected[i])
                << c.w << "x" << c.h << " " << Name(kAllOps[i]);
    }
}

TEST(LosslessJpegTurn, PixelsMatchAReferenceTurnOnCameraPictures) {
    // 4:2:0, 4:2:2 with restart markers, and a large 4:2:2 picture.
    for (const char* file :
         {"jpeg_orientation/hopper_orientation_3.jpg", "jpeg_camera/fujifilm_finepix-2650_trailing.jpg",
          "jpeg_camera/canon_powershot-g11.jpg"}) {
        const QString path = RealFile(QString::fromLatin1(file));
        if (path.isEmpty())
            GTEST_SKIP() << "no test data";
        const QByteArray original = ReadAll(path);
        const QImage pixels = DecodeJpeg(original).image;
        for (TOrientationOp op : kAllOps) {
            // An empty optional here would mean the turn was refused, which these sizes must not
            // cause.
            const auto turned = TurnJpegLosslessly(original, op);
            ASSERT_TRUE(turned) << file << " " << Name(op);
            const QImage reference = ApplyOrientationOp(pixels, op);
            const TDifference d = Compare(DecodeJpeg(*turned).image, reference);
            // Only the chroma upsampling, now along the other axis, may differ a little.
            EXPECT_LT(d.mean, 1.0) << file << " " << Name(op);
            EXPECT_LE(d.max, 48) << file << " " << Name(op);
        }
    }
}

TEST(LosslessJpegTurn, FourQuarterTurnsGiveTheSameCompressedData) {
    // Restart intervals of 4 and 1596 MCUs, camera data after the end of the picture.
    for (const char* file :
         {"jpeg_orientation/hopper_orientation_6.jpg", "jpeg_camera/fujifilm_finepix-2650_trailing.jpg",
          "jpeg_camera/olympus_c720uz.jpg", "jpeg_camera/nikon_coolpix-e990.jpg",
          "jpeg_camera/kodak_z1012-is_ifd0-rating0.jpg"}) {
        const QString path = RealFile(QString::fromLatin1(file));
        if (path.isEmpty())
            GTEST_SKIP() << "no test data";
        const QByteArray original = ReadAll(path);
        for (TOrientationOp op : {TOrientationOp::RotateRight90, TOrientationOp::RotateLeft90}) {
            QByteArray data = original;
            for (int i = 0; i < 4; ++i) {
                auto turned = TurnJpegLosslessly(data, op);
                ASSERT_TRUE(turned) << file << " turn " << i;
                // The first turn has to change the data; otherwise the final equality would prove
                // nothing.
                if (i == 0)
                    EXPECT_FALSE(SameCompressedData(original, *turned)) << file;
                data = *turned;
            }
            EXPECT_TRUE(SameCompressedData(original, data)) << file << " " << Name(op);
            // Four turns must also carry every APP and comment segment over unchanged.
            EXPECT_EQ(AppSegments(data), AppSegments(original)) << file;
        }
        // Each of these is its own inverse, so doing it twice must restore the data.
        for (TOrientationOp op :
             {TOrientationOp::FlipHorz, TOrientationOp::FlipVert, TOrientationOp::Rotate180}) {
            const auto once = TurnJpegLosslessly(original, op);
            ASSERT_TRUE(once);
            const auto twice = TurnJpegLosslessly(*once, op);
            ASSERT_TRUE(twice);
            EXPECT_TRUE(SameCompressedData(original, *twice)) << file << " " << Name(op);
        }
    }
}

TEST(LosslessJpegTurn, EverySegmentBeforeThePictureStays) {
    const QString path = RealFile(QStringLiteral("jpeg_camera/nikon_d40_orient6_xpauthor_xmp_iptc.jpg"));
    if (path.isEmpty())
        GTEST_SKIP() << "no test data";
    const QByteArray original = ReadAll(path);
    const auto turned = TurnJpegLosslessly(original, TOrientationOp::RotateRight90);
    ASSERT_TRUE(turned);
    EXPECT_EQ(AppSegments(*turned), AppSegments(original));
    const auto layout = ReadJpegLayout(*turned);
    ASSERT_TRUE(layout);
    // The frame header must give the turned size, 2000 x 3008.
    EXPECT_EQ(layout->frameSize, QSize(2000, 3008));
}

TEST(LosslessJpegTurn, ImperfectSizesAndDamagedDataGiveNothing) {
    const QString portrait = RealFile(QStringLiteral("jpeg_orientation/orientation_landscape_6.jpg"));
    const QString phone = RealFile(QStringLiteral("jpeg_camera/blackberry_z10_phone_orient6_trailing.jpg"));
    if (portrait.isEmpty() || phone.isEmpty())
        GTEST_SKIP() << "no test data";
    // This sample has no exact turn or mirror at all.
    for (TOrientationOp op : kAllOps)
        EXPECT_FALSE(TurnJpegLosslessly(ReadAll(portrait), op)) << Name(op);
    const QByteArray phoneData = ReadAll(phone);
    // By the edge rule above, this phone picture allows the left turn but not the right one.
    EXPECT_FALSE(TurnJpegLosslessly(phoneData, TOrientationOp::RotateRight90));
    EXPECT_TRUE(TurnJpegLosslessly(phoneData, TOrientationOp::RotateLeft90));
    // Cut off in the middle of the picture data.
    EXPECT_FALSE(TurnJpegLosslessly(phoneData.left(phoneData.size() / 2), TOrientationOp::RotateLeft90));
    EXPECT_FALSE(TurnJpegLosslessly(QByteArray("not a picture"), TOrientationOp::Rotate180));
}
