#pragma once

#include "edit/EditedPictureStore.h"
#include "edit/Orientation.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>

namespace lumo {

// Where the shown picture's pixels came from, kept while they are edited in memory: the file
// as it was when they were read (its identity, and its content once an edit begins) and their
// transparency, which follows every turn, rotation and crop of the pixels. A store compares
// the file with it, takes its segments and chunks from the kept content and puts the
// transparency back; when the file changed meanwhile, the kept content still dresses a copy
// stored beside it.
class TEditSource {
public:
    // A picture was shown, `background` the colour its transparent parts were laid over.
    // What was kept of another picture goes.
    void PictureShown(const QString& path, const QColor& background);
    // An edit begins on pixels decoded from the file as `pixelsFrom` says: unless something
    // is kept already, that identity is kept and the file's content is read, so long as the
    // file is still that one (else nothing is read; the store will find the change). The
    // transparency of a PNG, GIF or BMP is taken from that content.
    void EditBegins(const TFileIdentity& pixelsFrom);
    // The pixels were turned, rotated by an angle (counter-clockwise on the screen) or cut.
    void Turned(TOrientationOp op);
    void RotatedBy(double degrees);
    void Cropped(const QRect& part);
    // The edits were stored or dropped: the next edit starts from the file again.
    void Forget();

    const QString& Path() const { return FPath; }
    // What a store of the edited pixels is given.
    TPixelOrigin Origin() const;

private:
    QString FPath;
    TFileIdentity FIdentity;
    QByteArray FContent; // empty until an edit begins
    QImage FAlpha;       // Alpha8 of the pixels' size; null when they are opaque
    QColor FBackground;
    bool FTurned = false; // a fixed turn since the edit began
};

} // namespace lumo
