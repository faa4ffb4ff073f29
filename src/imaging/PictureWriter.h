#pragma once

#include <QByteArray>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumo {

// Writing a 32-bit bitmap into a picture file by the file's type. Every writer encodes the
// whole file in memory first and then writes it to a temporary file beside the target that
// replaces the target by a rename: a failed write leaves an existing target as it was.

// "Das Speichern im Format " + extension + " wird derzeit nicht unterstützt."; the
// extension with its dot, as the file name spells it.
QString UnsupportedFormatText(const QString& extension);

// The name a picture saved as `target` is written under: a BMP or PNG name gets its
// extension as ".bmp" or ".png" ("IMG.BMP" becomes "IMG.bmp"); every other name stays.
QString SavedPictureName(const QString& target);

// Whether SavePictureByType writes this name's type: JPEG, BMP, GIF and PNG.
bool CanSavePictureType(const QString& target);

struct TPictureSaveOptions {
    int jpegQuality = 95;    // 1..100
    int gifBitsPerPixel = 8; // 1..8, the colour table a GIF may use
};

// Saves the picture by the type of `target` (GetPictType) and returns the path written
// (SavedPictureName): JPEG converted to 24 bits and compressed at the quality, without
// metadata; BMP as a 32-bit bitmap; GIF reduced to a colour table (EncodeGif); PNG
// converted to 24 bits. Throws ELumoError with UnsupportedFormatText for any other type,
// and with a German message naming the file when encoding or writing fails; the file at
// that path then stays as it was.
QString SavePictureByType(const QImage& picture, const QString& target,
                          const TPictureSaveOptions& options = {});

// The encoders behind it.
// A bottom-up BMP of 32 bits per pixel (blue, green, red, alpha): a picture without alpha
// channel with a 40-byte information header (alpha 255), one with an alpha channel with the
// 124-byte header whose channel masks name it, so that readers keep the transparency. The
// resolution is `pixelsPerMetre` (none when empty).
QByteArray EncodeBmp32(const QImage& picture, QSize pixelsPerMetre = {});
// An 8-bit RGB PNG (24 bits per pixel, alpha dropped).
QByteArray EncodePng24(const QImage& picture);
// A PNG of the picture as it is: palette, grey, 16 bits and alpha as its format has them.
QByteArray EncodePng(const QImage& picture);

// Writes encoded bytes crash-safely (see WriteFileAtomically); throws ELumoError naming
// the file on failure.
void WritePictureFile(const QString& path, const QByteArray& data);

} // namespace lumo
