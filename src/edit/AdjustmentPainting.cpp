/*
 * Paints the histogram and the gradation curve with a QPainter. Each function wraps its work in
 * save and restore, so switching off antialiasing and changing pens does not reach the caller. The
 * histogram scales the three colour channels by one shared maximum so their heights compare. It
 * draws the back channels first and the front channel last, on top, and then the limit lines. The
 * gradation drawing maps every table entry and key point through TGradationCurve::ToArea into the
 * area.
 */
#include "edit/AdjustmentPainting.h"

#include "common/Arith.h"
#include "edit/GradationCurve.h"

#include <QPainter>
#include <QPolygon>
#include <algorithm>

namespace lumo {

namespace {

const QColor kGround(204, 204, 204);
const QColor kChannelColours[4] = {QColor(255, 0, 0), QColor(0, 255, 0), QColor(0, 0, 255), QColor(0, 0, 0)};
const QColor kLimitColours[3] = {QColor(255, 170, 170), QColor(170, 255, 170), QColor(170, 170, 255)};

void PaintChannel(QPainter& p, const QSize& box, const std::array<uint32_t, 256>& counts, int scale,
                  const QColor& colour) {
    p.setPen(colour);
    const int bottom = box.height() - 1;
    for (int v = 0; v < 256; ++v) {
        // The bar height is counts[v] * box height / scale by MulDiv, with the count capped at
        // INT32_MAX so the cast to int32_t stays positive. For example, count 500, box height 100
        // and scale 1000 give 50 pixels.
        const int h = MulDiv(int32_t(std::min<uint32_t>(counts[v], INT32_MAX)), box.height(), scale);
        // A zero height is skipped, because drawing from bottom to bottom - h + 1 would otherwise
        // mark a pixel below the box.
        if (h > 0)
            p.drawLine(v + 1, bottom, v + 1, bottom - h + 1);
    }
}

void PaintLimit(QPainter& p, const QSize& box, int x, const QColor& colour) {
    p.setPen(colour);
    p.drawLine(x, 0, x, box.height() - 1);
}

} // namespace

void PaintHistogram(QPainter& p, const QSize& box, const THistogram& h, TColorChannel front) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(QRect(QPoint(0, 0), box), kGround);
    // Red, green and blue share the largest of their three maxima, so a weak channel is not
    // stretched to full height. The total uses its own maximum.
    const int colourScale =
        std::max({h.FMaxIntensity[ch_red], h.FMaxIntensity[ch_green], h.FMaxIntensity[ch_blue]});
    // With the total in front only the total is drawn. Otherwise the two other colour channels go
    // first so the front one covers them.
    if (front != ch_total)
        for (int c = ch_red; c <= ch_blue; ++c)
            if (c != front)
                PaintChannel(p, box, h.IntensityArray[c], colourScale, kChannelColours[c]);
    PaintChannel(p, box, h.IntensityArray[front], front == ch_total ? h.FMaxIntensity[ch_total] : colourScale,
                 kChannelColours[front]);
    if (front == ch_total) {
        PaintLimit(p, box, h.FMinSignificantColorComponent[ch_total], QColor(0, 255, 0));
        // A maximum level m has its bar at column m + 1, so the line at m + 2 lies just right of
        // the last counted bar rather than over it.
        PaintLimit(p, box, h.FMaxSignificantColorComponent[ch_total] + 2, QColor(255, 0, 0));
    } else {
        // Each colour channel's limits are drawn in the pale form of its own colour.
        for (int c = ch_red; c <= ch_blue; ++c) {
            PaintLimit(p, box, h.FMinSignificantColorComponent[c], kLimitColours[c]);
            PaintLimit(p, box, h.FMaxSignificantColorComponent[c] + 2, kLimitColours[c]);
        }
    }
    p.restore();
}

void PaintGradation(QPainter& p, const TGradationCurve& curve) {
    constexpr int m = TGradationCurve::kMargin;
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.fillRect(0, 0, TGradationCurve::kAreaSize, TGradationCurve::kAreaSize, kGround);
    p.fillRect(m, m, 255, 255, QColor(238, 238, 238));
    QPolygon line;
    for (int x = 0; x < 256; ++x)
        line << TGradationCurve::ToArea(QPoint(x, curve.Table()[x]));
    p.setPen(QColor(255, 0, 0));
    p.drawPolyline(line);
    const auto& points = curve.KeyPoints();
    for (int i = 0; i < TGradationCurve::kPointCount; ++i) {
        const QPoint c = TGradationCurve::ToArea(points[i]);
        QColor outline(0, 128, 0); // the fixed ends
        // Only the inner points can be hovered. The first and last keep the green outline.
        if (i > 0 && i < TGradationCurve::kPointCount - 1)
            outline = i == curve.HoveredPoint() ? QColor(255, 0, 0) : QColor(0, 0, 0);
        // 7 x 7 pixels: outline and a yellow inside of 5 x 5.
        p.fillRect(c.x() - 3, c.y() - 3, 7, 7, outline);
        p.fillRect(c.x() - 2, c.y() - 2, 5, 5, QColor(255, 255, 0));
    }
    p.restore();
}

} // namespace lumo
