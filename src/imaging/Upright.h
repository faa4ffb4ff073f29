#pragma once

#include <QImage>
#include <QSize>

namespace lumo {

// A camera keeps the pixels as the sensor saw them and notes in the orientation tag how to
// turn them: 3 by 180 degrees, 6 by 90 and 8 by 270 degrees clockwise. Other tags (the rare
// mirrored ones among them) leave the picture as it is.
QImage Upright(const QImage& image, int orientation);
// The size of a picture of `size` once turned upright.
QSize UprightSize(const QSize& size, int orientation);

} // namespace lumo
