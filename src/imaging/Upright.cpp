#include "imaging/Upright.h"

#include <QTransform>

namespace lumo {

QImage Upright(const QImage& image, int orientation) {
    int degrees = 0;
    if (orientation == 3)
        degrees = 180;
    else if (orientation == 6)
        degrees = 90;
    else if (orientation == 8)
        degrees = 270;
    if (degrees == 0 || image.isNull())
        return image;
    return image.transformed(QTransform().rotate(degrees));
}

QSize UprightSize(const QSize& size, int orientation) {
    return orientation == 6 || orientation == 8 ? size.transposed() : size;
}

} // namespace lumo
