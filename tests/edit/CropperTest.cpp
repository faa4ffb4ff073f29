/*
 * Checks TCropper, the selection frame over a preview, and its painting. The frame holds outer
 * bounds, an optional width-height relation and an inner rectangle kept inside the bounds.
 * setDefaultInnerRect centres the largest inner rectangle of that relation. MouseDown picks a
 * corner or the move handle, MouseMove reshapes the inner rectangle and may return a pointer
 * position, and MouseUp ends the drag. OnSelected fires once for a default rectangle and once per
 * finished drag, never during moves. DrawCropFrame paints mask, handles and centre circle from
 * that state.
 */
#include "edit/Cropper.h"

#include "edit/CropFramePainting.h"
#include "support/TestSupport.h"

#include <QPainter>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Prints a TCropRect as left, top, right, bottom so that a mismatch shows readable values.
std::string Show(const TCropRect& r) {
    return "(" + std::to_string(r.left) + "," + std::to_string(r.top) + "," + std::to_string(r.right) + "," +
           std::to_string(r.bottom) + ")";
}

} // namespace

TEST(Cropper, DefaultInnerRect) {
    const struct {
        QSize outer;
        QPoint relation;
        TCropRect inner;
    } cases[] = {
        {{400, 300}, {0, 0}, {0, 0, 400, 300}},
        {{400, 300}, {16, 0}, {0, 0, 400, 300}}, // one zero coordinate is free too
        {{400, 300}, {4000, 2769}, {0, 11, 400, 288}},
        {{400, 300}, {4, 3}, {0, 0, 400, 300}},
        {{400, 300}, {2076, 3000}, {96, 0, 304, 300}},
        {{300, 400}, {16, 9}, {0, 115, 300, 284}},
        {{401, 300}, {1, 1}, {50, 0, 350, 300}},
    };
    for (const auto& c : cases) {
        TCropper f;
        int selected = 0;
        f.OnSelected = [&] {
            ++selected;
        };
        // The bounds start at (10, 20), yet the expected inner rectangles start at 0, so the inner
        // rectangle is relative to the bounds. For 4000:2769 in 400 x 300, the height is 400 *
        // 2769 / 4000 = 276.9, taken as 277 and centred at top 11. For 1:1 in 401 x 300, the frame
        // is 300 wide at left (401 - 300) / 2 = 50.
        f.setBoundsRect({10, 20, 10 + c.outer.width(), 20 + c.outer.height()});
        f.setWidthHeightRelation(c.relation);
        f.setDefaultInnerRect();
        EXPECT_EQ(Show(f.innerRect()), Show(c.inner)) << c.relation.x() << ":" << c.relation.y();
        EXPECT_EQ(selected, 1);
    }
}

TEST(Cropper, SettingTheInnerRectKeepsItInside) {
    TCropper f;
    f.setBoundsRect({0, 0, 400, 300});
    const struct {
        TCropRect in, out;
    } cases[] = {
        {{10, 20, 100, 200}, {10, 20, 100, 200}},
        {{-5, -7, 500, 400}, {0, 0, 400, 300}},
        {{120, 200, 100, 50}, {100, 50, 100, 50}}, // swapped sides collapse onto the smaller
    };
    for (const auto& c : cases) {
        f.setInnerRect(c.in);
        EXPECT_EQ(Show(f.innerRect()), Show(c.out)) << Show(c.in);
    }
}

TEST(Cropper, MouseDownPicksTheCornerByQuadrant) {
    TCropper f;
    f.setBoundsRect({0, 0, 400, 300});
    f.setInnerRect({100, 75, 300, 225}); // centre (200, 150), move handle (194,144)-(206,156)
    const struct {
        QPoint at;
        TDragAngle angle;
    } cases[] = {
        {{95, 70}, DragTopLeft},       {{193, 143}, DragTopLeft},     {{95, 230}, DragBottomLeft},
        {{193, 144}, DragBottomLeft},  {{305, 70}, DragTopRight},     {{194, 143}, DragTopRight},
        {{305, 230}, DragBottomRight}, {{206, 156}, DragBottomRight}, {{200, 150}, DragAll},
        {{194, 144}, DragAll},         {{205, 155}, DragAll},
    };
    // The quadrants split at the handle's top-left corner (194, 144), not at the centre: (193,
    // 144) is bottom-left and (194, 143) is top-right. The handle spans 194 to 205 across and 144
    // to 155 down, so (206, 156) is already bottom-right.
    for (const auto& c : cases) {
        f.MouseDown(c.at);
        EXPECT_EQ(f.DraggingAngle(), c.angle) << c.at.x() << "," << c.at.y();
        f.MouseUp();
    }
}

TEST(Cropper, Dragging) {
    // Outer 400 x 300, inner (100,75)-(300,225), mouse taken 5 pixels outside the corner.
    const struct {
        const char* name;
        QPoint relation;
        QPoint down, to;
        TCropRect inner;
        std::optional<QPoint> pointer;
    } cases[] = {
        // fixed 4:3: the larger movement moves its side, the other side follows
        {"bottom-right left", {4, 3}, {305, 230}, {265, 230}, {100, 75, 260, 195}, QPoint(265, 200)},
        {"bottom-right down", {4, 3}, {305, 230}, {315, 260}, {100, 75, 340, 255}, QPoint(345, 260)},
        {"top-left left", {4, 3}, {95, 70}, {75, 70}, {80, 60, 300, 225}, QPoint(75, 55)},
        {"top-left up", {4, 3}, {95, 70}, {90, 40}, {60, 45, 300, 225}, QPoint(55, 40)},
        {"top-right up", {4, 3}, {305, 70}, {305, 50}, {100, 55, 327, 225}, QPoint(332, 50)},
        {"top-right right", {4, 3}, {305, 70}, {345, 75}, {100, 45, 340, 225}, QPoint(345, 40)},
        {"bottom-left right", {4, 3}, {95, 230}, {135, 230}, {140, 75, 300, 195}, QPoint(135, 200)},
        {"bottom-left down", {4, 3}, {95, 230}, {95, 260}, {60, 75, 300, 255}, QPoint(55, 260)},
        // equal movements count as vertical
        {"bottom-right diagonal", {4, 3}, {305, 230}, {335, 260}, {100, 75, 340, 255}, QPoint(345, 260)},
        // at the picture's edges the sides are clamped
        {"bottom-right beyond", {4, 3}, {305, 230}, {305, 330}, {100, 75, 400, 300}, QPoint(438, 330)},
        {"top-left beyond", {4, 3}, {95, 70}, {-55, 70}, {0, 0, 300, 225}, QPoint(-55, -43)},
        // the pointer stays where the corner is
        {"no jump", {4, 3}, {305, 230}, {345, 260}, {100, 75, 340, 255}, std::nullopt},
        // free: both sides follow the mouse
        {"free bottom-right", {0, 0}, {305, 230}, {325, 220}, {100, 75, 320, 215}, std::nullopt},
        {"free top-left", {0, 0}, {95, 70}, {75, 100}, {80, 105, 300, 225}, std::nullopt},
        // the move handle moves the whole, kept inside
        {"move", {4, 3}, {200, 150}, {230, 140}, {130, 65, 330, 215}, std::nullopt},
        {"move beyond", {4, 3}, {200, 150}, {400, 0}, {200, 0, 400, 150}, std::nullopt},
        {"move beyond left", {0, 0}, {200, 150}, {-500, 500}, {0, 150, 200, 300}, std::nullopt},
    };
    for (const auto& c : cases) {
        TCropper f;
        int selected = 0;
        f.OnSelected = [&] {
            ++selected;
        };
        f.setBoundsRect({0, 0, 400, 300});
        f.setWidthHeightRelation(c.relation);
        f.setInnerRect({100, 75, 300, 225});
        f.MouseDown(c.down);
        const std::optional<QPoint> pointer = f.MouseMove(c.to);
        // For "bottom-right left", the 40-pixel horizontal move wins. Right becomes 260, the width
        // 160 and the height 160 * 3 / 4 = 120, so bottom is 195. The returned pointer (265, 200)
        // keeps the 5-pixel grab offset from the new corner. std::nullopt comes back when the
        // corner already keeps that offset.
        EXPECT_EQ(Show(f.innerRect()), Show(c.inner)) << c.name;
        EXPECT_EQ(pointer, c.pointer) << c.name;
        EXPECT_EQ(selected, 0) << c.name;
        f.MouseUp();
        EXPECT_EQ(selected, 1) << c.name;
    }
}

TEST(Cropper, AFixedRelationHoldsOverManyMoves) {
    TCropper f;
    f.setBoundsRect({0, 0, 400, 300});
    f.setWidthHeightRelation({4000, 2769});
    f.setDefaultInnerRect();
    const TCropRect start = f.innerRect();
    f.MouseDown({start.right + 3, start.bottom + 3});
    // Each step moves the pointer four left and one up, off the relation's slope. After each of
    // the 59 moves, the ratio must stay within 0.02 of 4000:2769 and the top-left corner must not
    // move, so rounding must not pile up.
    for (int step = 1; step < 60; ++step) {
        const QPoint to(start.right + 3 - 4 * step, start.bottom + 3 - step);
        f.MouseMove(to);
        const TCropRect r = f.innerRect();
        EXPECT_NEAR(double(r.width()) / r.height(), 4000.0 / 2769.0, 0.02) << step;
        EXPECT_EQ(r.left, start.left);
        EXPECT_EQ(r.top, start.top);
    }
}

TEST(Cropper, HandlesTakeTheMouse) {
    TCropper f;
    f.setBoundsRect({0, 0, 400, 300});
    f.setInnerRect({100, 75, 300, 225});
    // Each corner handle is an L, 6 pixels thick outside the corner and 22 pixels long along each
    // side. The top-left one runs to x 116 along the top and down to y 91 along the left.
    EXPECT_EQ(f.HandlePolygon(DragTopLeft), QPolygon({QPoint(94, 69), QPoint(116, 69), QPoint(116, 75),
                                                      QPoint(100, 75), QPoint(100, 91), QPoint(94, 91)}));
    EXPECT_EQ(f.HandlePolygon(DragBottomRight),
              QPolygon({QPoint(306, 231), QPoint(284, 231), QPoint(284, 225), QPoint(300, 225),
                        QPoint(300, 209), QPoint(306, 209)}));
    EXPECT_TRUE(f.OnHandle({96, 80}));
    EXPECT_TRUE(f.OnHandle({110, 71}));
    EXPECT_TRUE(f.OnHandle({303, 228}));
    EXPECT_TRUE(f.OnHandle({200, 150}));
    EXPECT_FALSE(f.OnHandle({150, 150})); // inside the crop, no handle
    EXPECT_FALSE(f.OnHandle({50, 50}));
    // (130, 71) lies past the end of the top bar of the L.
    EXPECT_FALSE(f.OnHandle({130, 71}));
}

TEST(Cropper, FramePainting) {
    QImage canvas(420, 320, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    TCropper f;
    f.setBoundsRect({10, 10, 410, 310});
    f.setInnerRect({100, 75, 300, 225});
    QPainter p(&canvas);
    DrawCropFrame(p, f);
    p.end();
    // grey 128 at 170/255 over white outside the crop
    const QColor masked = canvas.pixelColor(10 + 50, 10 + 50);
    EXPECT_NEAR(masked.red(), 170, 1);
    EXPECT_EQ(masked.red(), masked.green());
    EXPECT_EQ(masked.red(), masked.blue());
    EXPECT_EQ(canvas.pixelColor(10 + 399, 10 + 299), masked); // the mask covers the whole outer rectangle
    EXPECT_EQ(canvas.pixelColor(10 + 150, 10 + 100), QColor(Qt::white)); // the crop stays clear
    EXPECT_EQ(canvas.pixelColor(10 + 299, 10 + 224), QColor(Qt::white));
    EXPECT_EQ(canvas.pixelColor(5, 5), QColor(Qt::white)); // nothing outside the outer rectangle
    // a handle: filled grey inside its bar
    EXPECT_EQ(canvas.pixelColor(10 + 108, 10 + 72), QColor(128, 128, 128));
    EXPECT_EQ(canvas.pixelColor(10 + 303, 10 + 215), QColor(128, 128, 128));
    // the centre circle
    EXPECT_EQ(canvas.pixelColor(10 + 200, 10 + 150), QColor(128, 128, 128));
}
