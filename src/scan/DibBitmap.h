#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>

namespace lumo {

// Converts a device-independent bitmap in memory (a 40-byte or larger info header or the old
// 12-byte core header, an optional colour table, then the rows from the bottom row up, each
// padded to a multiple of 4 bytes) into the program's 32-bit bitmap (Format_RGB32). 24 bits:
// blue, green, red; 32 bits: the value unchanged; 8 bits: the colour-table entry, or the grey
// value when the memory holds no colour table (exactly header and rows); 1 bit: set bits
// white, clear bits black, most significant bit first. Other depths give a bitmap of the
// right size left black. Throws ELumoError when the memory is too short for its header.
QImage DibToBitmap32(const QByteArray& dib);

// The resolution a bitmap's header names (pixels per metre as dots per inch, rounded); empty
// when it names none (zero, or the old 12-byte header) or the memory is too short.
QSize DibDotsPerInch(const QByteArray& dib);

// The bitmap as the 40-byte-header form the conversion reads, for sources that deliver
// plain pixels: `bitsPerPixel` 1 (bits set = white), 8 (with a grey colour table), 24 or 32;
// `rows` top to bottom, each `bytesPerRow` long.
QByteArray MakeDib(int width, int height, int bitsPerPixel, const QByteArray& rows, int bytesPerRow,
                   bool greyTable = true);

} // namespace lumo
