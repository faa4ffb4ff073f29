#include "app/Form10.h"

#include "edit/AdjustmentPainting.h"
#include "edit/GradationCurve.h"

#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace lumo {

namespace {

class TGradationArea : public QWidget {
public:
    TGradationArea(TGradationCurve& curve, TForm10& form) : QWidget(&form), FCurve(curve), FForm(form) {
        setObjectName(QStringLiteral("PaintBoxGradation"));
        setFixedSize(TGradationCurve::kAreaSize, TGradationCurve::kAreaSize);
        setMouseTracking(true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        PaintGradation(p, FCurve);
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && FCurve.MouseDown(event->position().toPoint()))
            update();
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        const auto change =
            FCurve.MouseMove(event->position().toPoint(), event->buttons().testFlag(Qt::LeftButton));
        if (change == TGradationCurve::gc_none)
            return;
        update();
        if (change == TGradationCurve::gc_curve && FForm.FOnChange)
            FForm.FOnChange();
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton)
            FCurve.MouseUp();
    }

private:
    TGradationCurve& FCurve;
    TForm10& FForm;
};

} // namespace

TForm10::TForm10(TGradationCurve& curve, QWidget* parent)
    : QWidget(parent, Qt::Tool | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("Form10"));
    setWindowTitle(QStringLiteral("Gradation"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    FPaintBox = new TGradationArea(curve, *this);
    layout->addWidget(FPaintBox);
}

} // namespace lumo
