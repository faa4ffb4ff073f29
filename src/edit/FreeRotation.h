#pragma once

#include <QImage>
#include <QPoint>
#include <QSize>

namespace lumo {

// What a line drawn over the display says about the turn the user wants.
struct TRotationLine {
    enum TKind {
        rl_None,     // the mouse did not move: nothing happens
        rl_TooShort, // shorter than 40 pixels: the user is asked for a longer one
        rl_Angle,    // `angle` holds the turn
    } kind = rl_None;
    // The clockwise angle of the line from the rightward direction on the screen, in
    // degrees, 0 <= angle < 360, in single precision.
    float angle = 0;
};

// The line from the mouse-down point to the release point (display pixels).
TRotationLine RotationLine(const QPoint& down, const QPoint& up);

// The message for a line shorter than 40 pixels.
QString RotationLineTooShortText();
// The help text shown while a line is expected.
QString RotationHelpText();

// The size of a w x h picture turned by `degrees`: the bounding box of the turned rectangle
// (0, 0, w, h) about (w div 2, h div 2), its edges rounded half to even.
QSize RotatedSize(const QSize& size, double degrees);

// The picture turned by `degrees`, counter-clockwise as seen on the screen for a positive
// angle (so that a line drawn at that angle becomes horizontal, pointing right), on a black
// bitmap of RotatedSize: the picture is centred unscaled on it, then every pixel takes the
// colour found at its place turned back, interpolated bilinearly; places outside the
// picture stay black. A 32-bit bitmap.
QImage RotateByAngle(const QImage& picture, double degrees);

} // namespace lumo
