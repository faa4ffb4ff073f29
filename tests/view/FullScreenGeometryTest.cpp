/*
 * Pins down the arithmetic of the full-screen geometry in a series of table-driven checks. They
 * cover fitting a picture with bands, the source and target rectangles around a spot at a zoom in
 * per mille, and the limits of double clicks, drag and wheel zoom. Slow zoom, panning to the
 * edges, round trips between screen and picture points, and the monitor helpers are checked too.
 * Each case builds a geometry through Fitted, then sets the spot or zoom and calls
 * CalcSrcAndTargetRect before reading. MaxRect's result ends at the last pixel, whereas a
 * geometry's rectangles end one past it.
 */
#include "view/FullScreenGeometry.h"

#include "common/Arith.h"
#include "support/TestSupport.h"
#include "view/FullScreenMonitors.h"

#include <gtest/gtest.h>

using namespace lumo;

namespace lumo {
// Lets gtest print TRectEdges as four numbers in failure messages.
inline void PrintTo(const TRectEdges& r, std::ostream* os) {
    *os << "(" << r.Left << ", " << r.Top << ", " << r.Right << ", " << r.Bottom << ")";
}
} // namespace lumo

namespace {

TFullScreenGeometry Fitted(QSize picture, QSize screen) {
    TFullScreenGeometry g;
    g.NewPicture(picture, screen);
    return g;
}

// Where a picture point lands on the screen (the inverse of ScreenToPicture).
QPoint PictureToScreen(const TFullScreenGeometry& g, const QPoint& p) {
    // Offsets from the source rectangle's left and top are scaled and then placed at the target
    // rectangle's corner.
    return QPoint(g.PictureToScreenLength(p.x() - g.SrcRect().Left) + g.TargetRect().Left,
                  g.PictureToScreenLength(p.y() - g.SrcRect().Top) + g.TargetRect().Top);
}

} // namespace

TEST(FullScreenGeometry, TheFitRuleWithItsBands) {
    const struct {
        const char* what;
        QSize picture, screen;
        TRectEdges fitted, unused1, unused2;
    } cases[] = {
        {"landscape on a wide screen: by height",
         {4000, 3000},
         {1920, 1080},
         {240, 0, 1679, 1079},
         {0, 0, 240, 1080},
         {1679, 0, 1920, 1080}},
        {"portrait on a wide screen",
         {3000, 4000},
         {1920, 1080},
         {555, 0, 1364, 1079},
         {0, 0, 555, 1080},
         {1364, 0, 1920, 1080}},
        {"the screen's own proportions: by height, no band",
         {1920, 1080},
         {1920, 1080},
         {0, 0, 1919, 1079},
         {0, 0, 0, 1080},
         {1919, 0, 1920, 1080}},
        {"panorama: by width, bands above and below",
         {4000, 1000},
         {1920, 1080},
         {0, 300, 1919, 779},
         {0, 0, 1920, 300},
         {0, 779, 1920, 1080}},
        {"landscape on a tall screen",
         {4000, 3000},
         {1080, 1920},
         {0, 555, 1079, 1364},
         {0, 0, 1080, 555},
         {0, 1364, 1080, 1920}},
        {"portrait on a tall screen",
         {3000, 4000},
         {1080, 1920},
         {0, 240, 1079, 1679},
         {0, 0, 1080, 240},
         {0, 1679, 1080, 1920}},
        {"half a pixel rounds away from zero, the left edge truncates",
         {5, 2},
         {4000, 1081},
         {648, 0, 3350, 1080},
         {0, 0, 648, 1081},
         {3350, 0, 4000, 1081}},
        {"a tiny picture is enlarged",
         {4, 3},
         {1920, 1080},
         {240, 0, 1679, 1079},
         {0, 0, 240, 1080},
         {1679, 0, 1920, 1080}},
    };
    for (const auto& c : cases) {
        TRectEdges u1, u2;
        const TRectEdges r = TFullScreenGeometry::MaxRect(
            c.picture.width(), c.picture.height(), {0, 0, c.screen.width(), c.screen.height()}, &u1, &u2);
        EXPECT_EQ(r, c.fitted) << c.what;
        EXPECT_EQ(u1, c.unused1) << c.what;
        EXPECT_EQ(u2, c.unused2) << c.what;
    }
}

TEST(FullScreenGeometry, ANewPictureIsFittedAndCentred) {
    const struct {
        const char* what;
        QSize picture, screen;
        bool byWidth;
        int minZoom;
        TRectEdges src, target;
    } cases[] = {
        {"4000 x 3000 on 1920 x 1080",
         {4000, 3000},
         {1920, 1080},
         false,
         360,
         {0, 0, 4000, 3000},
         {240, 0, 1680, 1080}},
        {"same proportions as the screen",
         {3840, 2160},
         {1920, 1080},
         false,
         500,
         {0, 0, 3840, 2160},
         {0, 0, 1920, 1080}},
        {"portrait", {3000, 4000}, {1920, 1080}, false, 270, {0, 0, 3000, 4000}, {555, 0, 1365, 1080}},
        {"panorama", {4000, 1000}, {1920, 1080}, true, 480, {0, 0, 4000, 1000}, {0, 300, 1920, 780}},
        {"smaller than the screen: enlarged",
         {640, 480},
         {1920, 1080},
         false,
         2250,
         {0, 0, 640, 480},
         {239, 0, 1679, 1080}},
        {"landscape on a tall screen",
         {4000, 3000},
         {1080, 1920},
         true,
         270,
         {0, 0, 4000, 3000},
         {0, 555, 1080, 1365}},
    };
    for (const auto& c : cases) {
        const TFullScreenGeometry g = Fitted(c.picture, c.screen);
        EXPECT_EQ(g.AdjustByWidth(), c.byWidth) << c.what;
        EXPECT_EQ(g.MinZoom(), c.minZoom) << c.what;
        EXPECT_EQ(g.Zoom(), c.minZoom) << c.what;
        EXPECT_EQ(g.SrcRect(), c.src) << c.what;
        EXPECT_EQ(g.TargetRect(), c.target) << c.what;
        EXPECT_EQ(g.SpotPoint(), QPoint(c.picture.width() / 2, c.picture.height() / 2)) << c.what;
        EXPECT_EQ(g.SpotPointB(), QPoint(c.screen.width() / 2, c.screen.height() / 2)) << c.what;
        EXPECT_EQ(g.SlowDelta(), 1) << c.what;
    }
}

TEST(FullScreenGeometry, VisiblePartAroundTheSpotAtAZoom) {
    const struct {
        const char* what;
        QPoint spot;
        int zoom;
        TRectEdges src, target;
    } cases[] = {
        {"1:1 in the middle", {2000, 1500}, 1000, {1040, 960, 2960, 2040}, {0, 0, 1920, 1080}},
        {"1:1 near the top left: pushed inside", {100, 100}, 1000, {0, 0, 1920, 1080}, {0, 0, 1920, 1080}},
        {"1:1 near the bottom right: pushed inside",
         {3990, 2990},
         1000,
         {2080, 1920, 4000, 3000},
         {0, 0, 1920, 1080}},
        {"2:1", {2000, 1500}, 2000, {1520, 1230, 2480, 1770}, {0, 0, 1920, 1080}},
        {"odd lengths: the extra pixel on the right and bottom",
         {2000, 1500},
         700,
         {629, 729, 3372, 2272},
         {0, 0, 1920, 1080}},
        {"wider than the picture only across: centred that way",
         {2000, 1500},
         400,
         {0, 150, 4000, 2850},
         {160, 0, 1760, 1080}},
        {"smaller both ways: sw = 5765.8 and the offsets round",
         {2000, 1500},
         333,
         {0, 0, 4000, 3000},
         {294, 40, 1626, 1039}},
    };
    for (const auto& c : cases) {
        TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
        g.SetSpotPoint(c.spot);
        g.SetZoom(c.zoom);
        g.CalcSrcAndTargetRect();
        EXPECT_EQ(g.SrcRect(), c.src) << c.what;
        EXPECT_EQ(g.TargetRect(), c.target) << c.what;
    }
}

TEST(FullScreenGeometry, ZoomStepsAndTheirLimits) {
    TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
    // Double clicks double up to 2000 and halve down to the fit.
    const int doubled[] = {720, 1440, 2880, 2880};
    for (int expected : doubled) {
        g.DoubleClick(false);
        EXPECT_EQ(g.Zoom(), expected);
    }
    // The halving stops at the fit of 360.
    const int halved[] = {1440, 720, 360, 360};
    for (int expected : halved) {
        g.DoubleClick(true);
        EXPECT_EQ(g.Zoom(), expected);
    }
    EXPECT_EQ(g.MovePoint(), g.SpotPointB()) << "a double click puts the mouse point back to the middle";

    // A picture smaller than the screen starts above 2000: double clicks keep it.
    TFullScreenGeometry small = Fitted({640, 480}, {1920, 1080});
    // Doubling is refused above 2000, and halving would go below the fit of 2250, so neither step
    // changes the zoom.
    small.DoubleClick(false);
    EXPECT_EQ(small.Zoom(), 2250);
    small.DoubleClick(true);
    EXPECT_EQ(small.Zoom(), 2250);

    // Shift-drag: the zoom grows with the way up, within the fit and 3000.
    const struct {
        const char* what;
        int startZoom;
        int dy; // upwards
        int expected;
    } drags[] = {
        {"20 up", 360, 20, 396},
        {"100 up", 1000, 100, 1500},
        {"far up: 3000 at most", 1000, 1000, 3000},
        {"down: smaller", 1000, -100, 500},
        {"far down: the fit at least", 1000, -150, 360},
        {"beyond 200 down: still the fit", 1000, -400, 360},
        {"1 up at the fit rounds 361.8", 360, 1, 362},
    };
    for (const auto& d : drags) {
        TFullScreenGeometry z = Fitted({4000, 3000}, {1920, 1080});
        z.SetZoom(d.startZoom);
        z.LeftButtonDown({960, 540});
        z.DragZoom({960, 540 - d.dy});
        EXPECT_EQ(z.Zoom(), d.expected) << d.what;
        EXPECT_EQ(z.MovePoint().y(), 540 - d.dy) << d.what;
    }
    TFullScreenGeometry tiny = Fitted({64, 48}, {1920, 1080});
    tiny.DragZoom({960, 0});
    // 64 x 48 is fitted at 22500 per mille, above the 3000 limit, and drag zoom leaves it there.
    EXPECT_EQ(tiny.Zoom(), tiny.MinZoom()) << "a fit above 3000 stays the fit";

    // The shift animation needs a picture larger than the screen.
    TFullScreenGeometry shift = Fitted({4000, 3000}, {1920, 1080});
    EXPECT_TRUE(shift.ZoomForShift());
    EXPECT_EQ(shift.Zoom(), 540);
    // The second call finds the zoom already raised to 540 and returns false.
    EXPECT_FALSE(shift.ZoomForShift());
    EXPECT_EQ(shift.Zoom(), 540);
}

TEST(FullScreenGeometry, SlowZoomTurnsAtThreeTimesTheFitAndAtTheFit) {
    TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
    // 360 * 1.001 rounds back to 360: one more instead.
    g.SlowZoomStep();
    EXPECT_EQ(g.Zoom(), 361);
    int highest = 0;
    int ticks = 0;
    while (g.SlowDelta() > 0 && ticks < 100000) {
        g.SlowZoomStep();
        highest = std::max(highest, g.Zoom());
        ++ticks;
    }
    // The turn at three times the fit, 1080, comes one step past it, at 1081, and the next step
    // down lands on 1080.
    EXPECT_EQ(highest, 1081) << "turns once past three times the fit";
    EXPECT_EQ(g.Zoom(), 1080);
    int lowest = g.Zoom();
    while (g.SlowDelta() < 0 && ticks < 200000) {
        g.SlowZoomStep();
        lowest = std::min(lowest, g.Zoom());
        ++ticks;
    }
    EXPECT_EQ(lowest, 360) << "and again at the fit";
    // Turning at the fit adds one, so the step after 360 is 361.
    EXPECT_EQ(g.Zoom(), 361);

    // 1000 per mille grows by 0.1 percent exactly.
    g.SetZoom(1000);
    g.SlowZoomStep();
    EXPECT_EQ(g.Zoom(), 1001);
}

TEST(FullScreenGeometry, PanningStopsAtEachEdge) {
    const struct {
        const char* what;
        int dx, dy;
        bool moved;
        TRectEdges src;
    } cases[] = {
        {"nothing asked", 0, 0, false, {1040, 960, 2960, 2040}},
        {"within", 40, -60, true, {1080, 900, 3000, 1980}},
        {"left edge", -5000, 0, true, {0, 960, 1920, 2040}},
        {"top edge", 0, -5000, true, {1040, 0, 2960, 1080}},
        {"right edge", 5000, 0, true, {2080, 960, 4000, 2040}},
        {"bottom edge", 0, 5000, true, {1040, 1920, 2960, 3000}},
        {"both edges at once", -5000, 5000, true, {0, 1920, 1920, 3000}},
    };
    for (const auto& c : cases) {
        TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
        g.SetZoom(1000);
        g.CalcSrcAndTargetRect();
        const QPoint spot = g.SpotPoint();
        EXPECT_EQ(g.ShiftSrcRect(c.dx, c.dy), c.moved) << c.what;
        EXPECT_EQ(g.SrcRect(), c.src) << c.what;
        EXPECT_EQ(g.SpotPoint(), spot) << c.what << ": the spot stays";
        if (c.moved && (std::abs(c.dx) >= 5000 || std::abs(c.dy) >= 5000)) {
            // A second shift past an edge reports no movement.
            EXPECT_FALSE(g.ShiftSrcRect(c.dx, c.dy)) << c.what << ": at the edge nothing moves";
        }
    }

    // Narrower than the screen at this zoom: it stays centred across whatever the mouse does.
    TFullScreenGeometry portrait = Fitted({3000, 4000}, {1920, 1080});
    // The portrait at its fit is narrower than the screen, so neither ShiftSrcRect nor DragShift
    // moves it, and the target stays centred.
    EXPECT_FALSE(portrait.ShiftSrcRect(300, 0));
    EXPECT_EQ(portrait.SrcRect(), (TRectEdges{0, 0, 3000, 4000}));
    portrait.LeftButtonDown({900, 500});
    EXPECT_FALSE(portrait.DragShift({1500, 500}));
    EXPECT_EQ(portrait.TargetRect(), (TRectEdges{555, 0, 1365, 1080}));

    // Dragging: the picture follows the mouse.
    TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
    g.SetZoom(2000);
    g.CalcSrcAndTargetRect();
    const TRectEdges before = g.SrcRect();
    g.LeftButtonDown({960, 540});
    EXPECT_TRUE(g.DragShift({1060, 500}));
    // At 2000 per mille, 100 screen pixels right are 50 picture pixels, and 40 up are 20 picture
    // pixels down.
    EXPECT_EQ(g.SrcRect().Left, before.Left - 50) << "100 screen pixels right at 2:1";
    EXPECT_EQ(g.SrcRect().Top, before.Top + 20);
    EXPECT_EQ(g.MovePoint(), QPoint(1060, 500));
}

TEST(FullScreenGeometry, ScreenAndPicturePointsMapBothWays) {
    const struct {
        QSize picture;
        int zoom;
        QPoint spot;
    } cases[] = {
        {{4000, 3000}, 360, {2000, 1500}}, {{4000, 3000}, 1000, {1200, 900}},
        {{4000, 3000}, 2880, {3000, 600}}, {{3000, 4000}, 270, {1500, 2000}},
        {{640, 480}, 2250, {320, 240}},    {{640, 480}, 3000, {100, 400}},
    };
    for (const auto& c : cases) {
        TFullScreenGeometry g = Fitted(c.picture, {1920, 1080});
        g.SetSpotPoint(c.spot);
        g.SetZoom(c.zoom);
        g.CalcSrcAndTargetRect();
        // A picture pixel is (1000 / zoom) screen pixels: half of that is the rounding slack.
        const int pictureSlack = 1000 / (2 * c.zoom) + 1;
        const int screenSlack = c.zoom / 2000 + 1;
        const TRectEdges t = g.TargetRect();
        for (int x = t.Left; x < t.Right; x += 97)
            for (int y = t.Top; y < t.Bottom; y += 89) {
                const QPoint s(x, y);
                const QPoint back = PictureToScreen(g, g.ScreenToPicture(s));
                EXPECT_LE(std::abs(back.x() - x), screenSlack) << c.zoom << " at " << x << "," << y;
                EXPECT_LE(std::abs(back.y() - y), screenSlack) << c.zoom << " at " << x << "," << y;
            }
        const TRectEdges src = g.SrcRect();
        for (int x = src.Left; x < src.Right; x += 131)
            for (int y = src.Top; y < src.Bottom; y += 113) {
                const QPoint p(x, y);
                const QPoint back = g.ScreenToPicture(PictureToScreen(g, p));
                EXPECT_LE(std::abs(back.x() - x), pictureSlack) << c.zoom << " at " << x << "," << y;
                EXPECT_LE(std::abs(back.y() - y), pictureSlack) << c.zoom << " at " << x << "," << y;
            }
    }
    // The middle of the screen at the fit is the middle of the picture.
    TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
    g.SetSpotPoint({0, 0});
    g.CenterSpot();
    EXPECT_EQ(g.SpotPoint(), QPoint(2000, 1500));
    // A click sets the spot to the picture point under it.
    g.LeftButtonDown({240, 1079});
    // Screen point 240,1079 is the left edge of the target at the fit, so the picture y is 1079 *
    // 1000 / 360 computed with MulDiv.
    EXPECT_EQ(g.SpotPoint(), QPoint(0, MulDiv(1079, 1000, 360)));
}

TEST(FullScreenGeometry, TheWheelKeepsThePointUnderTheMouse) {
    TFullScreenGeometry g = Fitted({4000, 3000}, {1920, 1080});
    g.SetZoom(1000);
    g.CalcSrcAndTargetRect();
    const QPoint mouse(700, 400);
    const QPoint under = g.ScreenToPicture(mouse);
    g.WheelZoom(mouse, 1);
    // One wheel step takes 1000 to 1200 and moves the view so that the picture point under the
    // mouse stays within one pixel.
    EXPECT_EQ(g.Zoom(), 1200);
    EXPECT_LE(std::abs(g.ScreenToPicture(mouse).x() - under.x()), 1);
    EXPECT_LE(std::abs(g.ScreenToPicture(mouse).y() - under.y()), 1);
    g.WheelZoom(mouse, -10);
    EXPECT_EQ(g.Zoom(), g.MinZoom()) << "not below the fit";
    g.WheelZoom(mouse, 10);
    g.WheelZoom(mouse, 10);
    // Two steps of 10 each go past 3000 and are held at 3000.
    EXPECT_EQ(g.Zoom(), 3000) << "not above 3000";
}

TEST(FullScreenMonitors, WhichMonitorTheFullScreenTakes) {
    const struct {
        const char* what;
        bool useMon2;
        int count, mainOn, expected;
    } creation[] = {
        {"one monitor", true, 1, 0, 0},
        {"second wanted, main on the first", true, 2, 0, 1},
        {"second wanted, main on the second", true, 2, 1, 0},
        {"not wanted", false, 2, 0, 0},
        {"not wanted, main on the second", false, 2, 1, 0},
    };
    // The second monitor is taken only when it is wanted, there are two monitors and the main
    // window is on the first one.
    for (const auto& c : creation)
        EXPECT_EQ(CreationMonitor(c.useMon2, c.count, c.mainOn), c.expected) << c.what;

    const struct {
        int nearest, count;
        int other, here;
        TMonitorSwap swap;
    } moves[] = {
        {0, 1, 0, 0, {0, 0}},
        {0, 2, 1, 0, {1, 0}},
        {1, 2, 0, 1, {0, 1}},
        {2, 3, 0, 1, {0, 1}},
    };
    for (const auto& m : moves) {
        EXPECT_EQ(OtherMonitor(m.nearest, m.count), m.other) << m.nearest << " of " << m.count;
        EXPECT_EQ(ThisMonitor(m.nearest, m.count), m.here) << m.nearest << " of " << m.count;
        // With one monitor each answer is monitor 0; with three the table expects other 0 and this
        // 1 for nearest 2.
        EXPECT_EQ(SwapMonitors(m.nearest, m.count), m.swap) << m.nearest << " of " << m.count;
    }

    const QList<QRect> two{QRect(0, 0, 1920, 1080), QRect(1920, 0, 1920, 1080)};
    EXPECT_EQ(NearestMonitor(two, {100, 100}), 0);
    EXPECT_EQ(NearestMonitor(two, {1920, 0}), 1);
    // A point outside every rectangle goes to the nearest one, and an empty list gives 0.
    EXPECT_EQ(NearestMonitor(two, {5000, 500}), 1) << "outside: the nearest";
    EXPECT_EQ(NearestMonitor(two, {-50, 2000}), 0);
    EXPECT_EQ(NearestMonitor({}, {5, 5}), 0);
}
