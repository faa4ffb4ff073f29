#include "app/RotationLineOverlay.h"

#include <QPainter>

namespace lumo {

TRotationLineOverlay::TRotationLineOverlay(QWidget* surface) : QWidget(surface) {
    setObjectName(QStringLiteral("RotationLine"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_NoSystemBackground);
    hide();
}

void TRotationLineOverlay::SetLine(const QLine& line) {
    FLine = line;
    if (line.isNull()) {
        hide();
        return;
    }
    setGeometry(parentWidget()->rect());
    raise();
    show();
    update();
}

void TRotationLineOverlay::paintEvent(QPaintEvent*) {
    if (FLine.isNull())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(QColor(0, 0, 0, 160), 4, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(FLine);
    p.setPen(QPen(QColor(255, 255, 0), 2, Qt::SolidLine, Qt::RoundCap));
    p.drawLine(FLine);
}

} // namespace lumo
