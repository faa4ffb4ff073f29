#include "edit/EditedPictureStore.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "common/WholeFile.h"
#include "edit/LosslessJpegTurn.h"
#include "imaging/GifWriter.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PictureWriter.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"

#include <QFile>

namespace lumo {

TEditedPictureStore::TEditedPictureStore(TQualityQuestion askQuality) : FAskQuality(std::move(askQuality)) {}

TEditStoreResult TEditedPictureStore::Store(const QString& path, const QImage& picture) {
    TEditStoreResult result;
    const TPictureFormat type = GetPictType(path);
    if (type == pf_jpg) {
        const std::optional<int> quality = FAskQuality ? FAskQuality() : std::optional<int>(95);
        if (!quality) {
            result.kind = TEditStoreResult::es_Cancelled;
            return result;
        }
        // Read before anything is written: a file whose metadata cannot be read stays as it is.
        TExifDataEx record;
        record.LoadFromFile(path);
        // The slider goes down to 0; the encoder starts at 1.
        // The file is its own pixel source: its colour profile and IPTC block stay.
        result.notes = SaveJpegWithExif(path, picture, record, std::clamp(*quality, 1, 100), 1, path);
        RefreshEmbeddedThumbnail(path);
        result.path = path;
        return result;
    }
    if (!CanSavePictureType(path)) {
        result.kind = TEditStoreResult::es_Unsupported;
        result.message = UnsupportedFormatText(ExtractFileExt(path));
        return result;
    }
    TPictureSaveOptions options;
    if (type == pf_gif)
        options.gifBitsPerPixel = GifBitsPerPixel(path);
    result.path = SavePictureByType(picture, path, options);
    // "IMG.BMP" is written as "IMG.bmp": the old spelling goes, as on a file system that
    // ignores case.
    if (result.path != path && SameFileName(result.path, path) && QFile::exists(path))
        QFile::remove(path);
    NotifyPictureStored(result.path);
    return result;
}

std::optional<TEditStoreResult> TEditedPictureStore::TurnLosslessly(const QString& path, TOrientationOp op) {
    if (GetPictType(path) != pf_jpg)
        return std::nullopt;
    const QByteArray original = ReadWholeFile(path);
    std::optional<QByteArray> turned = TurnJpegLosslessly(original, op);
    if (!turned)
        return std::nullopt;
    TExifDataEx record;
    try {
        record.LoadFromJpegData(original);
    } catch (const ELumoError& e) {
        throw ELumoError(NativePath(path) + QStringLiteral(": ") + e.Message());
    }
    TEditStoreResult result;
    result.notes = StoreTurnedJpeg(path, *turned, record);
    result.path = path;
    result.lossless = true;
    return result;
}

TEditStoreResult TEditedPictureStore::TurnFile(const QString& path, TOrientationOp op,
                                               const QColor& background) {
    if (auto done = TurnLosslessly(path, op))
        return *done;
    if (!CanSavePictureType(path)) {
        TEditStoreResult result;
        result.kind = TEditStoreResult::es_Unsupported;
        result.message = UnsupportedFormatText(ExtractFileExt(path));
        return result;
    }
    TDisplayDecodeOptions options;
    options.background = background;
    QString error;
    const QImage picture = DecodePictureForDisplay(path, options, &error);
    if (picture.isNull())
        throw ELumoError(
            error.isEmpty()
                ? QStringLiteral("Das Bild \"%1\" kann nicht gelesen werden.").arg(NativePath(path))
                : error);
    return Store(path, ApplyOrientationOp(picture, op));
}

} // namespace lumo
