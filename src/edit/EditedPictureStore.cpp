/*
 * Writes edited pixels back into their file, into a new file beside it, or turns a file by a fixed
 * step. Each path checks the type and compares the file with the identity in TPixelOrigin. It
 * reads the bytes once through ReadSource, so the check, the segments and the metadata all rest on
 * the same content. JPEGs pass the quality question and are re-encoded by StoreJpeg with the
 * source's metadata; other types go through StorePictureFile with the alpha channel put back.
 * Expected outcomes come back as result kinds, and metadata read errors are rethrown naming the
 * file.
 */
#include "edit/EditedPictureStore.h"

#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "common/WholeFile.h"
#include "edit/LosslessJpegTurn.h"
#include "edit/PictureFileStore.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegFileParts.h"
#include "imaging/PictureDecoder.h"
#include "imaging/PictureWriter.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"

#include <QFileInfo>

namespace lumo {

namespace {

// The file's bytes, read in one go, and whether they are still the file the pixels came from.
struct TSourceFile {
    QByteArray bytes;
    bool changed = false;
};

// Without an identity nothing is compared and the file is always read. With one, a mismatch
// returns changed with no bytes. Kept content replaces reading, since the file still matches the
// identity it was read under.
TSourceFile ReadSource(const QString& path, const TPixelOrigin& origin) {
    TSourceFile source;
    if (origin.identity && TFileIdentity::Of(path) != *origin.identity) {
        source.changed = true;
        return source;
    }
    if (!origin.content.isEmpty() && origin.identity) {
        source.bytes = origin.content; // the file as it is still
        return source;
    }
    source.bytes = ReadWholeFile(path);
    // Compared again after reading: a file replaced meanwhile is not the pixels' file either.
    source.changed = origin.identity && TFileIdentity::Of(path) != *origin.identity;
    return source;
}

// Only the kind is set: path, notes and message stay empty.
TEditStoreResult Ended(TEditStoreResult::TKind kind) {
    TEditStoreResult result;
    result.kind = kind;
    return result;
}

// Only a parsed JPEG whose parts are not complete counts; data that cannot be parsed at all is not
// reported as cut off here.
bool CutOff(const QByteArray& jpeg) {
    const auto parts = ReadJpegFileParts(jpeg);
    return parts && !parts->complete;
}

} // namespace

QString FileChangedQuestion(const QString& path) {
    return QStringLiteral("Die Datei \"%1\" wurde verändert, seit das Bild geladen wurde (von einem anderen "
                          "Programm?).\r\rJa: die neue Datei anzeigen (die Bearbeitung wird verworfen)\r"
                          "Nein: das bearbeitete Bild als neue Datei daneben speichern\r"
                          "Abbrechen: nichts speichern")
        .arg(NativePath(path));
}

// Tries base_00ext, base_01ext, and so on until no file of that name exists. The number is padded
// to two digits but never cut, so _100 follows _99.
QString FreeNameBeside(const QString& path) {
    const QString ext = ExtractFileExt(path);
    const QString base = path.left(path.size() - ext.size());
    QString name;
    for (int n = 0; name.isEmpty() || QFileInfo::exists(name); ++n)
        name = base + u'_' + QString::number(n).rightJustified(2, u'0') + ext;
    return name;
}

QString IncompletePictureQuestion(const QString& path) {
    return QStringLiteral("Das Bild \"%1\" ist unvollständig oder beschädigt; was fehlt, ist grau.\r"
                          "Soll es trotzdem so gespeichert werden?")
        .arg(NativePath(path));
}

// An empty question stores JPEGs at quality 95 without asking.
TEditedPictureStore::TEditedPictureStore(TQualityQuestion askQuality) : FAskQuality(std::move(askQuality)) {}

TEditStoreResult TEditedPictureStore::Store(const QString& path, const QImage& picture,
                                            const TPixelOrigin& origin) {
    if (!CanSavePictureType(path)) {
        TEditStoreResult result = Ended(TEditStoreResult::es_Unsupported);
        result.message = UnsupportedFormatText(ExtractFileExt(path));
        return result;
    }
    // Compared before the quality question, so a changed file is reported without asking.
    if (origin.identity && TFileIdentity::Of(path) != *origin.identity)
        return Ended(TEditStoreResult::es_Changed);
    if (GetPictType(path) == pf_jpg) {
        // Asked first: a cancelled question reads nothing.
        const std::optional<int> quality = FAskQuality ? FAskQuality() : std::optional<int>(95);
        if (!quality)
            return Ended(TEditStoreResult::es_Cancelled);
        // Read before anything is written, and in one go: segments, trailer and metadata all
        // come from the same bytes.
        const TSourceFile source = ReadSource(path, origin);
        if (source.changed)
            return Ended(TEditStoreResult::es_Changed);
        // es_Incomplete leaves the choice to the caller; a later call with incompleteAccepted set
        // passes.
        if (CutOff(source.bytes) && !origin.incompleteAccepted)
            return Ended(TEditStoreResult::es_Incomplete);
        return StoreJpeg(path, picture, source.bytes, *quality, origin.turned);
    }
    const TSourceFile source = ReadSource(path, origin);
    if (source.changed)
        return Ended(TEditStoreResult::es_Changed);
    TEditStoreResult result;
    // The alpha channel is put back over the composed background, and the bytes just read dress
    // the new file; NotifyPictureStored follows for the written name.
    result.notes =
        StorePictureFile(path, WithAlpha(picture, origin.alpha, origin.composedOver), QImage(), source.bytes);
    result.path = path;
    NotifyPictureStored(path);
    return result;
}

TEditStoreResult TEditedPictureStore::StoreBeside(const QString& target, const QString& path,
                                                  const QImage& picture, const TPixelOrigin& origin) {
    // There is no identity comparison, since the target is a new name. Kept content dresses a JPEG
    // only when the source was a JPEG, and another type only when both types match; otherwise
    // nothing dresses it. The JPEG branch comes before the type check.
    if (GetPictType(target) == pf_jpg) {
        const std::optional<int> quality = FAskQuality ? FAskQuality() : std::optional<int>(95);
        if (!quality)
            return Ended(TEditStoreResult::es_Cancelled);
        return StoreJpeg(target, picture, GetPictType(path) == pf_jpg ? origin.content : QByteArray(),
                         *quality, origin.turned);
    }
    if (!CanSavePictureType(target)) {
        TEditStoreResult result = Ended(TEditStoreResult::es_Unsupported);
        result.message = UnsupportedFormatText(ExtractFileExt(target));
        return result;
    }
    TEditStoreResult result;
    result.notes = StorePictureFile(target, WithAlpha(picture, origin.alpha, origin.composedOver), QImage(),
                                    GetPictType(path) == GetPictType(target) ? origin.content : QByteArray());
    result.path = target;
    NotifyPictureStored(target);
    return result;
}

TEditStoreResult TEditedPictureStore::StoreJpeg(const QString& target, const QImage& picture,
                                                const QByteArray& source, int quality, bool turned) {
    TExifDataEx record;
    try {
        // Metadata is read only from non-empty source bytes; a failure is rethrown prefixed with
        // the target's native path.
        if (!source.isEmpty())
            record.LoadFromJpegData(source);
    } catch (const ELumoError& e) {
        throw ELumoError(NativePath(target) + QStringLiteral(": ") + e.Message());
    }
    TJpegStoreOptions options;
    // The slider goes down to 0; the encoder starts at 1.
    options.quality = std::clamp(quality, 1, 100);
    options.source = source;
    // Orientation becomes 1 after a turn or when the record's tag is below 1. An unturned picture
    // keeps its tag, so 6 stays 6, because the stored pixels still need it.
    options.orientation = turned || record.Orientation() < 1 ? 1 : record.Orientation();
    options.thumbnailBox = QSize(160, 160);
    TEditStoreResult result;
    result.notes = SaveJpegWithExif(target, picture, record, options);
    result.path = target;
    return result;
}

std::optional<TEditStoreResult> TEditedPictureStore::TurnLosslessly(const QString& path, TOrientationOp op,
                                                                    const TPixelOrigin& origin) {
    // Nothing returned here makes TurnFile fall back to other ways of turning. Changed and
    // incomplete files are refused before any transform is tried.
    if (GetPictType(path) != pf_jpg)
        return std::nullopt;
    const TSourceFile source = ReadSource(path, origin);
    if (source.changed)
        return Ended(TEditStoreResult::es_Changed);
    if (CutOff(source.bytes) && !origin.incompleteAccepted)
        return Ended(TEditStoreResult::es_Incomplete);
    std::optional<QByteArray> turned = TurnJpegLosslessly(source.bytes, op);
    if (!turned)
        return std::nullopt;
    // Metadata comes from the same bytes that were turned, so the written file matches what was
    // read.
    TExifDataEx record;
    try {
        record.LoadFromJpegData(source.bytes);
    } catch (const ELumoError& e) {
        throw ELumoError(NativePath(path) + QStringLiteral(": ") + e.Message());
    }
    TEditStoreResult result;
    result.notes = StoreTurnedJpeg(path, *turned, record, source.bytes);
    result.path = path;
    result.lossless = true;
    return result;
}

TEditStoreResult TEditedPictureStore::TurnFile(const QString& path, TOrientationOp op,
                                               const TPixelOrigin& origin) {
    if (auto done = TurnLosslessly(path, op, origin))
        return *done;
    if (!CanSavePictureType(path)) {
        TEditStoreResult result = Ended(TEditStoreResult::es_Unsupported);
        result.message = UnsupportedFormatText(ExtractFileExt(path));
        return result;
    }
    TPixelOrigin read = origin;
    // The identity is taken before reading, so ReadSource's second comparison catches a file
    // replaced during the read. The bytes then go into read.content, and Store uses them instead
    // of reading again.
    if (!read.identity)
        read.identity = TFileIdentity::Of(path); // before reading: a change meanwhile shows
    const TSourceFile source = ReadSource(path, read);
    if (source.changed)
        return Ended(TEditStoreResult::es_Changed);
    read.content = source.bytes;
    if (GetPictType(path) != pf_jpg) {
        // Turned on the file's own pixels: every frame, palette and alpha channel stays.
        TEditStoreResult result;
        result.notes = TurnPictureFile(path, source.bytes, op);
        result.path = path;
        result.lossless = true;
        NotifyPictureStored(path);
        return result;
    }
    TJpegDecoded decoded;
    try {
        decoded = DecodeJpeg(source.bytes);
    } catch (const ELumoError& e) {
        throw ELumoError(NativePath(path) + QStringLiteral(": ") + e.Message());
    }
    // Damaged data decodes with grey where it is missing: not stored as if whole unasked.
    if (!decoded.warning.isEmpty() && !origin.incompleteAccepted)
        return Ended(TEditStoreResult::es_Incomplete);
    // Once the decode check has passed, incompleteAccepted keeps Store from refusing the file
    // again as cut off, and turned makes the stored Orientation 1.
    read.incompleteAccepted = true;
    read.turned = true;
    return Store(path, ApplyOrientationOp(decoded.image, op), read);
}

} // namespace lumo
