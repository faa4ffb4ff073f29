/*
 * Draws a row of five rating stars and provides a widget that lets the pointer pick a rating from
 * them. TStarBox keeps the shown count in FStarCount and the count to fall back to in
 * FStarCountSave. Hovering changes only the shown count. Leaving restores the saved count, and a
 * left click makes the shown count the saved one and reports it.
 */
#include "app/StarBox.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace lumo {

namespace {

// Builds a ten-point outline that alternates between the outer radius and 0.42 times it. It starts
// straight up (angle −π/2, since y grows downward) and steps 36° per point.
QPainterPath StarPath(const QPointF& center, double outer) {
    QPainterPath path;
    const double inner = outer * 0.42;
    for (int i = 0; i < 10; ++i) {
        const double r = i % 2 == 0 ? outer : inner;
        const double a = -M_PI / 2 + i * M_PI / 5;
        const QPointF pt(center.x() + r * std::cos(a), center.y() + r * std::sin(a));
        if (i == 0)
            path.moveTo(pt);
        else
            path.lineTo(pt);
    }
    path.closeSubpath();
    return path;
}

const QString kStarHint =
    QStringLiteral("Bewertungssterne: Klicken Sie auf einen der Sterne, um die Bewertung zu ändern.\n"
                   "Vorschlag zur Bewertung:\n"
                   "kein Stern: bislang keine Bewertung vorgenommen\n"
                   "1: taugt nicht viel\n"
                   "2: durchaus i.O., aber nicht so wichtig,\n"
                   "     vielleicht auch nahezu Duplikat zu anderen Bildern\n"
                   "3: gelungen, wichtig\n"
                   "4: sehr gelungen und/oder sehr wichtig\n"
                   "5: wie 4, könnte sogar für Fremde interessant sein");

} // namespace

int StarsAt(int x) {
    // Adding 14 shifts the cell boundaries: x = 0 or 1 gives 0, x = 2 gives 16/16 = 1, x = 18
    // gives 2 and x = 66 gives 5. Anything below 0 or above 5 is clamped.
    return std::clamp((x + 14) / kStarWidth, 0, kStarCount);
}

void PaintStars(QPainter& p, const QPoint& topLeft, int stars) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < kStarCount; ++i) {
        // Star i is centred at 8 + 16·i across and 8.5 down, with an outer radius of 7.5, so the
        // outline stays inside its 16-pixel cell.
        const QPointF center(topLeft.x() + i * kStarWidth + kStarWidth / 2.0,
                             topLeft.y() + kStarWidth / 2.0 + 0.5);
        const QPainterPath star = StarPath(center, kStarWidth / 2.0 - 0.5);
        const bool filled = i < stars;
        p.setPen(QPen(filled ? QColor(0xB0, 0x80, 0x00) : QColor(0x80, 0x80, 0x80), 1));
        p.setBrush(filled ? QColor(0xFF, 0xC8, 0x00) : Qt::transparent);
        p.drawPath(star);
    }
    p.restore();
}

TStarBox::TStarBox(QWidget* parent) : QWidget(parent) {
    setMouseTracking(true);
    setFixedSize(sizeHint());
    setToolTip(kStarHint);
}

QSize TStarBox::sizeHint() const {
    return {kStarCount * kStarWidth, kStarWidth};
}

void TStarBox::SetStarCount(int stars) {
    // The fallback value is stored even when the shown count is unchanged, so a later leaveEvent
    // returns to this rating.
    stars = std::clamp(stars, 0, kStarCount);
    FStarCountSave = stars;
    if (stars != FStarCount) {
        FStarCount = stars;
        update();
    }
}

void TStarBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    PaintStars(p, QPoint(0, 0), FStarCount);
}

void TStarBox::mouseMoveEvent(QMouseEvent* event) {
    const int shown = StarsAt(int(event->position().x()));
    if (shown != FStarCount) {
        FStarCount = shown;
        update();
    }
}

void TStarBox::enterEvent(QEnterEvent*) {
    FStarCountSave = FStarCount;
}

void TStarBox::leaveEvent(QEvent*) {
    if (FStarCount != FStarCountSave) {
        FStarCount = FStarCountSave;
        update();
    }
}

void TStarBox::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    FStarCount = StarsAt(int(event->position().x()));
    FStarCountSave = FStarCount;
    update();
    emit RatingClicked(FStarCount);
}

} // namespace lumo
