#pragma once

#include "edit/Orientation.h"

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
    } kind = es_Stored;
    QString path;          // the file written; a BMP or PNG gets its extension in lower case
    QStringList notes;     // what the metadata writer gave up so that the texts fit
    bool lossless = false; // a JPEG turned on its compressed data, not encoded anew
    QString message;       // es_Unsupported: "Das Speichern im Format … wird derzeit nicht unterstützt."
};

// Storing an edited picture back into its file, the one way every editing command stores
// (turning, mirroring, free rotation, cropping over the original, adjustments):
// - a JPEG is encoded anew at the quality the question settles (cancelled: nothing is
//   written) with the file's own metadata, Orientation 1, a new embedded thumbnail and the
//   Software entry; its embedded thumbnail is then made again within 160 x 160;
// - a BMP is written as 32-bit BMP, a GIF with as many bits per pixel as the file has, a PNG
//   as 24-bit PNG (a BMP or PNG name takes its extension in lower case; a file of the old
//   spelling is replaced);
// - any other type is not written.
// The folder's metadata cache follows every write. A fixed turn of an unedited JPEG is done
// on its compressed data instead wherever the picture's size allows a perfect transform,
// and then needs no quality question.
class TEditedPictureStore {
public:
    // The JPEG quality question (AskJpgQuality): the quality 1..100, nothing when cancelled.
    using TQualityQuestion = std::function<std::optional<int>()>;
    explicit TEditedPictureStore(TQualityQuestion askQuality);

    // Stores `picture` into `path` by the file's type (see above). Throws ELumoError naming
    // the file when reading its metadata, encoding or writing fails; the file stays as it was.
    TEditStoreResult Store(const QString& path, const QImage& picture);

    // Turns the JPEG file `path` on its compressed data and writes it with its metadata
    // (Orientation 1, new embedded thumbnail, Software entry). Nothing when the file is no
    // JPEG or the transform would not be perfect; throws ELumoError when the file cannot be
    // read or written.
    std::optional<TEditStoreResult> TurnLosslessly(const QString& path, TOrientationOp op);

    // A fixed turn of the unedited picture file: losslessly where possible, otherwise the
    // file's pixels are decoded (`background` behind transparent pictures), turned and
    // stored. Throws ELumoError when the file cannot be decoded or written.
    TEditStoreResult TurnFile(const QString& path, TOrientationOp op, const QColor& background = Qt::white);

private:
    TQualityQuestion FAskQuality;
};

} // namespace lumo
