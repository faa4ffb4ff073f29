/*
 * Turns a picture by a free angle. RotationLine reads a mouse drag as an angle in degrees, and
 * RotatedSize gives the bounding box of the turned picture. RotateByAngle fills a black bitmap of
 * that size by sending each output pixel back into the picture and blending its four neighbours
 * with Mix.
 */
#include "edit/FreeRotation.h"

#include "imaging/Bitmap32.h"

#include <QString>
#include <cmath>

namespace lumo {

namespace {

// Round half to even, as the program rounds everywhere.
int RoundEven(double v) {
    return int(std::nearbyint(v)); // the default rounding mode is to nearest, ties to even
}

constexpr double kPi = 3.14159265358979323846;

// Blends each channel linearly, with t running from 0 (all a) to 1 (all b). Adding 0.5 before
// truncation rounds halves up: reds 101 and 200 at t 0.5 give 150.5, stored as 151.
QRgb Mix(QRgb a, QRgb b, double t) {
    const auto lerp = [t](int x, int y) {
        return x + (y - x) * t;
    };
    return qRgba(int(lerp(qRed(a), qRed(b)) + 0.5), int(lerp(qGreen(a), qGreen(b)) + 0.5),
                 int(lerp(qBlue(a), qBlue(b)) + 0.5), int(lerp(qAlpha(a), qAlpha(b)) + 0.5));
}

} // namespace

TRotationLine RotationLine(const QPoint& down, const QPoint& up) {
    TRotationLine line;
    const int dx = up.x() - down.x();
    const int dy = up.y() - down.y();
    if (dx == 0 && dy == 0)
        return line;
    // A length of exactly 40 is accepted; only a shorter line counts as too short.
    const float len = std::sqrt(float(dx) * float(dx) + float(dy) * float(dy));
    if (len < 40) {
        line.kind = TRotationLine::rl_TooShort;
        return line;
    }
    // acos only yields 0..pi, so a line going up on the screen (dy < 0) takes the other half turn.
    // From (0, 0), a release at (0, -40) gives 2 pi - pi/2, that is 270 degrees, while (40, 0)
    // gives 0 and (0, 40) gives 90.
    const double a = std::acos(double(float(dx) / len));
    const double radians = dy >= 0 ? a : 2 * kPi - a;
    line.kind = TRotationLine::rl_Angle;
    line.angle = float(radians * 180 / kPi);
    if (line.angle >= 360) // single precision can round 359.99999 up
        line.angle = 0;
    return line;
}

QString RotationLineTooShortText() {
    return QStringLiteral("Ziehen Sie eine längere Linie, um den Drehwinkel exakter bestimmen zu können.");
}

QString RotationHelpText() {
    return QStringLiteral("Ziehen Sie mit der Maus im oder am Bild eine Linie von links nach rechts,\r"
                          "die nach dem Drehen horizontal sein soll.\r"
                          "(linke Maustatste drücken, festhalten und am Ende loslassen)");
}

QSize RotatedSize(const QSize& size, double degrees) {
    const double r = degrees * kPi / 180;
    const double c = std::cos(r), s = std::sin(r);
    // These are integer halves: a width of 5 turns about x 2, not 2.5.
    const double cx = size.width() / 2, cy = size.height() / 2;
    double left = 1e300, right = -1e300, top = 1e300, bottom = -1e300;
    for (const auto& [x, y] : {std::pair{0.0, 0.0},
                               {double(size.width()), 0.0},
                               {0.0, double(size.height())},
                               {double(size.width()), double(size.height())}}) {
        // Counter-clockwise on a screen whose y axis points down.
        const double tx = cx + (x - cx) * c + (y - cy) * s;
        const double ty = cy - (x - cx) * s + (y - cy) * c;
        left = std::min(left, tx);
        right = std::max(right, tx);
        top = std::min(top, ty);
        bottom = std::max(bottom, ty);
    }
    // Each edge is rounded before the difference is taken. For 100 x 50 at 90 degrees, cx is 50
    // and cy is 25, and the corners land at x 25..75 and y -25..75, giving 50 x 100.
    return QSize(RoundEven(right) - RoundEven(left), RoundEven(bottom) - RoundEven(top));
}

QImage RotateByAngle(const QImage& picture, double degrees) {
    const QImage src = ToBitmap32(picture);
    const int w = src.width(), h = src.height();
    const QSize size = RotatedSize(src.size(), degrees);
    QImage out(size, src.format());
    out.fill(QColor(0, 0, 0));
    if (w <= 0 || h <= 0 || size.isEmpty())
        return out;
    // The picture lies centred on the new bitmap; the turn goes about that bitmap's middle.
    const int ox = (size.width() - w) / 2, oy = (size.height() - h) / 2;
    const double cx = size.width() / 2, cy = size.height() / 2;
    const double r = degrees * kPi / 180;
    const double c = std::cos(r), s = std::sin(r);
    for (int j = 0; j < size.height(); ++j) {
        auto* line = reinterpret_cast<QRgb*>(out.scanLine(j));
        for (int i = 0; i < size.width(); ++i) {
            // The pixel's centre turned back (clockwise) into the picture's place.
            const double px = i + 0.5 - cx, py = j + 0.5 - cy;
            const double sx = cx + px * c - py * s - ox;
            const double sy = cy + px * s + py * c - oy;
            // Places that fall outside the picture keep the black fill.
            if (sx < 0 || sy < 0 || sx >= w || sy >= h)
                continue;
            // Bilinear between the four nearest pixel centres, kept inside the picture.
            const double fx = std::clamp(sx - 0.5, 0.0, double(w - 1));
            const double fy = std::clamp(sy - 0.5, 0.0, double(h - 1));
            // For example, sx 10.7 gives fx 10.2, so columns 10 and 11 are mixed with weight 0.2.
            // In the last column fx is clamped to w - 1, so x1 equals x0 and the weight is 0.
            const int x0 = int(fx), y0 = int(fy);
            const int x1 = std::min(x0 + 1, w - 1), y1 = std::min(y0 + 1, h - 1);
            const double tx = fx - x0, ty = fy - y0;
            const auto* r0 = reinterpret_cast<const QRgb*>(src.constScanLine(y0));
            const auto* r1 = reinterpret_cast<const QRgb*>(src.constScanLine(y1));
            line[i] = Mix(Mix(r0[x0], r0[x1], tx), Mix(r1[x0], r1[x1], tx), ty);
        }
    }
    return out;
}

} // namespace lumo
