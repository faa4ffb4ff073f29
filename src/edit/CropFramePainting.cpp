/*
 * Paints the crop frame in coordinates relative to its outer rectangle's top left. The inner
 * rectangle, handle polygons and drag rectangle are all taken as local to that corner. The
 * translucent mask is filled before antialiasing is turned on, so its edges stay sharp. Only the
 * handles and the centre circle are smoothed.
 */
#include "edit/CropFramePainting.h"

#include "edit/Cropper.h"

#include <QPainter>
#include <QPainterPath>

namespace lumo {

void DrawCropFrame(QPainter& p, const TCropper& frame) {
    const TCropRect outer = frame.BoundsRect();
    const TCropRect inner = frame.innerRect();
    p.save();
    p.translate(outer.left, outer.top);
    QPainterPath mask;
    mask.addRect(0, 0, outer.width(), outer.height());
    QPainterPath hole;
    hole.addRect(inner.left, inner.top, inner.width(), inner.height());
    p.fillPath(mask.subtracted(hole), QColor(128, 128, 128, 170));
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(Qt::white, 1));
    p.setBrush(QColor(128, 128, 128));
    for (TDragAngle c : {DragTopLeft, DragBottomLeft, DragTopRight, DragBottomRight})
        p.drawPolygon(frame.HandlePolygon(c));
    const TCropRect d = frame.DragRect();
    p.drawEllipse(QRect(d.left, d.top, d.width(), d.height()));
    p.restore();
}

} // namespace lumo
