/*
 * Drives the full-screen controller without a window, as a sequence of steps. Each test sets a
 * screen size and feeds TFullScreenPicture values through UpdatePict or UpdateResolution. It calls
 * Tick in place of the animation timer and Paint onto a scratch image. It then reads the
 * controller's frames, geometry, transition time and animation flag. The fixture puts in a
 * settings store made from an empty file name and puts the previous store back in its destructor,
 * so each test reads the stored choices it writes itself.
 */
#include "view/FullScreenController.h"

#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

class Controller : public ::testing::Test {
protected:
    // SetSettings returns the store it replaces, which is kept here so the destructor can restore
    // it.
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    ~Controller() override { SetSettings(std::move(previous)); }
};

// Bitmap and pictureSize start out equal; the tests shrink the bitmap afterwards to stand for a
// reduced decode of a larger picture.
TFullScreenPicture Picture(QSize size, QColor color, int orientation = 0) {
    TFullScreenPicture p;
    p.bitmap = QImage(size, QImage::Format_RGB32);
    p.bitmap.fill(color);
    p.pictureSize = size;
    p.orientation = orientation;
    return p;
}

// The painted image is thrown away; the tests read the controller's own ScreenImage and frames
// after painting.
void Paint(TFullScreenController& c) {
    QImage screen(c.ScreenSize(), QImage::Format_RGB32);
    QPainter p(&screen);
    c.Paint(p);
}

// A transition that shows the old screen left of a border moving right with the time, and
// records the times it was asked for.
class TSweep : public TTransition {
public:
    // A duration of 80 ms, with ticks of 40 ms, gives frames at 0, 40 and 80.
    explicit TSweep(std::vector<int>* times) : FTimes(times) { FDuration = 80; }
    void GetMixedImage32(const quint32* source1, const quint32* source2, quint32* target, int aWidth,
                         int aHeight, int aTime) const override {
        FTimes->push_back(aTime);
        // For example, a width of 400 at time 40 gives a border of 400 * 40 / 80 = 200, so columns
        // 0 to 199 take source2, the new picture, and the rest keep source1.
        const int border = aWidth * aTime / FDuration;
        for (int y = 0; y < aHeight; ++y)
            for (int x = 0; x < aWidth; ++x) {
                // The row offset is widened to size_t before the multiply.
                const size_t i = size_t(y) * aWidth + x;
                target[i] = x < border ? source2[i] : source1[i];
            }
    }

private:
    std::vector<int>* FTimes;
};

} // namespace

TEST_F(Controller, AHardCutShowsTheNewPictureAndClosesOneTickLater) {
    TFullScreenController c;
    c.SetScreenSize({320, 240});
    c.SetVisible(true);
    c.UpdatePict(Picture({320, 240}, Qt::red));
    // UpdatePict turns on the animation tick even for a hard cut, because the tick is what ends
    // the change.
    EXPECT_TRUE(c.ScreenAnimationEnabled()) << "the tick runs the change";
    EXPECT_EQ(c.CurrentTransition().Duration(), 0);
    Paint(c);
    EXPECT_EQ(QColor(c.ScreenImage().pixel(10, 10)), QColor(Qt::red));
    EXPECT_TRUE(c.InTransition());
    c.Tick();
    // One tick moves the transition time from 0 to 40, past the hard cut's duration of 0, so the
    // timer stops.
    EXPECT_EQ(c.TransitionTime(), 40);
    EXPECT_FALSE(c.ScreenAnimationEnabled()) << "no move: the timer stops";
    Paint(c);
    EXPECT_FALSE(c.InTransition()) << "the closing frame";

    // The next picture starts from the screen as it is.
    c.UpdatePict(Picture({320, 240}, Qt::blue));
    // The old frame is the screen as last painted, red, not a blank image.
    EXPECT_EQ(QColor(c.OldFrame().pixel(10, 10)), QColor(Qt::red));
    Paint(c);
    EXPECT_EQ(QColor(c.ScreenImage().pixel(10, 10)), QColor(Qt::blue));
    EXPECT_EQ(QColor(c.NewFrame().pixel(10, 10)), QColor(Qt::blue));
}

TEST_F(Controller, ATransitionMixesOldAndNewAtEachTickWhileASlideShowPlays) {
    std::vector<int> times;
    TFullScreenController c;
    c.SetScreenSize({400, 100});
    c.SetVisible(true);
    c.SetTransition(tr_soft, std::make_unique<TSweep>(&times));
    c.SetCurrentTransi(tr_soft);
    EXPECT_EQ(ReadSetting(keys::Transi), int(tr_soft)) << "the choice is stored";
    c.UpdatePict(Picture({400, 100}, Qt::red));
    Paint(c);
    // Without a slide-show callback the chosen transition is not used and the change is a hard
    // cut.
    EXPECT_TRUE(times.empty()) << "outside a slide show: the hard cut";

    bool playing = true;
    // The lambda reads playing by reference, so the test could switch the slide show off later
    // through that variable.
    c.SetSlideShowPlaying([&] { return playing; });
    c.UpdatePict(Picture({400, 100}, Qt::blue));
    EXPECT_EQ(c.CurrentTransition().Duration(), 80);
    Paint(c);
    c.Tick();
    Paint(c);
    const QImage middle = c.ScreenImage();
    EXPECT_EQ(QColor(middle.pixel(10, 50)), QColor(Qt::blue)) << "new on the left at 40 ms";
    EXPECT_EQ(QColor(middle.pixel(390, 50)), QColor(Qt::red)) << "old on the right";
    c.Tick();
    Paint(c);
    EXPECT_TRUE(c.InTransition());
    c.Tick();
    Paint(c);
    EXPECT_FALSE(c.InTransition());
    // The third tick takes the time past 80, but the closing frame is still mixed at 80, the
    // duration, so 80 appears twice.
    EXPECT_EQ(times, (std::vector<int>{0, 40, 80, 80})) << "frames at 0, 40, 80 and the closing one at 80";
    EXPECT_EQ(QColor(c.ScreenImage().pixel(390, 50)), QColor(Qt::blue));
    EXPECT_FALSE(c.ScreenAnimationEnabled());
}

// The orientation values seen here give these turns. 0 and 1 leave the picture as stored. 3 turns
// it half round, so the top-left pixel goes to 39,29. 6 swaps the sides and moves that pixel to
// the top right. 8 swaps them and moves it to the bottom left.
TEST_F(Controller, PicturesAreTurnedUprightByTheirOrientation) {
    const struct {
        int orientation;
        QSize upright;
        QPoint marked; // where the top-left pixel of the stored picture goes
    } cases[] = {
        {1, {40, 30}, {0, 0}},  {3, {40, 30}, {39, 29}}, {6, {30, 40}, {29, 0}},
        {8, {30, 40}, {0, 39}}, {0, {40, 30}, {0, 0}},
    };
    for (const auto& o : cases) {
        TFullScreenController c;
        c.SetScreenSize({200, 200});
        TFullScreenPicture p = Picture({40, 30}, Qt::black, o.orientation);
        p.bitmap.setPixel(0, 0, qRgb(255, 0, 0));
        c.UpdatePict(p);
        EXPECT_EQ(c.CurBmpSize(), o.upright) << o.orientation;
        EXPECT_EQ(c.Geometry().PictureSize(), o.upright) << o.orientation;
        EXPECT_EQ(qRed(c.FullBmp32().pixel(o.marked)), 255) << o.orientation;
    }
    // A reduced decode turns with its picture size.
    TFullScreenController c;
    c.SetScreenSize({200, 200});
    // A 100 x 75 decode of a 400 x 300 picture with orientation 6 becomes a 300 x 400 picture size
    // and a 75 x 100 bitmap.
    TFullScreenPicture reduced = Picture({400, 300}, Qt::black, 6);
    reduced.bitmap = reduced.bitmap.scaled(100, 75);
    c.UpdatePict(reduced);
    EXPECT_EQ(c.CurBmpSize(), QSize(300, 400));
    EXPECT_EQ(c.FullBmp32().size(), QSize(75, 100));
}

TEST_F(Controller, ZoomingBeyondTheDecodedPixelsAsksForFullPixelsOnce) {
    TFullScreenController c;
    c.SetScreenSize({1920, 1080});
    c.SetVisible(true);
    QSignalSpy wanted(&c, &TFullScreenController::FullPixelsWanted);
    TFullScreenPicture p = Picture({4000, 3000}, Qt::gray);
    // The fit of 4000 x 3000 on 1920 x 1080 is 360 per mille, which needs 1440 x 1080 screen
    // pixels, so 2000 x 1500 decoded pixels are enough.
    p.bitmap = p.bitmap.scaled(2000, 1500); // enough for the fit
    c.UpdatePict(p);
    Paint(c);
    EXPECT_EQ(wanted.count(), 0);
    // Too few even for the fit: the main window's decode for the screen brings more.
    TFullScreenPicture small = p;
    // Only 500 x 375 pixels is fewer than the fit needs, yet no signal comes. Instead,
    // UpdateResolution below brings the 2000 x 1500 decode back.
    small.bitmap = p.bitmap.scaled(500, 375);
    c.UpdatePict(small);
    Paint(c);
    EXPECT_EQ(wanted.count(), 0);
    c.UpdateResolution(p);
    c.MouseDown(Qt::LeftButton, {960, 540});
    // 4000 picture pixels at 720 per mille are 2880 screen pixels drawn from 2000 decoded ones,
    // more than one screen pixel per decoded pixel, so full pixels are wanted.
    c.DoubleClick(Qt::NoModifier); // 720 per mille: 1.44 screen pixels per decoded pixel
    Paint(c);
    EXPECT_EQ(wanted.count(), 1);
    c.DoubleClick(Qt::NoModifier);
    Paint(c);
    EXPECT_EQ(wanted.count(), 1) << "asked once per picture";
    // The full pixels keep the view.
    const int zoom = c.Geometry().Zoom();
    const TRectEdges src = c.Geometry().SrcRect();
    // At full size the decode is swapped in without changing the zoom or the visible source
    // rectangle.
    c.UpdateResolution(Picture({4000, 3000}, Qt::gray));
    EXPECT_EQ(c.Geometry().Zoom(), zoom);
    EXPECT_EQ(c.Geometry().SrcRect(), src);
    EXPECT_EQ(c.FullBmp32().size(), QSize(4000, 3000));
    // A picture with all its pixels never asks.
    c.UpdatePict(Picture({800, 600}, Qt::gray));
    c.DoubleClick(Qt::NoModifier);
    Paint(c);
    EXPECT_EQ(wanted.count(), 1);
}

TEST_F(Controller, TheRightButtonOpensTheCaptionMenuOnlyAtTheLowerLeft) {
    TFullScreenController c;
    c.SetScreenSize({1600, 1000});
    using A = TFullScreenController::TMouseAction;
    const struct {
        QPoint at;
        A action;
    } cases[] = {
        {{10, 990}, A::CaptionMenu}, {{199, 501}, A::CaptionMenu}, {{200, 900}, A::MainMenu},
        {{10, 500}, A::MainMenu},    {{800, 100}, A::MainMenu},
    };
    for (const auto& m : cases)
        EXPECT_EQ(c.MouseDown(Qt::RightButton, m.at), m.action) << m.at.x() << "," << m.at.y();
    EXPECT_EQ(c.MouseDown(Qt::LeftButton, {10, 990}), A::None);
}

TEST_F(Controller, DraggingEndsTheChangeAndMovesThePicture) {
    TFullScreenController c;
    c.SetScreenSize({1920, 1080});
    c.SetVisible(true);
    c.UpdatePict(Picture({4000, 3000}, Qt::gray));
    Paint(c);
    c.MouseDown(Qt::LeftButton, {960, 540});
    c.DoubleClick(Qt::NoModifier);
    // The double clicks go from 360 to 720, then to 1440 per mille.
    c.DoubleClick(Qt::NoModifier); // 1440
    const TRectEdges before = c.Geometry().SrcRect();
    ASSERT_TRUE(c.ScreenAnimationEnabled());
    c.MouseDown(Qt::LeftButton, {960, 540});
    // The mouse moves 144 screen pixels right, which at 1440 per mille is 144 * 1000 / 1440 = 100
    // picture pixels, so the source rectangle moves 100 left.
    EXPECT_TRUE(c.MouseMove({1104, 540}, Qt::LeftButton, Qt::NoModifier));
    EXPECT_FALSE(c.ScreenAnimationEnabled()) << "the tick stops";
    EXPECT_GT(c.TransitionTime(), c.CurrentTransition().Duration()) << "the change is over";
    EXPECT_EQ(c.Geometry().SrcRect().Left, before.Left - 100) << "144 screen pixels at 1440 per mille";
    // With Shift it zooms instead; other buttons do nothing.
    EXPECT_TRUE(c.MouseMove({1104, 520}, Qt::LeftButton, Qt::ShiftModifier));
    EXPECT_EQ(c.Geometry().Zoom(), 1584);
    EXPECT_FALSE(c.MouseMove({1200, 520}, Qt::RightButton, Qt::NoModifier));
    EXPECT_FALSE(c.MouseMove({1200, 520}, Qt::LeftButton | Qt::RightButton, Qt::NoModifier));
}

TEST_F(Controller, TheAutomaticMovesTakeOneStepPerTick) {
    TFullScreenController c;
    c.SetScreenSize({1920, 1080});
    c.SetVisible(true);
    c.UpdatePict(Picture({4000, 3000}, Qt::gray));
    // The shift on a fitted picture first zooms to 1.5 times the fit.
    c.StartShift({-1, 1});
    Paint(c);
    EXPECT_EQ(c.Geometry().Zoom(), 540);
    const TRectEdges start = c.Geometry().SrcRect();
    c.Tick();
    EXPECT_EQ(c.Geometry().SrcRect().Left, start.Left - 1);
    EXPECT_EQ(c.Geometry().SrcRect().Top, start.Top + 1);
    // 5000 ticks are more than the distance to either edge, so both the left and the bottom edge
    // are reached.
    for (int i = 0; i < 5000; ++i)
        c.Tick();
    EXPECT_EQ(c.Geometry().SrcRect().Left, 0) << "stops at the edge";
    EXPECT_EQ(c.Geometry().SrcRect().Bottom, 3000);
    EXPECT_TRUE(c.ScreenAnimationEnabled()) << "and keeps waiting for the user";
    c.StopMove();
    c.Tick();
    EXPECT_FALSE(c.ScreenAnimationEnabled());

    // The slow zoom goes from the middle of the screen by 0.1 percent a tick.
    c.UpdatePict(Picture({4000, 3000}, Qt::gray));
    c.StartSlowZoom();
    // StartSlowZoom puts the spot at the picture's middle, 2000,1500.
    EXPECT_EQ(c.Geometry().SpotPoint(), QPoint(2000, 1500));
    c.Tick();
    // 360 * 1.001 rounds back to 360, so the step adds one instead, giving 361; the next step does
    // the same, giving 362.
    EXPECT_EQ(c.Geometry().Zoom(), 361);
    c.Tick();
    EXPECT_EQ(c.Geometry().Zoom(), 362);
    // Slow unzoom at the fit turns back at once.
    c.UpdatePict(Picture({4000, 3000}, Qt::gray));
    // At the fit a slow unzoom cannot shrink further, so its first step turns upward to 361,
    // although SlowDelta shows -1 before the tick.
    c.StartSlowUnzoom();
    EXPECT_EQ(c.Geometry().SlowDelta(), -1);
    c.Tick();
    EXPECT_EQ(c.Geometry().Zoom(), 361);

    // Invisible, the tick does nothing.
    c.SetVisible(false);
    // The time is taken before the tick to show that an invisible controller does not advance it.
    const int time = c.TransitionTime();
    c.Tick();
    EXPECT_EQ(c.TransitionTime(), time);
}

TEST_F(Controller, StoredChoicesAreReadAtCreation) {
    WriteSetting(keys::SlowZoom, int(at_Zoom));
    WriteSetting(keys::Transi, 12);
    TFullScreenController c;
    EXPECT_EQ(c.ScreenAnimation(), at_Zoom);
    // 12 is out of range and falls back to tr_prog. The quality is not written here, so sq_Draft
    // is what an empty store gives.
    EXPECT_EQ(c.CurrentTransi(), tr_prog) << "a value beyond the choices is the standard sequence";
    EXPECT_EQ(c.Quality(), sq_Draft);
    WriteSetting(keys::SlowZoom, 42);
    WriteSetting(keys::Transi, 3);
    TFullScreenController d;
    // 42 is not a known animation and gives at_none, while 3 is a valid transition and is kept as
    // tr_up.
    EXPECT_EQ(d.ScreenAnimation(), at_none);
    EXPECT_EQ(d.CurrentTransi(), tr_up);
}
