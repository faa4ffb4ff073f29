#pragma once

#include "edit/Orientation.h"
#include "platform/FileIdentity.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace lumo {

// How storing an edited picture ended.
struct TEditStoreResult {
    enum TKind {
        es_Stored,      // written (see `path`)
        es_Cancelled,   // the JPEG quality question was cancelled: nothing written
        es_Unsupported, // a type that cannot be written: nothing written, `message` says so
        es_Changed,     // the file is not the one the pixels came from any more: nothing written
        es_Incomplete,  // the file's picture is cut off or damaged: nothing written unless allowed
    } kind = es_Stored;
    QString path;          // the file written: always the name stored into
    QStringList notes;     // what could not stay as it was, or was given up so that the texts fit
    bool lossless = false; // turned on the file's own data (compressed JPEG data, GIF or PNG pixels)
    QString message;       // es_Unsupported: "Das Speichern im Format … wird derzeit nicht unterstützt."
};

// What a store knows about the pixels it is given.
struct TPixelOrigin {
    // The file as it was when the pixels were read from it; nothing: not compared.
    std::optional<TFileIdentity> identity;
    // The transparency of the pixels (an alpha channel of the picture's size) where the file
    // has one; null: the pixels are opaque, or their own alpha channel holds it.
    QImage alpha;
    // The colour the pixels were laid over where `alpha` says they are transparent (the
    // display's background for transparent pictures); invalid: they were not.
    QColor composedOver;
    // The file's content as it was when the pixels were read; empty: the file is read now.
    QByteArray content;
    // The user accepted to store a picture whose file was cut off or damaged.
    bool incompleteAccepted = false;
    // The pixels were turned by a fixed turn since they were read: a JPEG's orientation tag
    // becomes 1. Otherwise (tonal adjustments, a free rotation of what is shown) the tag
    // stays, since it still says how the stored pixels are to be turned.
    bool turned = false;
};

// Storing an edited picture back into its own file, the one way every editing command stores
// (turning, mirroring, free rotation, cropping over the original, adjustments). The file keeps
// its name and everything it holds that the edit does not change:
// - a JPEG is encoded anew at the quality the question settles (cancelled: nothing is
//   written) in the dress of the file it was (every segment, the JFIF density, what follows
//   the picture; see SaveJpegWithExif) with its own metadata, Orientation 1 after a turn (its
//   own tag otherwise), a new embedded thumbnail within 160 x 160 and the Software entry, in
//   one write;
// - a BMP is written as a 32-bit BMP, with its alpha channel and resolution;
// - a PNG keeps its alpha channel and every chunk beside the picture data (texts, Exif, XMP,
//   colour profile, resolution ...); an animated PNG is refused;
// - a GIF is reduced to as many bits per pixel as the file has, keeps its transparency,
//   comments and application extensions (XMP, colour profile); an animated GIF is refused,
//   since only its first picture was edited;
// - any other type is not written.
// Before anything is written the file is compared with the one the pixels came from
// (`TPixelOrigin::identity`). The folder's metadata cache follows every write. What cannot be
// kept is refused with a German message (ELumoError), and the file stays as it was.
class TEditedPictureStore {
public:
    // The JPEG quality question (AskJpgQuality): the quality 1..100, nothing when cancelled.
    using TQualityQuestion = std::function<std::optional<int>()>;
    explicit TEditedPictureStore(TQualityQuestion askQuality);

    // Stores `picture` into `path` by the file's type (see above). Throws ELumoError naming
    // the file when reading it, encoding or writing fails or something cannot be kept.
    TEditStoreResult Store(const QString& path, const QImage& picture, const TPixelOrigin& origin = {});

    // Turns the JPEG file `path` on its compressed data and writes it with its metadata
    // (Orientation 1, new embedded thumbnail, Software entry). Nothing when the file is no
    // JPEG or the transform would not be perfect; es_Changed when the file is not `expected`
    // any more, es_Incomplete for a picture cut off unless accepted. Throws ELumoError when the
    // file cannot be read or written.
    std::optional<TEditStoreResult> TurnLosslessly(const QString& path, TOrientationOp op,
                                                   const TPixelOrigin& origin = {});

    // Stores the edited picture as a new file `target` beside its own (whose name it does not
    // take): dressed as the file was when the pixels were read (`origin.content`), by the type
    // of the file; a JPEG after the quality question. Throws ELumoError as Store.
    TEditStoreResult StoreBeside(const QString& target, const QString& path, const QImage& picture,
                                 const TPixelOrigin& origin);

    // A fixed turn of the unedited picture file: a JPEG losslessly where possible; a GIF frame
    // by frame with its timing, palette and transparency; a PNG or BMP with its alpha channel
    // and everything beside the pixels; otherwise the file's pixels are decoded, turned and
    // stored (see Store). Throws ELumoError when the file cannot be decoded or written.
    TEditStoreResult TurnFile(const QString& path, TOrientationOp op, const TPixelOrigin& origin = {});

private:
    // Encodes the picture into `target` dressed as `source` (a JPEG file's content, or empty).
    TEditStoreResult StoreJpeg(const QString& target, const QImage& picture, const QByteArray& source,
                               int quality, bool turned);

    TQualityQuestion FAskQuality;
};

// The German question when a file changed since its picture was shown: take the new file
// (edits dropped) with Yes, store as a new file beside it with No, Cancel keeps both.
QString FileChangedQuestion(const QString& path);
// The German question before storing a picture whose file is cut off or damaged.
QString IncompletePictureQuestion(const QString& path);
// A free name beside `path` for a copy: the name with "_00", "_01", ... before the extension.
QString FreeNameBeside(const QString& path);

} // namespace lumo
