/*
 * Tests TPictureAdjusting on a picture display with an unedited copy: contrast stretch,
 * monochrome, gradation curve, the contrast and tone sliders, the return to the stored state and
 * the histogram limits. Each adjustment works on the display's shown bitmap, while the unedited
 * copy keeps the file's pixels so that sliders and gradation can start from them again. Hooks into
 * the full-screen view count updates and report whether a slide show plays. A final window test
 * drives the same object through the toolbar and the gradation window of the main form.
 */
#include "app/PictureAdjusting.h"

#include "app/AdjustToolbar.h"
#include "app/Form1.h"
#include "app/Form10.h"
#include "app/MainActions.h"
#include "browse/PictureDisplay.h"
#include "catalogue/PicList.h"
#include "common/MsgBoxScripted.h"
#include "edit/GradationCurve.h"
#include "settings/Setting.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A PNG of 40 x 30 pixels whose colours lie in 50..200 and differ per channel.
QImage Picture() {
    // Red runs 50..200 over x, green 60..160 over y, blue 70..130 over x + y (at x = 39, y = 29
    // blue is 70 + 68 * 60 / 68 = 130), so the total limits are 50 and 200.
    QImage img(40, 30, QImage::Format_RGB32);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            img.setPixel(x, y, qRgb(50 + x * 150 / 39, 60 + y * 100 / 29, 70 + (x + y) * 60 / 68));
    return img;
}

// Only RGB is compared; the alpha byte is masked off.
bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if ((a.pixel(x, y) & 0xFFFFFF) != (b.pixel(x, y) & 0xFFFFFF))
                return false;
    return true;
}

class Adjusting : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString file = dir.filePath(QStringLiteral("bild.png"));
    QString other = dir.filePath(QStringLiteral("anderes.png"));
    TPicList list;
    TPictureDisplay display;
    TUneditedCopy unedited;
    // Built after display and unedited, which are declared before it and handed in by reference.
    TPictureAdjusting adjusting{display, unedited};
    int fullScreenUpdates = 0;
    bool playing = false;

    void SetUp() override {
        ASSERT_TRUE(Picture().save(file));
        ASSERT_TRUE(Picture().mirrored(true, false).save(other));
        // The first hook counts full-screen refreshes; the second makes the adjuster see a slide
        // show whenever playing is true.
        adjusting.SetFullScreenHooks([this] { ++fullScreenUpdates; }, [this] { return playing; });
        list.AddFile(file);
        list.AddFile(other);
        // Shows the unmirrored file; picture 1 is its mirror with the same colour range.
        display.ShowPicture(list, 0);
        ASSERT_TRUE(display.HasPicture());
    }
    const QImage& Shown() { return display.ShownBitmap(); }
};

} // namespace

TEST_F(Adjusting, EachAdjustmentMarksThePictureModifiedAndRevertGivesTheOriginalPixels) {
    const QImage original = display.Bitmap().copy();
    // The histogram is taken when the picture is shown, before any adjustment.
    EXPECT_EQ(adjusting.Histogram().FMinSignificantColorComponent[ch_total], 50);
    EXPECT_EQ(adjusting.Histogram().FMaxSignificantColorComponent[ch_total], 200);
    std::array<int, 256> inverse{};
    for (int v = 0; v < 256; ++v)
        inverse[v] = 255 - v;
    const struct {
        const char* name;
        std::function<void()> adjust;
    } cases[] = {
        {"stretch",
         [&] {
             adjusting.StretchContrast();
         }},
        {"s/w",
         [&] {
             adjusting.ConvertToMonochrome();
         }},
        {"gradation",
         [&] {
             adjusting.Gradation().SetKeyPoints(
                 {QPoint(0, 255), QPoint(64, 191), QPoint(128, 127), QPoint(192, 63), QPoint(255, 255)});
             adjusting.ApplyGradation();
         }},
        {"stretch, then s/w",
         [&] {
             adjusting.StretchContrast();
             adjusting.ConvertToMonochrome();
         }},
    };
    // Each case has to leave the picture modified, change the shown pixels and refresh full
    // screen, while the unedited copy keeps the original; the revert then has to bring back the
    // original and its histogram.
    for (const auto& c : cases) {
        const int updates = fullScreenUpdates;
        c.adjust();
        EXPECT_TRUE(display.PictureModified()) << c.name;
        EXPECT_FALSE(SamePixels(Shown(), original)) << c.name;
        EXPECT_GT(fullScreenUpdates, updates) << c.name;
        EXPECT_TRUE(SamePixels(adjusting.Bmp32LikeFile(), original)) << c.name;
        adjusting.RevertToStored();
        EXPECT_FALSE(display.PictureModified()) << c.name;
        EXPECT_TRUE(SamePixels(Shown(), original)) << c.name;
        EXPECT_EQ(adjusting.Histogram().FMaxSignificantColorComponent[ch_total], 200) << c.name;
        // Puts the curve back to a straight line so the next case does not start from the inverted
        // points.
        adjusting.Gradation().Reset();
    }
}

TEST_F(Adjusting, TheStretchMapsTheLimitsToBlackAndWhite) {
    adjusting.StretchContrast();
    // Total limits 50..200 for every colour: F = 217, so 50 gives 0 and 200 gives 254.
    EXPECT_EQ(qRed(Shown().pixel(0, 0)), 0);
    // Worked: (200 - 50) * 217 / 128 = 254.
    EXPECT_EQ(qRed(Shown().pixel(39, 0)), 254);
    // Green 60 lies 10 above the total dark limit: 10 * 217 / 128 = 16.
    EXPECT_EQ(qGreen(Shown().pixel(0, 0)), (60 - 50) * 217 / 128);
    // The histogram is the result's now.
    EXPECT_EQ(adjusting.Histogram().FMinSignificantColorComponent[ch_total], 0);

    adjusting.RevertToStored();
    // With green in front, its own limits 60..160 are used instead of the total ones.
    adjusting.SetColorChannelInForeGround(ch_green);
    adjusting.StretchContrast();
    // Green on its own limits 60..160 (F = 326) spans the whole range: a white balance.
    EXPECT_EQ(qGreen(Shown().pixel(0, 0)), 0);
    // Worked: (160 - 60) * 326 / 128 = 254.
    EXPECT_EQ(qGreen(Shown().pixel(0, 29)), 254);
    EXPECT_EQ(qBlue(Shown().pixel(39, 29)), 255);
}

TEST_F(Adjusting, AClickOnTheHistogramSetsTheFrontChannelsLimitForTheNextStretch) {
    adjusting.SetColorChannelInForeGround(ch_red);
    adjusting.HistogramClicked(101, true);  // dark limit 100
    adjusting.HistogramClicked(151, false); // bright limit 150
    EXPECT_EQ(adjusting.Histogram().FMinSignificantColorComponent[ch_red], 100);
    EXPECT_EQ(adjusting.Histogram().FMaxSignificantColorComponent[ch_red], 150);
    // Clicks only move the red limits; green and blue keep their own, which the stretch below then
    // uses.
    EXPECT_FALSE(display.PictureModified()) << "a click does not change the picture";
    adjusting.StretchContrast();
    EXPECT_EQ(qRed(Shown().pixel(0, 0)), 0);      // red 50, below the limit
    EXPECT_EQ(qRed(Shown().pixel(39, 0)), 255);   // red 200, above it
    EXPECT_EQ(qGreen(Shown().pixel(0, 0)), 0);    // green 60 at its own dark limit
    EXPECT_EQ(qGreen(Shown().pixel(0, 29)), 254); // and 160 at its bright one
}

TEST_F(Adjusting, SlidersStartFromTheUneditedPictureAndIgnoreAnUnchangedPosition) {
    // Position 1 counts as unchanged, so nothing is done and false is returned.
    EXPECT_FALSE(adjusting.ContrastSliderChanged(1));
    EXPECT_FALSE(display.PictureModified());

    EXPECT_TRUE(adjusting.ContrastSliderChanged(10));
    EXPECT_TRUE(display.PictureModified());
    const QImage once = Shown().copy();
    // "s/w" acts on the picture as it is; the slider goes back to the original first.
    adjusting.ConvertToMonochrome();
    // Monochrome makes red and blue equal.
    EXPECT_EQ(qRed(Shown().pixel(20, 15)), qBlue(Shown().pixel(20, 15)));
    // The slider starts from the unedited copy, so the monochrome step is lost and the colours
    // return.
    EXPECT_TRUE(adjusting.ContrastSliderChanged(20));
    EXPECT_NE(qRed(Shown().pixel(20, 15)), qBlue(Shown().pixel(20, 15)));
    EXPECT_TRUE(adjusting.ContrastSliderChanged(10));
    // Going back to 10 gives exactly the first result, since both start from the same copy.
    EXPECT_TRUE(SamePixels(Shown(), once));

    // The tone slider on top of a stretch: the sepia of the original.
    EXPECT_TRUE(adjusting.ContrastSliderChanged(1));
    EXPECT_TRUE(adjusting.ToneSliderChanged(4));
    QImage sepiaOfOriginal;
    {
        // A second display and adjuster build the expected picture: monochrome, revert, then tone
        // 4, which is sepia applied to the original.
        TPictureDisplay second;
        TUneditedCopy secondUnedited;
        TPictureAdjusting fresh(second, secondUnedited);
        second.ShowPicture(list, 0);
        fresh.ConvertToMonochrome();
        fresh.RevertToStored();
        fresh.ToneSliderChanged(4);
        sepiaOfOriginal = second.ShownBitmap().copy();
    }
    EXPECT_TRUE(SamePixels(Shown(), sepiaOfOriginal));
    // The same tone position again is ignored.
    EXPECT_FALSE(adjusting.ToneSliderChanged(4));
    const QRgb p = Shown().pixel(20, 15);
    // Sepia order: red above green above blue.
    EXPECT_GT(qRed(p), qGreen(p));
    EXPECT_GT(qGreen(p), qBlue(p));
}

TEST_F(Adjusting, TheGradationAlwaysStartsFromTheUneditedPicture) {
    const QImage original = display.Bitmap().copy();
    adjusting.Gradation().SetKeyPoints(
        {QPoint(0, 0), QPoint(64, 100), QPoint(128, 180), QPoint(192, 230), QPoint(255, 255)});
    adjusting.ApplyGradation();
    const QImage first = Shown().copy();
    // Applying twice gives the same result because each time starts from the unedited picture.
    adjusting.ApplyGradation();
    EXPECT_TRUE(SamePixels(Shown(), first));
    const auto& table = adjusting.Gradation().Table();
    // At (0, 0) red is 50 and blue is 70, so each channel goes through the curve table.
    EXPECT_EQ(qRed(first.pixel(0, 0)), table[50]);
    EXPECT_EQ(qBlue(first.pixel(0, 0)), table[70]);
    // Back to the straight line gives the original again (and still counts as modified).
    adjusting.Gradation().Reset();
    adjusting.ApplyGradation();
    EXPECT_TRUE(SamePixels(Shown(), original));
    EXPECT_TRUE(display.PictureModified());
}

TEST_F(Adjusting, AnotherPictureDropsTheUneditedCopy) {
    adjusting.StretchContrast();
    EXPECT_FALSE(adjusting.Bmp32LikeFile().isNull());
    // Showing another picture drops the copy and the modified state.
    display.ShowPicture(list, 1);
    EXPECT_TRUE(adjusting.Bmp32LikeFile().isNull());
    EXPECT_FALSE(display.PictureModified());
    // Without a copy the return to the stored state reads the file again.
    adjusting.RevertToStored();
    // Without a copy the revert reloads the file, here the mirrored picture 1.
    EXPECT_TRUE(SamePixels(display.Bitmap(), Picture().mirrored(true, false)));
}

TEST_F(Adjusting, TheHistogramRestsWhileASlideShowPlays) {
    playing = true;
    display.ShowPicture(list, 1);
    // While playing the histogram is not recomputed on the new picture; both pictures share the
    // limits 50..200, so it still reads 50.
    EXPECT_EQ(adjusting.Histogram().FMinSignificantColorComponent[ch_total], 50);
    adjusting.StretchContrast();
    // Still 50 after the stretch, since the histogram rests while playing.
    EXPECT_EQ(adjusting.Histogram().FMinSignificantColorComponent[ch_total], 50);
    playing = false;
    adjusting.ComputeHistogram();
    // Computed again after playing stops, it reflects the stretched picture, whose dark end is now
    // 0.
    EXPECT_EQ(adjusting.Histogram().FMinSignificantColorComponent[ch_total], 0);
}

TEST(AdjustingHints, TheContrastSliderHintInTenthsOfAPerMille) {
    const struct {
        int position;
        const char* hint;
    } cases[] = {
        {1, "0,1‰ der Pixel dürfen begrenzt werden."},
        {15, "1,5‰ der Pixel dürfen begrenzt werden."},
        {0, "0,0‰ der Pixel dürfen begrenzt werden."},
        {50, "5,0‰ der Pixel dürfen begrenzt werden."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TPictureAdjusting::ContrastHint(c.position), QString::fromUtf8(c.hint)) << c.position;
}

namespace {

// A window on private settings over a folder with two pictures of a narrow tonal range.
class AdjustingWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Urlaub/");
    TScopedScriptedMsgBox box;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));

    void SetUp() override {
        QDir().mkpath(folder);
        // Scaled to 400 x 300; the colour range stays 50..200, as the histogram check below shows.
        ASSERT_TRUE(Picture().scaled(400, 300).save(folder + QStringLiteral("a.png")));
        ASSERT_TRUE(Picture().scaled(400, 300).mirrored(true, false).save(folder + QStringLiteral("b.png")));
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
    }
    ~AdjustingWindow() override { SetSettings(std::move(previous)); }
};

} // namespace

TEST_F(AdjustingWindow, TheToolbarStretchesRevertsAndDrivesTheGradationWindow) {
    TForm1 form;
    form.show();
    Settle();
    TPictureDisplay& display = form.Display();
    // The form loads the picture in the background; wait for it before reading the bitmap.
    display.WaitForPicture();
    Settle(100);
    auto* bar = form.findChild<TAdjustToolbar*>();
    ASSERT_NE(bar, nullptr);
    EXPECT_TRUE(bar->isVisible());
    const QImage original = display.Bitmap().copy();
    EXPECT_EQ(form.Adjusting().Histogram().FMinSignificantColorComponent[ch_total], 50);
    // Nothing is modified yet, so saving is off.
    EXPECT_FALSE(form.Actions().SavePicture->isEnabled());

    bar->StretchButton()->click();
    Settle(100);
    EXPECT_TRUE(display.PictureModified());
    EXPECT_FALSE(SamePixels(display.ShownBitmap(), original));
    // The toolbar path also recomputes the histogram from the stretched picture.
    EXPECT_EQ(form.Adjusting().Histogram().FMinSignificantColorComponent[ch_total], 0);

    bar->RevertButton()->click();
    Settle(100);
    EXPECT_FALSE(display.PictureModified());
    EXPECT_TRUE(SamePixels(display.ShownBitmap(), original));

    // The slider's hint follows its position.
    bar->ContrastSlider()->setValue(15);
    EXPECT_EQ(bar->ContrastSlider()->toolTip(), QString::fromUtf8("1,5‰ der Pixel dürfen begrenzt werden."));
    // Moving the slider adjusts the picture at once; the revert after it clears that for the
    // gradation part.
    EXPECT_TRUE(display.PictureModified());
    bar->RevertButton()->click();

    // The gradation window: hover the point (64, 64), drag it to the right.
    bar->GradationButton()->click();
    Settle(100);
    TForm10* gradation = bar->GradationWindow();
    ASSERT_NE(gradation, nullptr);
    EXPECT_TRUE(gradation->isVisible());
    EXPECT_EQ(gradation->windowTitle(), QStringLiteral("Gradation"));
    QWidget* area = gradation->PaintBox();
    // ToArea turns curve coordinates into pixels of the paint box.
    const QPoint p1 = TGradationCurve::ToArea(QPoint(64, 64));
    const auto move = [area](const QPoint& at, Qt::MouseButtons held) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at), area->mapToGlobal(QPointF(at)), Qt::NoButton, held,
                      Qt::NoModifier);
        QApplication::sendEvent(area, &e);
    };
    // A move with no button held only hovers: point 1 is found under the cursor.
    move(p1, Qt::NoButton);
    EXPECT_EQ(form.Adjusting().Gradation().HoveredPoint(), 1);
    QTest::mousePress(area, Qt::LeftButton, {}, p1);
    move(p1 + QPoint(86, 0), Qt::LeftButton);
    QTest::mouseRelease(area, Qt::LeftButton, {}, p1 + QPoint(86, 0));
    // After the 86-pixel drag, KeyPoints()[2] has to be (150, 128).
    EXPECT_EQ(form.Adjusting().Gradation().KeyPoints()[2], QPoint(150, 128));
    EXPECT_TRUE(display.PictureModified());
    const auto& table = form.Adjusting().Gradation().Table();
    // The picture follows the new curve: red 50 at (0, 0) goes through the table.
    EXPECT_EQ(qRed(display.ShownBitmap().pixel(0, 0)), table[50]);
    form.close();
}
