#include "browse/DisplayView.h"

#include "browse/PictureDisplay.h"
#include "common/Arith.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

namespace lumo {

namespace {

// The surface the picture display paints onto.
class TDisplaySurface : public QWidget {
public:
    TDisplaySurface(TPictureDisplay& display, QWidget* parent) : QWidget(parent), FDisplay(display) {
        setObjectName(QStringLiteral("PaintBox1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        // Without a picture only its place is filled; the rest shows the window behind.
        p.fillRect(rect(), palette().color(QPalette::Window));
        FDisplay.Paint(p, size());
    }

private:
    TPictureDisplay& FDisplay;
};

} // namespace

TDisplayView::TDisplayView(TPictureDisplay& display, QWidget* parent)
    : QScrollArea(parent), FDisplay(display) {
    setObjectName(QStringLiteral("ScrollBox1"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
    auto* surface = new TDisplaySurface(display, this);
    surface->installEventFilter(this);
    setWidget(surface);
    connect(&display, &TPictureDisplay::Changed, surface, qOverload<>(&QWidget::update));
    connect(&display, &TPictureDisplay::ViewChanged, this, &TDisplayView::ApplyView);
    ApplyView();
}

void TDisplayView::ApplyView() {
    const QSize client = viewport()->size();
    if (FDisplay.OneToOne()) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        const QSize bitmap = FDisplay.PictureSize();
        widget()->resize(bitmap);
        horizontalScrollBar()->setValue(std::max(0, (bitmap.width() - client.width()) / 2));
        verticalScrollBar()->setValue(std::max(0, (bitmap.height() - client.height()) / 2));
    } else if (FDisplay.Zoom() <= 1) {
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        widget()->resize(viewport()->size());
        horizontalScrollBar()->setValue(0);
        verticalScrollBar()->setValue(0);
    }
    TellPanelSize();
    widget()->update();
}

void TDisplayView::TellPanelSize() {
    // In device pixels: the picture is decoded no larger than it is drawn. Before the view is
    // first shown its size means nothing yet; the display then decodes full pixels.
    if (isVisible())
        FDisplay.SetPanelSize(viewport()->size() * devicePixelRatio());
}

void TDisplayView::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    TellPanelSize();
}

void TDisplayView::resizeEvent(QResizeEvent* event) {
    QScrollArea::resizeEvent(event);
    // The fitted view follows every resize of the container.
    if (!FDisplay.OneToOne() && FDisplay.Zoom() <= 1)
        widget()->resize(viewport()->size());
    TellPanelSize();
}

void TDisplayView::SetZoomCursor(bool shiftHeld) {
    widget()->setCursor(shiftHeld ? Qt::CrossCursor : Qt::ArrowCursor);
}

void TDisplayView::ZoomAt(const QPoint& surfacePos) {
    const QSize old = widget()->size();
    const QSize bitmap = FDisplay.PictureSize();
    if (!FDisplay.ZoomIn() || bitmap.width() <= 0)
        return;
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    const QSize client = viewport()->size();
    const int w = client.width() * FDisplay.Zoom();
    const int h = MulDiv(w, bitmap.height(), bitmap.width());
    widget()->resize(w, h);
    // The clicked point comes to the middle of the view.
    const int dx = 2 * surfacePos.x() - old.width();
    const int dy = 2 * surfacePos.y() - old.height();
    horizontalScrollBar()->setValue((w - client.width()) / 2 + dx);
    verticalScrollBar()->setValue((h - client.height()) / 2 + dy);
}

bool TDisplayView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::MouseButtonPress) {
        auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton) {
            if (mouse->modifiers() & Qt::ControlModifier) {
                FDisplay.SetFitView();
                return true;
            }
            if (mouse->modifiers() & Qt::ShiftModifier) {
                ZoomAt(mouse->position().toPoint());
                return true;
            }
        }
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace lumo
