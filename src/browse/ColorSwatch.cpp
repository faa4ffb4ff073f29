#include "browse/ColorSwatch.h"

#include <QPainter>
#include <QStyleOptionFocusRect>

namespace lumo {

TColorSwatch::TColorSwatch(QWidget* parent) : QAbstractButton(parent) {
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
}

void TColorSwatch::SetColor(const QColor& color) {
    FColor = color;
    update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect frame = rect().adjusted(0, 0, -1, -1);
    p.fillRect(frame.adjusted(2, 2, -1, -1), FColor);
    p.setPen(palette().color(QPalette::WindowText));
    p.drawRect(frame.adjusted(1, 1, -1, -1));
    if (hasFocus()) {
        QStyleOptionFocusRect option;
        option.initFrom(this);
        option.rect = rect();
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

} // namespace lumo
