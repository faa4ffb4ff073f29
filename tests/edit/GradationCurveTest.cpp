/*
 * Tests TGradationCurve, which keeps five key points in curve coordinates 0..255 and derives a
 * 256-entry lookup table from them. Mouse input arrives in area coordinates, where ToArea shifts x
 * and flips y so that up on screen is up on the curve. Hover is tracked by MouseMove without a
 * button. MouseDown then starts a drag of a hovered movable point, and dragging pushes
 * neighbouring points along to keep the x order, with Table() following the new points.
 * PaintGradation and PaintHistogram are checked pixel by pixel against fixed colours.
 */
#include "edit/GradationCurve.h"

#include "edit/AdjustmentPainting.h"

#include <QImage>
#include <QPainter>
#include <gtest/gtest.h>
#include <vector>

using namespace lumo;

namespace {

using TPoints = TGradationCurve::TKeyPoints;

// The identity curve: points 0 and 4 are the fixed ends and the three between are movable.
const TPoints kStraight = {QPoint(0, 0), QPoint(64, 64), QPoint(128, 128), QPoint(192, 192),
                           QPoint(255, 255)};

} // namespace

// Between two points the offset from the segment's start y is rounded, halves away from zero. In
// the falling segment, x = 32 gives an offset of −127.5, rounded to −128, so the value is 255 −
// 128 = 127. Where several points share an x, the last one's y is used there, as at 150 and at
// 100.
TEST(GradationCurve, LookupTables) {
    const struct {
        const char* name;
        TPoints points;
        // Pairs of x and the table value expected at that x, checked one by one.
        std::vector<std::pair<int, int>> entries; // x, table value
    } cases[] = {
        {"straight", kStraight, {{0, 0}, {1, 1}, {63, 63}, {64, 64}, {100, 100}, {200, 200}, {255, 255}}},
        {"rounded halves away from zero",
         {QPoint(0, 0), QPoint(100, 50), QPoint(128, 128), QPoint(192, 192), QPoint(255, 255)},
         {{1, 1}, {3, 2}, {99, 50}, {100, 50}, {101, 53}}},
        {"falling segment",
         {QPoint(0, 255), QPoint(64, 0), QPoint(128, 128), QPoint(192, 192), QPoint(255, 255)},
         {{0, 255}, {1, 251}, {32, 127}, {63, 4}, {64, 0}, {96, 64}}},
        {"pushed together at 150",
         {QPoint(0, 0), QPoint(150, 64), QPoint(150, 128), QPoint(192, 192), QPoint(255, 255)},
         {{75, 32}, {149, 64}, {150, 128}, {151, 130}}},
        // A segment of no width at the end gives its x the last point's value, not one below
        // the point before.
        {"zero width at the right end",
         {QPoint(0, 0), QPoint(64, 64), QPoint(128, 128), QPoint(255, 100), QPoint(255, 255)},
         {{254, 100}, {255, 255}}},
        {"zero width at the left end",
         {QPoint(0, 0), QPoint(0, 200), QPoint(128, 128), QPoint(192, 192), QPoint(255, 255)},
         {{0, 200}, {1, 199}}},
        {"three points at one x",
         {QPoint(0, 0), QPoint(100, 10), QPoint(100, 20), QPoint(100, 240), QPoint(255, 255)},
         {{99, 10}, {100, 240}, {101, 240}}},
        {"all at the right end",
         {QPoint(0, 0), QPoint(255, 30), QPoint(255, 40), QPoint(255, 50), QPoint(255, 255)},
         {{0, 0}, {254, 30}, {255, 255}}},
    };
    for (const auto& c : cases) {
        const auto table = TGradationCurve::CurveTable(c.points);
        for (const auto& [x, y] : c.entries)
            EXPECT_EQ(table[x], y) << c.name << " at " << x;
        // Whatever the points, every entry must stay in 0..255.
        for (int x = 0; x < 256; ++x)
            ASSERT_TRUE(table[x] >= 0 && table[x] <= 255) << c.name << " at " << x;
    }
}

TEST(GradationCurve, HoverAndDragRules) {
    TGradationCurve curve;
    EXPECT_EQ(curve.Table()[77], 77);
    const QPoint p1 = TGradationCurve::ToArea(QPoint(64, 64));
    // Curve (64, 64) lands at area (67, 193): x is moved by 3 and y becomes 257 − y, so (0, 0) is
    // at (3, 257).
    EXPECT_EQ(p1, QPoint(67, 193));

    // The fixed ends are never hovered; the square reaches 3 pixels around a point.
    EXPECT_EQ(curve.MouseMove(TGradationCurve::ToArea(QPoint(0, 0)), false), TGradationCurve::gc_none);
    // The fixed end at (0, 0) cannot be grabbed.
    EXPECT_FALSE(curve.MouseDown(QPoint(3, 257)));
    // Three pixels off on both axes still counts as over the point.
    EXPECT_EQ(curve.MouseMove(p1 + QPoint(3, -3), false), TGradationCurve::gc_hover);
    EXPECT_EQ(curve.HoveredPoint(), 1);
    // The return value reports a change of hover: staying on the same point gives gc_none, while
    // leaving it (four pixels off) or coming back gives gc_hover.
    EXPECT_EQ(curve.MouseMove(p1, false), TGradationCurve::gc_none);
    EXPECT_EQ(curve.MouseMove(p1 + QPoint(4, 0), false), TGradationCurve::gc_hover);
    EXPECT_EQ(curve.HoveredPoint(), -1);
    EXPECT_EQ(curve.MouseMove(p1, false), TGradationCurve::gc_hover);

    // Dragging (64, 64) to x = 150 takes (128, 128) along.
    ASSERT_TRUE(curve.MouseDown(p1));
    // With the button down, moves change the curve and report gc_curve.
    EXPECT_EQ(curve.MouseMove(p1 + QPoint(50, 0), true), TGradationCurve::gc_curve);
    // The point moves to x = 64 + 86 = 150 and pushes point 2 from 128 to 150, while point 3 at
    // 192 is not reached.
    EXPECT_EQ(curve.MouseMove(p1 + QPoint(86, 0), true), TGradationCurve::gc_curve);
    EXPECT_EQ(curve.KeyPoints()[1], QPoint(150, 64));
    EXPECT_EQ(curve.KeyPoints()[2], QPoint(150, 128));
    EXPECT_EQ(curve.KeyPoints()[3], QPoint(192, 192));
    EXPECT_EQ(curve.Table()[149], 64);
    EXPECT_EQ(curve.Table()[150], 128);
    // Up on the screen is up on the curve; no coordinate leaves 0..255.
    curve.MouseMove(p1 + QPoint(86, -20), true);
    EXPECT_EQ(curve.KeyPoints()[1], QPoint(150, 84));
    // Both coordinates clamp at 255, and every later point is pushed to x = 255; the last point's
    // y there, 255, fills table entry 255.
    curve.MouseMove(p1 + QPoint(500, -500), true);
    EXPECT_EQ(curve.KeyPoints()[1], QPoint(255, 255));
    EXPECT_EQ(curve.KeyPoints()[2], QPoint(255, 128));
    EXPECT_EQ(curve.KeyPoints()[3], QPoint(255, 192));
    EXPECT_EQ(curve.KeyPoints()[4], QPoint(255, 255));
    EXPECT_EQ(curve.Table()[255], 255);
    curve.MouseUp();
    // After MouseUp, moves with the button held no longer drag anything.
    EXPECT_EQ(curve.MouseMove(QPoint(10, 10), true), TGradationCurve::gc_none);

    // The last movable point dragged to the left pushes the earlier ones back.
    curve.Reset();
    const QPoint p3 = TGradationCurve::ToArea(QPoint(192, 192));
    curve.MouseMove(p3, false);
    ASSERT_TRUE(curve.MouseDown(p3));
    // The point moves from x = 192 to 10 and pushes points 1 and 2 back to 10, but the fixed start
    // stays at (0, 0).
    curve.MouseMove(p3 - QPoint(182, 0), true);
    curve.MouseUp();
    EXPECT_EQ(curve.KeyPoints()[1], QPoint(10, 64));
    EXPECT_EQ(curve.KeyPoints()[2], QPoint(10, 128));
    EXPECT_EQ(curve.KeyPoints()[3], QPoint(10, 192));
    EXPECT_EQ(curve.KeyPoints()[0], QPoint(0, 0));
    EXPECT_EQ(curve.Table()[10], 192);
}

TEST(GradationCurve, Drawing) {
    TGradationCurve curve;
    QImage img(TGradationCurve::kAreaSize, TGradationCurve::kAreaSize, QImage::Format_RGB32);
    const auto draw = [&] {
        // Magenta shows any pixel the painter left untouched.
        img.fill(Qt::magenta);
        QPainter p(&img);
        PaintGradation(p, curve);
    };
    draw();
    const QPoint p1 = TGradationCurve::ToArea(QPoint(64, 64));
    const struct {
        QPoint at;
        QRgb colour;
    } pixels[] = {
        {QPoint(0, 0), qRgb(204, 204, 204)},
        {QPoint(3, 3), qRgb(238, 238, 238)},
        {TGradationCurve::ToArea(QPoint(100, 100)), qRgb(255, 0, 0)}, // the curve
        {TGradationCurve::ToArea(QPoint(100, 120)), qRgb(238, 238, 238)},
        {p1, qRgb(255, 255, 0)},
        {p1 + QPoint(-3, -3), qRgb(0, 0, 0)},
        {TGradationCurve::ToArea(QPoint(0, 0)) + QPoint(-3, 3), qRgb(0, 128, 0)},
    };
    for (const auto& px : pixels)
        EXPECT_EQ(img.pixel(px.at), px.colour) << px.at.x() << "," << px.at.y();
    // Hovering point 1 changes its outline to red, while the unhovered point 2 keeps black.
    curve.MouseMove(p1, false);
    draw();
    EXPECT_EQ(img.pixel(p1 + QPoint(3, 3)), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(TGradationCurve::ToArea(QPoint(128, 128)) + QPoint(3, 3)), qRgb(0, 0, 0));
}

TEST(HistogramDrawing, ChannelsAndLimits) {
    // One pixel each at 10, 20, 30 and 40 in every channel, and red also at 200.
    THistogram h;
    // Per channel, FMaxIntensity is the count drawn at full height, and the significant components
    // give the dark and bright limits, drawn as pale lines in the channel's colour. The total of
    // the three channels reaches 3 at each of 10..40.
    for (int v : {10, 20, 30, 40})
        for (int c = ch_red; c <= ch_blue; ++c)
            h.IntensityArray[c][v] = 1;
    h.IntensityArray[ch_red][200] = 1;
    for (int v = 0; v < 256; ++v)
        h.IntensityArray[ch_total][v] =
            h.IntensityArray[ch_red][v] + h.IntensityArray[ch_green][v] + h.IntensityArray[ch_blue][v];
    h.FMaxIntensity = {1, 1, 1, 3};
    h.FMinSignificantColorComponent = {10, 20, 30, 10};
    h.FMaxSignificantColorComponent = {200, 40, 40, 200};
    const QSize box(260, 40);
    QImage img(box, QImage::Format_RGB32);
    const auto draw = [&](TColorChannel front) {
        img.fill(Qt::magenta);
        QPainter p(&img);
        PaintHistogram(p, box, h, front);
    };
    const QRgb grey = qRgb(204, 204, 204);
    draw(ch_red);
    // Bars are drawn one pixel right of their value, so value 10 is at x = 11, and the front
    // channel is drawn over the others.
    EXPECT_EQ(img.pixel(11, 39), qRgb(255, 0, 0)); // red in front of green and blue
    EXPECT_EQ(img.pixel(11, 0), qRgb(255, 0, 0));  // full height: count = scale
    EXPECT_EQ(img.pixel(12, 39), grey);
    EXPECT_EQ(img.pixel(201, 39), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(10, 0), qRgb(255, 170, 170));  // red dark limit
    EXPECT_EQ(img.pixel(202, 0), qRgb(255, 170, 170)); // red bright limit + 2
    EXPECT_EQ(img.pixel(20, 5), qRgb(170, 255, 170));
    EXPECT_EQ(img.pixel(30, 5), qRgb(170, 170, 255));
    // Green and blue share a bright limit at 40, drawn at x = 42, and blue is drawn last, so its
    // colour shows there.
    EXPECT_EQ(img.pixel(42, 5), qRgb(170, 170, 255)); // blue drawn after green at 40 + 2
    draw(ch_green);
    EXPECT_EQ(img.pixel(11, 39), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(201, 39), qRgb(255, 0, 0)); // a back channel still shows
    draw(ch_total);
    // Total counts 3 against its own scale 3: full height, black; one count is a third.
    EXPECT_EQ(img.pixel(11, 1), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(201, 39), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(201, 27), qRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(201, 26), grey);
    EXPECT_EQ(img.pixel(10, 5), qRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(202, 5), qRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(20, 5), grey);
}
