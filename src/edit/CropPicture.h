#pragma once

#include "edit/Cropper.h"

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace lumo {

// The crop frame's inner rectangle in picture pixels: left and right by MulDiv(v, W, frame
// width), top and bottom by MulDiv(v, H, frame height). With a fixed `relation` (x : y, both
// above 0) the part has that relation exactly in the picture's pixels, whatever the frame's
// screen pixels rounded to: its width as mapped (or, where the height would then leave the
// picture, the picture's height), the other side from it, about the mapped centre and within
// the picture. So the frame a format sets up gives the format's own size (4000 x 2769 for
// "9x13 cm" on 4000 x 3000), however small the preview.
QRect InnerRectInPicture(const TCropRect& inner, QSize frame, QSize picture, QPoint relation = {});

// Where a selection of `selection` lands in a fitted target of `target`: as large as fits,
// centred, with bars above and below or left and right.
QRect FitDestination(QSize selection, QSize target);

// The size of the preview picture in a paint box: the box's width, halved minus 10 when the
// result is shown beside it (no full screen), and the height by the picture's aspect; when
// that is higher than the box, the box's height and the width by the aspect.
QSize CropPreviewSize(QSize box, QSize picture, bool resultBeside);

// The result picture of a crop: the part 1:1 as a 24-bit bitmap; when fitting (`fitTarget`
// valid), a black bitmap of that size with the part drawn scaled into FitDestination.
QImage CropResult(const QImage& picture, const QRect& part, QSize fitTarget = {});

// The date stamp's base size: the print resolution in pixels per inch when the target
// height `targetHeight` (hundredths of a centimetre) lies between 900 and 7500, so that the
// text prints 1/6 inch high; otherwise an eighth of the bitmap's height.
int DateStampBase(int bitmapHeight, int targetHeight);

// Stamps `text` into the bottom right corner of the bitmap: Arial of DateStampBase / 6
// pixels, yellow, outlined in dark grey by DateStampBase / 120 + 1 pixels.
void StampDate(QImage& bitmap, const QString& text, int targetHeight);

// The name made free for a new crop: when `path` exists, "_00", "_01", … before the extension
// until no file has the name.
QString UniqueCropName(const QString& path);
// The same for a picture of lowered resolution: "00", "01", … without a separator.
QString UniqueReducedName(const QString& path);

// The leading integer of a percentage text ("60 %" gives 60); 0 when it starts otherwise.
int LeadingPercentage(const QString& text);
// The picture scaled to MulDiv(W, p, 100) x MulDiv(H, p, 100) with smoothing.
QImage ScaledToPercent(const QImage& picture, int percent);

} // namespace lumo
