#pragma once

#include "edit/Orientation.h"

#include <QByteArray>
#include <optional>

namespace lumo {

// Turns or mirrors a JPEG stream on its compressed data, without decoding the pixels: the
// DCT blocks are moved and their coefficients transposed or negated, so no picture quality
// is lost. Done only where the transform is perfect, that is where the picture's size lets
// every block keep its neighbours (a mirror or turn that moves the right or bottom edge
// needs that side to be a whole number of MCUs). The quantisation tables follow a quarter
// turn; restart interval, Huffman coding (standard tables stay standard, anything else is
// optimised), progressive mode, every APPn and COM segment in its order and any data after
// the end of the picture are kept, so four quarter turns give the same compressed data
// back. Nothing when the transform is not perfect or the stream cannot be transformed
// (damaged data, 12-bit samples, odd sampling); the caller then re-encodes.
std::optional<QByteArray> TurnJpegLosslessly(QByteArrayView jpeg, TOrientationOp op);

// Whether a picture of this size and MCU (in pixels) can be turned perfectly.
bool IsPerfectTurn(int width, int height, int mcuWidth, int mcuHeight, TOrientationOp op);

} // namespace lumo
