#pragma once

class QPainter;

namespace lumo {

class TCropper;

// Draws the crop frame over the preview: the outer rectangle covered by grey (128, 128, 128)
// at 170/255 opacity except the inner rectangle, then the four corner brackets and the
// centre circle filled grey and outlined white. Coordinates are the painter's, the outer
// rectangle where the frame's BoundsRect says.
void DrawCropFrame(QPainter& p, const TCropper& frame);

} // namespace lumo
