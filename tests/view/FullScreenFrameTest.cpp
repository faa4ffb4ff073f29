/*
 * Checks the painted full-screen frame pixel by pixel. It covers the picture in its fitted
 * rectangle between background bands, the quadrants landing in place from both full and reduced
 * decodes, and a caption shown or hidden by the text and date settings. PaintFullScreenFrame is
 * also tried on a frame built by hand, and BuildScaleSource on its own. Pictures reach the screen
 * through a controller and the Painted helper. Near allows a slack per channel, because resampling
 * can soften the colours at edges.
 */
#include "view/FullScreenFrame.h"

#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/FullScreenController.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

class Frame : public ::testing::Test {
protected:
    // Each test gets its own settings store, which the destructor swaps back for the previous one.
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    ~Frame() override { SetSettings(std::move(previous)); }
};

QImage Solid(QSize size, QColor color) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The controller's frame after a picture change, painted onto an image.
QImage Painted(TFullScreenController& c) {
    QImage screen(c.ScreenSize(), QImage::Format_RGB32);
    // Magenta matches neither the picture nor any background used, so a pixel the controller
    // leaves unpainted would fail the colour checks.
    screen.fill(Qt::magenta);
    QPainter p(&screen);
    c.Paint(p);
    return screen;
}

// Each channel may be up to 12 away, which absorbs the blending of scaled edges.
bool Near(QRgb a, QColor b, int slack = 12) {
    return std::abs(qRed(a) - b.red()) <= slack && std::abs(qGreen(a) - b.green()) <= slack &&
           std::abs(qBlue(a) - b.blue()) <= slack;
}

// Pixels of the caption's yellow text in the area.
int YellowPixels(const QImage& image, const QRect& area) {
    int n = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QRgb c = image.pixel(x, y);
            // A pixel counts as yellow when red and green are above 200 and blue is below 80.
            n += qRed(c) > 200 && qGreen(c) > 200 && qBlue(c) < 80;
        }
    return n;
}

} // namespace

TEST_F(Frame, BandsInTheBackgroundAndThePictureWhereTheFitPutsIt) {
    WriteSetting(keys::FullBG, RGBColor(200, 0, 0));
    const struct {
        const char* what;
        QSize picture;
        QRect fitted; // where the picture's pixels are
    } cases[] = {
        {"landscape: bands left and right", {4000, 3000}, QRect(240, 0, 1440, 1080)},
        {"portrait", {3000, 4000}, QRect(555, 0, 810, 1080)},
        {"panorama: bands above and below", {4000, 1000}, QRect(0, 300, 1920, 480)},
        {"the screen's proportions: no band", {3840, 2160}, QRect(0, 0, 1920, 1080)},
    };
    const QColor green(20, 180, 40);
    for (const auto& c : cases) {
        TFullScreenController controller;
        controller.SetScreenSize({1920, 1080});
        controller.SetVisible(true);
        TFullScreenPicture picture;
        picture.bitmap = Solid(c.picture, green);
        picture.pictureSize = c.picture;
        controller.UpdatePict(picture);
        const QImage screen = Painted(controller);
        const QRect r = c.fitted;
        // QRect's right and bottom are the last pixel inside, so all five points lie in the
        // picture.
        for (const QPoint& p : {r.topLeft(), r.topRight(), r.bottomLeft(), r.bottomRight(), r.center()})
            EXPECT_TRUE(Near(screen.pixel(p), green)) << c.what << " inside at " << p.x() << "," << p.y();
        const QPoint outside[] = {r.topLeft() - QPoint(1, 0), r.topRight() + QPoint(1, 0),
                                  r.topLeft() - QPoint(0, 1), r.bottomLeft() + QPoint(0, 1)};
        for (const QPoint& p : outside)
            if (screen.rect().contains(p)) {
                EXPECT_EQ(QColor(screen.pixel(p)), QColor(200, 0, 0))
                    << c.what << " band at " << p.x() << "," << p.y();
            }
        // The frame painted onto a fresh image equals the controller's own ScreenImage.
        EXPECT_EQ(screen, controller.ScreenImage()) << "the screen shows what the controller holds";
    }
}

TEST_F(Frame, ThePictureIsDrawnInItsOwnPlaceNotJustAsAColour) {
    // Four quadrants of a picture must land in the four quadrants of the fitted rectangle,
    // also from a decode with a quarter of the pixels.
    QImage picture(4000, 3000, QImage::Format_RGB32);
    QPainter p(&picture);
    p.fillRect(0, 0, 2000, 1500, Qt::red);
    p.fillRect(2000, 0, 2000, 1500, Qt::green);
    p.fillRect(0, 1500, 2000, 1500, Qt::blue);
    p.fillRect(2000, 1500, 2000, 1500, Qt::yellow);
    p.end();
    for (int reduce : {1, 4}) {
        TFullScreenController c;
        c.SetScreenSize({1920, 1080});
        TFullScreenPicture pict;
        // With reduce 4 the bitmap is 1000 x 750 while pictureSize stays 4000 x 3000.
        pict.bitmap = picture.scaled(picture.size() / reduce);
        pict.pictureSize = picture.size();
        c.UpdatePict(pict);
        const QImage screen = Painted(c);
        // 600 = 240 + 1440 / 4 and 1320 = 240 + 3 * 1440 / 4, while 270 and 810 are a quarter and
        // three quarters of 1080: the middles of the four fitted quadrants.
        EXPECT_TRUE(Near(screen.pixel(600, 270), Qt::red)) << reduce;
        EXPECT_TRUE(Near(screen.pixel(1320, 270), Qt::green)) << reduce;
        EXPECT_TRUE(Near(screen.pixel(600, 810), Qt::blue)) << reduce;
        EXPECT_TRUE(Near(screen.pixel(1320, 810), Qt::yellow)) << reduce;
    }
}

TEST_F(Frame, TheCaptionShowsWhenTheSettingsLetItAndNotOtherwise) {
    const struct {
        const char* what;
        bool texts, date;
        QString author;
        bool drawn;
    } cases[] = {
        {"texts on", true, false, {}, true},
        {"texts off, no date: nothing", false, false, {}, false},
        {"texts off, the author alone: nothing", false, false, QStringLiteral("Gabi"), false},
        {"the date alone", false, true, {}, true},
    };
    for (const auto& c : cases) {
        WriteSetting(keys::TextOnFullScreen, c.texts);
        WriteSetting(keys::ShowDateFS, c.date);
        TFullScreenController controller;
        controller.SetScreenSize({1920, 1080});
        controller.SetCaptionSize(20);
        // The date text comes at the picture change.
        controller.SetOnPictureChange([&] { controller.SetDateStr(QStringLiteral("24.12.2019 18:30:00")); });
        TFullScreenPicture picture;
        // Portrait: the caption's corner lies in the band.
        picture.bitmap = Solid({300, 400}, Qt::gray);
        picture.pictureSize = picture.bitmap.size();
        picture.texts = QStringLiteral("Weihnachten bei Oma");
        picture.author = c.author;
        controller.UpdatePict(picture);
        const QImage screen = Painted(controller);
        const QRect corner(0, 700, 500, 380);
        int lit = 0; // anything but the black background
        for (int y = corner.top(); y <= corner.bottom(); ++y)
            for (int x = corner.left(); x <= corner.right(); ++x)
                lit += screen.pixel(x, y) != qRgb(0, 0, 0);
        EXPECT_EQ(lit > 0, c.drawn) << c.what;
        if (c.texts) {
            EXPECT_GT(YellowPixels(screen, corner), 50) << c.what << ": the texts are yellow";
        }
    }
}

TEST_F(Frame, AFrameDrawsOntoAnyPainter) {
    TFullScreenFrame frame;
    frame.screen = {400, 300};
    frame.background = QColor(0, 0, 90);
    frame.scaleSource = Solid({200, 100}, Qt::white);
    frame.target = QRect(100, 100, 200, 100);
    frame.caption.texts = QStringLiteral("Hallo Welt");
    frame.caption.size = 12;
    QImage image(frame.screen, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    PaintFullScreenFrame(p, frame);
    p.end();
    // The target covers x 100 to 299 and y 100 to 199, so columns 99 and 300 show the background.
    EXPECT_EQ(QColor(image.pixel(99, 150)), QColor(0, 0, 90));
    EXPECT_EQ(QColor(image.pixel(100, 100)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(299, 199)), QColor(Qt::white));
    EXPECT_EQ(QColor(image.pixel(300, 199)), QColor(0, 0, 90));
    // The caption's yellow text appears in the lower-left area below the picture.
    EXPECT_GT(YellowPixels(image, QRect(0, 200, 200, 100)), 10);
}

TEST_F(Frame, TheVisiblePartIsResampledForItsTarget) {
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::black);
    picture.setPixel(100, 100, qRgb(255, 255, 255));
    // A quarter of the picture, twice enlarged: the one white pixel becomes a 2 x 2 spot.
    const QImage part = BuildScaleSource(picture, picture.size(), {50, 50, 150, 150}, {200, 200}, sq_Nearest);
    ASSERT_EQ(part.size(), QSize(200, 200));
    EXPECT_GT(qRed(part.pixel(100, 100)), 100);
    EXPECT_EQ(qRed(part.pixel(20, 20)), 0);
    // Reduced, each quality keeps the size; draft averages the blocks.
    QImage stripes(400, 400, QImage::Format_RGB32);
    for (int y = 0; y < 400; ++y)
        for (int x = 0; x < 400; ++x)
            stripes.setPixel(x, y, x % 2 ? qRgb(255, 255, 255) : qRgb(0, 0, 0));
    for (TScalingQuality q : {sq_Nearest, sq_Draft, sq_Linear})
        EXPECT_EQ(BuildScaleSource(stripes, stripes.size(), {0, 0, 400, 400}, {100, 100}, q).size(),
                  QSize(100, 100))
            << int(q);
    // Scaling 400 to 100 makes 4 x 4 blocks of two white and two black columns, whose average is
    // about 128.
    const QImage averaged = BuildScaleSource(stripes, stripes.size(), {0, 0, 400, 400}, {100, 100}, sq_Draft);
    EXPECT_NEAR(qRed(averaged.pixel(50, 50)), 128, 20) << "block average of black and white stripes";
    const QImage picked = BuildScaleSource(stripes, stripes.size(), {0, 0, 400, 400}, {100, 100}, sq_Nearest);
    // Nearest keeps single source pixels, so the result is pure black or pure white, never a mix.
    EXPECT_TRUE(qRed(picked.pixel(50, 50)) == 0 || qRed(picked.pixel(50, 50)) == 255) << "picked pixels";
}
