#include "edit/FreeRotation.h"

#include "edit/Orientation.h"

#include <QImage>
#include <QPainter>
#include <cmath>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

// Four coloured quarters, so that where each lands shows the direction of the turn.
QImage Quarters(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    QPainter p(&img);
    p.fillRect(0, 0, w / 2, h / 2, QColor(255, 0, 0));                   // top left red
    p.fillRect(w / 2, 0, w - w / 2, h / 2, QColor(0, 255, 0));           // top right green
    p.fillRect(0, h / 2, w / 2, h - h / 2, QColor(0, 0, 255));           // bottom left blue
    p.fillRect(w / 2, h / 2, w - w / 2, h - h / 2, QColor(255, 255, 0)); // bottom right yellow
    return img;
}

bool Near(QRgb a, QRgb b, int tolerance = 2) {
    return std::abs(qRed(a) - qRed(b)) <= tolerance && std::abs(qGreen(a) - qGreen(b)) <= tolerance &&
           std::abs(qBlue(a) - qBlue(b)) <= tolerance;
}

} // namespace

TEST(FreeRotation, LineGivesTheAngle) {
    const struct {
        QPoint down, up;
        TRotationLine::TKind kind;
        float angle;
    } cases[] = {
        {{10, 10}, {10, 10}, TRotationLine::rl_None, 0},     // not moved
        {{0, 0}, {39, 0}, TRotationLine::rl_TooShort, 0},    // 39 pixels
        {{0, 0}, {30, 26}, TRotationLine::rl_TooShort, 0},   // 39.7 pixels
        {{0, 0}, {40, 0}, TRotationLine::rl_Angle, 0},       // exactly 40: long enough
        {{100, 50}, {20, 50}, TRotationLine::rl_Angle, 180}, // right to left
        {{0, 0}, {0, 50}, TRotationLine::rl_Angle, 90},      // downwards: clockwise on screen
        {{0, 50}, {0, 0}, TRotationLine::rl_Angle, 270},     // upwards
        {{0, 0}, {100, 100}, TRotationLine::rl_Angle, 45},
        {{0, 100}, {100, 0}, TRotationLine::rl_Angle, 315},
    };
    for (const auto& c : cases) {
        const TRotationLine line = RotationLine(c.down, c.up);
        EXPECT_EQ(line.kind, c.kind) << c.up.x() << "," << c.up.y();
        if (c.kind == TRotationLine::rl_Angle)
            EXPECT_NEAR(line.angle, c.angle, 1e-3) << c.up.x() << "," << c.up.y();
    }
    // A line that is almost rightward from below stays below 360.
    const TRotationLine almost = RotationLine({0, 1}, {100000, 0});
    EXPECT_GE(almost.angle, 0.f);
    EXPECT_LT(almost.angle, 360.f);
}

TEST(FreeRotation, SizeIsTheRoundedBoundingBox) {
    const struct {
        QSize size;
        double degrees;
        QSize expected;
    } cases[] = {
        {{100, 60}, 0, {100, 60}},
        {{100, 60}, 90, {60, 100}},
        {{101, 61}, 90, {61, 101}},
        {{100, 60}, 180, {100, 60}},
        // (w + h) / sqrt 2 = 113.1, but the corners lie at -6.57 and 106.57 about (50, 30).
        {{100, 60}, 45, {114, 114}},
        // Corners at x -8.3 and 108.3, y -20.98 and 80.98.
        {{100, 60}, -30, {116, 102}},
        // An odd side turns about the pixel left of its middle.
        {{3, 2}, 90, {2, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RotatedSize(c.size, c.degrees), c.expected)
            << c.size.width() << "x" << c.size.height() << " " << c.degrees;
}

TEST(FreeRotation, QuarterAndHalfTurnsMatchTheFixedTurns) {
    const QImage src = Quarters(40, 20);
    // Half a turn about the middle of an even-sized picture lands on whole pixels.
    EXPECT_EQ(RotateByAngle(src, 180), ApplyOrientationOp(src, TOrientationOp::Rotate180));
    // A positive angle turns counter-clockwise as seen on the screen.
    EXPECT_EQ(RotateByAngle(src, 90), ApplyOrientationOp(src, TOrientationOp::RotateLeft90));
    EXPECT_EQ(RotateByAngle(src, 270), ApplyOrientationOp(src, TOrientationOp::RotateRight90));
}

TEST(FreeRotation, FortyFiveDegreesHasBlackCornersAndKeepsTheMiddle) {
    const QImage src = Quarters(100, 60);
    const QImage out = RotateByAngle(src, 45);
    ASSERT_EQ(out.size(), QSize(114, 114));
    for (const QPoint corner : {QPoint(0, 0), QPoint(113, 0), QPoint(0, 113), QPoint(113, 113)})
        EXPECT_EQ(out.pixel(corner), qRgb(0, 0, 0)) << corner.x() << "," << corner.y();
    // Turned counter-clockwise, the top-right (green) quarter comes to the top, the
    // bottom-left (blue) one to the bottom, red to the left and yellow to the right.
    EXPECT_TRUE(Near(out.pixel(57, 20), qRgb(0, 255, 0)));
    EXPECT_TRUE(Near(out.pixel(57, 94), qRgb(0, 0, 255)));
    EXPECT_TRUE(Near(out.pixel(20, 57), qRgb(255, 0, 0)));
    EXPECT_TRUE(Near(out.pixel(94, 57), qRgb(255, 255, 0)));
}

TEST(FreeRotation, SmallAngleInterpolatesAndKeepsAKnownPixel) {
    // A horizontal gradient turned by a small angle: the middle keeps its colour.
    QImage src(201, 101, QImage::Format_RGB32);
    for (int y = 0; y < src.height(); ++y)
        for (int x = 0; x < src.width(); ++x)
            src.setPixel(x, y, qRgb(x, 128, 255 - x));
    const double degrees = 10;
    const QImage out = RotateByAngle(src, degrees);
    ASSERT_EQ(out.size(), RotatedSize(src.size(), degrees));
    const int cx = out.width() / 2, cy = out.height() / 2;
    const int ox = (out.width() - src.width()) / 2;
    EXPECT_TRUE(Near(out.pixel(cx, cy), src.pixel(cx - ox, src.height() / 2), 2));
    // 40 pixels above the middle shows what lay 40 * sin(10°) = 6.9 pixels right of the
    // middle's top: turned counter-clockwise, the right side comes up.
    const double expectedX = cx - ox + 40 * std::sin(degrees * M_PI / 180);
    EXPECT_NEAR(qRed(out.pixel(cx, cy - 40)), expectedX, 1.5);
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
}
