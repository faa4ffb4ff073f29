#pragma once

#include <QByteArray>
#include <QString>

namespace lumo {

// The Windows-1252 code page: the 8-bit encoding of files written without a byte-order
// mark. Undefined bytes (0x81, 0x8D, 0x8F, 0x90, 0x9D) decode to the control characters
// of the same value, as Windows does.
QString DecodeCp1252(QByteArrayView bytes);

// Encodes a text; characters the code page lacks become '?'. `allFit` tells whether every
// character was representable.
QByteArray EncodeCp1252(QStringView text, bool* allFit = nullptr);

bool FitsCp1252(QStringView text);

} // namespace lumo
