#pragma once

#include <QPoint>
#include <QSize>

class QPrinter;

namespace lumo {

// The page a printer draws on, in its device pixels: the printable area's size with the
// origin at its top-left corner, the resolution, and how far that corner lies from the
// sheet's edge (the physical offset).
struct TPageGeometry {
    int dpiX = 300;
    int dpiY = 300;
    QSize size;    // printable area
    QPoint offset; // of the printable area from the sheet's top-left edge
};

// What the printer reports for its current page and resolution.
TPageGeometry PageGeometryOf(const QPrinter& printer);

// Hundredths of a millimetre (2540 per inch) and device pixels, rounded as MulDiv rounds.
int HmmToPixels(int hmm, int dpi);
int PixelsToHmm(int pixels, int dpi);

// Centimetres in twips (1440 per inch), halves to even.
int CmToTwips(double cm);

// A distance from the sheet's edge in centimetres, as a position on the printable area:
// through twips to device pixels, less the physical offset of that axis.
int CmToPagePixels(double cm, int dpi, int physicalOffset);

} // namespace lumo
