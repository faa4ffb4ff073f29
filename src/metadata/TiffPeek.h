#pragma once

#include <QByteArray>

namespace lumo {

// Renames the MakerNote entry (0x927C) of the Exif directory in a TIFF structure so that
// the codec keeps it as opaque bytes instead of decoding it. Maker notes are half of the
// reading time and carry nothing the program reads. A record read this way must never be
// written back. Damaged structures are left as they are.
void HideMakerNote(QByteArray& tiff);

} // namespace lumo
