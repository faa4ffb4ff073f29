#include "print/PrintUnits.h"

#include "common/Arith.h"

#include <QPrinter>

namespace lumo {

TPageGeometry PageGeometryOf(const QPrinter& printer) {
    TPageGeometry g;
    g.dpiX = printer.logicalDpiX();
    g.dpiY = printer.logicalDpiY();
    const QRect page = printer.pageRect(QPrinter::DevicePixel).toRect();
    const QRect paper = printer.paperRect(QPrinter::DevicePixel).toRect();
    g.size = page.size();
    g.offset = page.topLeft() - paper.topLeft();
    return g;
}

int HmmToPixels(int hmm, int dpi) {
    return MulDiv(hmm, dpi, 2540);
}

int PixelsToHmm(int pixels, int dpi) {
    return MulDiv(pixels, 2540, dpi);
}

int CmToTwips(double cm) {
    return int(Round(cm * 566.92913385826771655));
}

int CmToPagePixels(double cm, int dpi, int physicalOffset) {
    return MulDiv(CmToTwips(cm), dpi, 1440) - physicalOffset;
}

} // namespace lumo
