/*
 * Draws the crop page's picture, its result and the crop frame, and passes left-button mouse
 * events on to the frame. Positions are turned into the frame's coordinates, which start at the
 * top left of its bounds rectangle. Only a press on a handle starts a drag; while no drag runs,
 * moving only sets the cursor, and the frame may ask for the pointer to be moved back, which
 * mouseMoveEvent does in screen coordinates.
 */
#include "app/CropPreview.h"

#include "edit/CropFramePainting.h"
#include "edit/Cropper.h"

#include <QCursor>
#include <QMouseEvent>
#include <QPainter>

namespace lumo {

TCropPreview::TCropPreview(TCropper& frame, QWidget* parent) : QWidget(parent), FFrame(frame) {
    setObjectName(QStringLiteral("PaintBoxF1"));
    // Tracking lets moves without a button reach mouseMoveEvent, which shows the handle cursor.
    setMouseTracking(true);
    setMinimumSize(120, 90);
}

void TCropPreview::SetPictures(const QImage* picture, QSize preview, const QImage* result) {
    FPicture = picture;
    FPreview = preview;
    FResult = result;
    update();
}

QSize TCropPreview::PaintArea() const {
    // The margin is taken off both sides: a 100x50 widget leaves 88x38, and one narrower than 12
    // pixels clamps to 0.
    return (size() - QSize(2 * kHandleMargin, 2 * kHandleMargin)).expandedTo(QSize(0, 0));
}

void TCropPreview::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // Without a picture at least two pixels wide or a preview size, only the background is
    // painted.
    if (!FPicture || FPicture->width() < 2 || FPreview.isEmpty()) {
        p.fillRect(rect(), palette().button());
        return;
    }
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const QPoint origin(kHandleMargin, kHandleMargin);
    p.drawImage(QRect(origin, FPreview), *FPicture);
    if (FResult && !FResult->isNull() && FPicture->height() > 0) {
        // The result at the preview's scale, right-aligned.
        const double f = double(FPreview.height()) / FPicture->height();
        const QSize s(qRound(FResult->width() * f), qRound(FResult->height() * f));
        p.drawImage(QRect(QPoint(width() - kHandleMargin - s.width(), kHandleMargin), s), *FResult);
    }
    DrawCropFrame(p, FFrame);
}

QPoint TCropPreview::ToFrame(QPoint p) const {
    const TCropRect b = FFrame.BoundsRect();
    return p - QPoint(b.left, b.top);
}

void TCropPreview::mousePressEvent(QMouseEvent* event) {
    // Presses off the handles are ignored, so the frame never starts a drag outside them.
    if (event->button() != Qt::LeftButton || !FFrame.OnHandle(ToFrame(event->position().toPoint())))
        return;
    FFrame.MouseDown(ToFrame(event->position().toPoint()));
}

void TCropPreview::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = ToFrame(event->position().toPoint());
    if (!FFrame.Dragging()) {
        setCursor(FFrame.OnHandle(at) ? Qt::SizeAllCursor : Qt::ArrowCursor);
        return;
    }
    // A drag whose button is no longer down moves nothing until the release ends it.
    if (!(event->buttons() & Qt::LeftButton))
        return;
    // When the frame returns a position, the pointer is set there, turned from frame back to
    // widget and then to screen coordinates.
    if (const auto pointer = FFrame.MouseMove(at)) {
        const TCropRect b = FFrame.BoundsRect();
        QCursor::setPos(mapToGlobal(*pointer + QPoint(b.left, b.top)));
    }
    update();
}

void TCropPreview::mouseReleaseEvent(QMouseEvent* event) {
    // Only the left button ends a drag, and only one that is running.
    if (event->button() == Qt::LeftButton && FFrame.Dragging()) {
        FFrame.MouseUp();
        update();
    }
}

} // namespace lumo
