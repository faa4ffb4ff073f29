/*
 * Tests the turn and mirror operations on Qt images, the mapping from camera orientation tags to
 * turns, and the texts about camera turns. A picture with a colour for every pixel is turned or
 * mirrored, and every source pixel is looked for at the place a small formula says it must land.
 * Further tests check that repeated operations give the picture back. Others check which tags ask
 * for a turn and how many turns a list of tags adds up to.
 */
#include "edit/Orientation.h"

#include "edit/CameraTurns.h"

#include <QImage>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

// A picture whose every pixel has its own colour, so any misplaced pixel shows.
QImage Numbered(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 40, y * 50, 7 * x + 11 * y));
    return img;
}

} // namespace

// The sizes are never square, so a turn that forgets to exchange width and height fails. The width
// of 1 tests a picture one pixel wide.
TEST(Orientation, PixelMappingsOnOddSizedBitmaps) {
    using TMap = std::function<QPoint(int x, int y, int w, int h)>;
    const struct {
        const char* name;
        TOrientationOp op;
        bool swaps;
        TMap to; // where the source pixel (x, y) of a w x h picture lands
    } cases[] = {
        {"RotateRight90", TOrientationOp::RotateRight90, true,
         [](int x, int y, int, int h) {
             // For a 5 x 3 picture, the top-left pixel (0, 0) lands at (3 - 1 - 0, 0) = (2, 0),
             // the top-right corner of the 3 x 5 result.
             return QPoint(h - 1 - y, x);
         }},
        {"RotateLeft90", TOrientationOp::RotateLeft90, true,
         [](int x, int y, int w, int) {
             // For a 5 x 3 picture, (0, 0) lands at (0, 5 - 1 - 0) = (0, 4), the bottom-left
             // corner of the 3 x 5 result.
             return QPoint(y, w - 1 - x);
         }},
        {"Rotate180", TOrientationOp::Rotate180, false,
         [](int x, int y, int w, int h) {
             return QPoint(w - 1 - x, h - 1 - y);
         }},
        {"FlipHorz", TOrientationOp::FlipHorz, false,
         [](int x, int y, int w, int) {
             return QPoint(w - 1 - x, y);
         }},
        {"FlipVert", TOrientationOp::FlipVert, false,
         [](int x, int y, int, int h) {
             return QPoint(x, h - 1 - y);
         }},
    };
    for (const QSize size : {QSize(5, 3), QSize(3, 7), QSize(1, 4)}) {
        const QImage src = Numbered(size.width(), size.height());
        for (const auto& c : cases) {
            const QImage dst = ApplyOrientationOp(src, c.op);
            // ASSERT ends the test on a wrong size, so the pixel loop below never reads outside
            // dst.
            ASSERT_EQ(dst.size(), c.swaps ? size.transposed() : size) << c.name;
            EXPECT_EQ(SwapsSides(c.op), c.swaps) << c.name;
            for (int y = 0; y < size.height(); ++y)
                for (int x = 0; x < size.width(); ++x) {
                    const QPoint p = c.to(x, y, size.width(), size.height());
                    ASSERT_EQ(dst.pixel(p), src.pixel(x, y))
                        << c.name << " " << size.width() << "x" << size.height() << " at " << x << "," << y;
                }
        }
    }
}

TEST(Orientation, FourQuarterTurnsAndTwoMirrorsGiveThePictureBack) {
    const QImage src = Numbered(5, 3);
    QImage right = src, left = src;
    // Four quarter turns either way are a whole turn, and the width and height are exchanged back.
    for (int i = 0; i < 4; ++i) {
        right = ApplyOrientationOp(right, TOrientationOp::RotateRight90);
        left = ApplyOrientationOp(left, TOrientationOp::RotateLeft90);
    }
    EXPECT_EQ(right, src);
    EXPECT_EQ(left, src);
    EXPECT_EQ(ApplyOrientationOp(ApplyOrientationOp(src, TOrientationOp::FlipHorz), TOrientationOp::FlipHorz),
              src);
    // Mirrored both ways is half a turn.
    EXPECT_EQ(ApplyOrientationOp(ApplyOrientationOp(src, TOrientationOp::FlipHorz), TOrientationOp::FlipVert),
              ApplyOrientationOp(src, TOrientationOp::Rotate180));
}

TEST(Orientation, CameraTagsAskForTheirTurns) {
    const struct {
        int tag;
        std::optional<TOrientationOp> turn;
    } cases[] = {
        {0, std::nullopt},
        {1, std::nullopt},
        {2, std::nullopt},
        {3, TOrientationOp::Rotate180},
        {4, std::nullopt},
        {5, std::nullopt},
        {6, TOrientationOp::RotateRight90},
        {7, std::nullopt},
        {8, TOrientationOp::RotateLeft90},
    };
    // Only tags 3, 6 and 8 ask for a turn. Tags 0, 1 and the other tags up to 7 give none.
    for (const auto& c : cases)
        EXPECT_EQ(TurnForOrientationTag(c.tag), c.turn) << "tag " << c.tag;
    // Tags 3, 6, 8 and 8 ask for a turn, so the count is 4. Repeated tags each count.
    EXPECT_EQ(CountCameraTurns({1, 3, 0, 6, 2, 8, 8, 5}), 4);
    EXPECT_EQ(CountCameraTurns({1, 0, 2, 4, 5, 7}), 0);
}

TEST(Orientation, CameraTurnTexts) {
    EXPECT_EQ(
        NoCameraTurnsText(),
        QString::fromUtf8("Keines der Bilder in dieser Liste wurde im Fotoapparat gedreht dargestellt."));
    // For one picture the question is worded in the singular; for 12 it is plural and names the
    // count.
    EXPECT_EQ(
        CameraTurnsQuestion(1),
        QString::fromUtf8("Soll das eine Bild, das auf dem Fotoapparat\randers gedreht erscheint als hier, "
                          "nun gedreht werden?"));
    EXPECT_EQ(
        CameraTurnsQuestion(12),
        QString::fromUtf8("Sollen die 12 Bilder, die auf dem Fotoapparat\randers gedreht erscheinen als "
                          "hier, nun gedreht werden?"));
}
