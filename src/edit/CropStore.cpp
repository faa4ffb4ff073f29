/*
 * Writes a crop or a reduced picture in the format the target's extension names. JPEG goes through
 * WriteJpeg: it asks the quality, reads the source JPEG's bytes and Exif, and passes them to
 * SaveJpegWithExif. Other types use SavePictureByType, the 24-bit BMP encoder, or StorePictureFile
 * when the crop overwrites its own source. Each path reports its outcome in TEditStoreResult: the
 * path and notes, or a cancelled or unsupported kind with its message. Files written outside
 * WriteJpeg are announced by NotifyPictureStored.
 */
#include "edit/CropStore.h"

#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "common/WholeFile.h"
#include "edit/PictureFileStore.h"
#include "imaging/GifWriter.h"
#include "imaging/PictureWriter.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"

#include <QBuffer>
#include <QFileInfo>
#include <QImageWriter>

namespace lumo {

QString CropFormatUnsupportedText(const QString& extension) {
    return QStringLiteral("Format %1 wird derzeit nicht unterstützt.").arg(extension);
}

namespace {

TEditStoreResult WriteJpeg(const QImage& picture, const QString& target, const QString& source,
                           TCropPixels pixels, const TEditedPictureStore::TQualityQuestion& askQuality) {
    TEditStoreResult result;
    // Without a question the quality is 95. A question that returns nothing cancels before any
    // file is touched.
    const std::optional<int> quality = askQuality ? askQuality() : std::optional<int>(95);
    if (!quality) {
        result.kind = TEditStoreResult::es_Cancelled;
        return result;
    }
    // Read once, before anything is written: the target may be the source itself.
    TJpegStoreOptions options;
    TExifDataEx record;
    // Only a JPEG source contributes its bytes and Exif record. For other sources the record stays
    // empty.
    if (GetPictType(source) == pf_jpg) {
        options.source = ReadWholeFile(source);
        try {
            record.LoadFromJpegData(options.source);
        } catch (const ELumoError& e) {
            // A broken Exif is reported with the source's path in front of the message.
            throw ELumoError(NativePath(source) + QStringLiteral(": ") + e.Message());
        }
    }
    options.quality = std::clamp(*quality, 1, 100);
    // The stored orientation is kept only for pixels still as stored and with a tag of at least 1.
    // Otherwise 1 is written, so a viewer does not turn the picture again.
    options.orientation = pixels == cp_AsStored && record.Orientation() >= 1 ? record.Orientation() : 1;
    result.notes = SaveJpegWithExif(target, picture, record, options);
    result.path = target;
    return result;
}

QByteArray EncodeBmp24(const QImage& picture) {
    QByteArray data;
    QBuffer buffer(&data);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "bmp");
    // Qt writes a picture without alpha as 24 bits per pixel.
    if (!writer.write(picture.convertToFormat(QImage::Format_RGB32)))
        throw ELumoError(
            QStringLiteral("Das Bild kann nicht als BMP kodiert werden: %1").arg(writer.errorString()));
    return data;
}

} // namespace

TEditStoreResult StoreCrop(const QImage& result, const QString& target, const QString& source,
                           TCropPixels pixels, QSize exactSize,
                           const TEditedPictureStore::TQualityQuestion& askQuality) {
    const TPictureFormat type = GetPictType(target);
    TEditStoreResult r;
    if (exactSize.isValid() && !exactSize.isEmpty()) {
        // With an exact size, JPEG or any type CanSavePictureType accepts is written. Anything
        // else is refused before scaling.
        if (type != pf_jpg && !CanSavePictureType(target)) {
            r.kind = TEditStoreResult::es_Unsupported;
            r.message = UnsupportedFormatText(ExtractFileExt(target));
            return r;
        }
        // Scaling happens only when the result differs from the exact size, with the aspect ratio
        // ignored.
        const QImage exact = result.size() == exactSize
                                 ? result
                                 : result.scaled(exactSize, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        if (type == pf_jpg)
            return WriteJpeg(exact, target, source, pixels, askQuality);
        TPictureSaveOptions options;
        // A GIF target takes its bits per pixel from the source.
        if (type == pf_gif)
            options.gifBitsPerPixel = GifBitsPerPixel(source);
        r.path = SavePictureByType(exact, target, options);
        NotifyPictureStored(r.path);
        return r;
    }
    // Over its own PNG, GIF or BMP file the crop keeps what the file holds beside the pixels
    // (and an animated GIF is refused rather than cut down to one picture).
    if (type != pf_jpg && GetPictType(source) == type && QFileInfo(target) == QFileInfo(source) &&
        QFileInfo::exists(target)) {
        r.notes = StorePictureFile(target, result, QImage(), ReadWholeFile(source));
        r.path = target;
        NotifyPictureStored(target);
        return r;
    }
    // Without an exact size, and outside the same-file case, only JPEG, BMP and GIF are written.
    // Any other type is refused with CropFormatUnsupportedText.
    switch (type) {
    case pf_jpg:
        return WriteJpeg(result, target, source, pixels, askQuality);
    case pf_bmp:
        WritePictureFile(target, EncodeBmp24(result));
        break;
    case pf_gif: {
        TPictureSaveOptions options;
        options.gifBitsPerPixel = GifBitsPerPixel(source);
        SavePictureByType(result, target, options);
        break;
    }
    default:
        r.kind = TEditStoreResult::es_Unsupported;
        r.message = CropFormatUnsupportedText(ExtractFileExt(target));
        return r;
    }
    r.path = target;
    NotifyPictureStored(target);
    return r;
}

TEditStoreResult StoreReduced(const QImage& reduced, const QString& target, const QString& source,
                              TCropPixels pixels, const TEditedPictureStore::TQualityQuestion& askQuality) {
    // A reduced picture is always encoded as JPEG, with the same quality question and Exif
    // handling as a crop.
    return WriteJpeg(reduced, target, source, pixels, askQuality);
}

} // namespace lumo
