#include "metadata/ExifFile.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "common/ProgramInfo.h"
#include "common/WholeFile.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegFileParts.h"
#include "imaging/JpegRebuild.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifText.h"
#include "metadata/ExifWriter.h"
#include "metadata/MetadataCache.h"

#include <QFile>
#include <QFileInfo>
#include <exiv2/exiv2.hpp>

namespace lumo {

namespace {

std::function<void(const QString&)>& AfterStoreHook() {
    static std::function<void(const QString&)> hook;
    return hook;
}

void WriteWholeFile(const QString& path, const QByteArray& data) {
    QString error;
    if (!WriteFileAtomically(path, data, &error))
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2")
                             .arg(NativePath(path), error));
}

// Writes a JPEG made from `original` with the MPF index following the new picture's size;
// what that gives up joins `notes`.
void WriteJpegFile(const QString& path, const QByteArray& data, QByteArrayView original, QStringList& notes) {
    TJpegRebuilt fixed = CorrectMpfIndex(data, original);
    WriteWholeFile(path, fixed.jpeg);
    notes << fixed.notes;
}

// A small JPEG of the picture within `box`, for IFD1.
QByteArray MakeThumbnailJpeg(const QImage& picture, const QSize& box) {
    const QImage small = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return EncodeJpeg(small, 75);
}

// What clearing a record loses, for the message that tells the user.
QString LostContent(const TExifDataEx& record) {
    QStringList parts;
    if (!record.ExifData().empty())
        parts << QStringLiteral("%1 Exif-Einträge").arg(record.ExifData().count());
    if (record.HasThumbnail())
        parts << QStringLiteral("das eingebettete Vorschaubild");
    if (record.HasXmpPacket())
        parts << QStringLiteral("das XMP-Paket");
    if (parts.isEmpty())
        return QStringLiteral("keine Einträge");
    const QString last = parts.takeLast();
    return parts.isEmpty() ? last : parts.join(QStringLiteral(", ")) + QStringLiteral(" und ") + last;
}

void ShowNotes(const QString& path, const QStringList& notes) {
    for (const QString& note : notes)
        MsgBox().Info(QStringLiteral("%1:\r%2").arg(NativePath(path), note));
}

} // namespace

bool HasExifData(const QString& path) {
    if (GetPictType(path) != pf_jpg || !QFileInfo::exists(path))
        return false;
    try {
        TExifDataEx record;
        record.LoadForReading(path);
        return !record.isEmpty();
    } catch (const ELumoError&) {
        return false;
    }
}

std::optional<QDateTime> ReadExifDate(const QString& path, TExifDateSource source) {
    if (GetPictType(path) != pf_jpg || !QFileInfo::exists(path))
        return std::nullopt;
    TExifDataEx record;
    try {
        record.LoadForReading(path);
    } catch (const ELumoError&) {
        return std::nullopt;
    }
    static const TExifDate orders[3][3] = {
        {TExifDate::Modified, TExifDate::Original, TExifDate::Digitized},
        {TExifDate::Original, TExifDate::Digitized, TExifDate::Modified},
        {TExifDate::Digitized, TExifDate::Original, TExifDate::Modified},
    };
    const int s = source >= 0 && source <= 2 ? int(source) : 0;
    for (TExifDate which : orders[s])
        if (auto d = record.Date(which))
            return d;
    return std::nullopt;
}

QString ExifDateText(const QString& path, TExifDateSource source, bool withSeparators) {
    const auto date = ReadExifDate(path, source);
    if (!date)
        return {};
    const bool midnight =
        date->time().hour() == 0 && date->time().minute() == 0 && date->time().second() == 0;
    if (withSeparators)
        return date->toString(midnight ? QStringLiteral("dd.MM.yyyy")
                                       : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    return date->toString(midnight ? QStringLiteral("yyyyMMdd") : QStringLiteral("yyyyMMdd_hhmmss"));
}

int ReadOrientation(const QString& path) {
    if (GetPictType(path) != pf_jpg || !QFileInfo::exists(path))
        return 0;
    TExifDataEx record;
    try {
        record.LoadForReading(path);
    } catch (const ELumoError&) {
        return 0;
    }
    return record.Orientation();
}

QString SoftwareEntryText(const QString& current, const QString& mark, const QString& version) {
    QString s = current;
    const qsizetype at = mark.isEmpty() ? -1 : s.indexOf(mark);
    if (at >= 0) {
        const qsizetype semicolon = s.indexOf(u';', at + mark.size());
        s.remove(at, semicolon < 0 ? s.size() - at : semicolon - at + 1);
    }
    while (!s.isEmpty() && (s.back() == u' ' || s.back() == u';'))
        s.chop(1);
    if (!s.isEmpty())
        s += QStringLiteral("; ");
    return s + mark + u' ' + version;
}

void SetSoftwareEntry(TExifDataEx& record) {
    // A camera's own text may hold any 8-bit characters; keep them.
    const bool enforce = record.EnforceASCII();
    record.SetEnforceASCII(false);
    record.SetSoftware(
        SoftwareEntryText(record.Software(), QString::fromLatin1(kSoftwareMark), ProgramInfo().versionText));
    record.SetEnforceASCII(enforce);
}

void SetAfterStoreHook(std::function<void(const QString&)> hook) {
    AfterStoreHook() = std::move(hook);
}

void NotifyPictureStored(const QString& path) {
    try {
        UpdateCacheForFile(path);
    } catch (const ELumoError&) {
        // The picture is written; its cache entry is renewed by the next check.
    }
    if (AfterStoreHook())
        AfterStoreHook()(path);
}

QStringList StoreExif(const QString& path, TExifDataEx& record) {
    // Refused before anything else: clearing and writing again would empty the file.
    if (record.ReadOnly())
        throw ELumoError(QStringLiteral("%1: %2").arg(NativePath(path), ReadOnlyRecordText()));
    const QByteArray original = ReadWholeFile(path);
    TExifWriteResult result;
    try {
        result = WriteExifIntoJpeg(original, record, TThumbnailRule::MayGiveUp);
    } catch (const EExifEncodeError& e) {
        // A record that cannot be encoded at all: the picture keeps its pixels and loses its
        // metadata, and the user learns what is gone.
        const QString lost = LostContent(record);
        record.Clear();
        result = WriteExifIntoJpeg(original, record, TThumbnailRule::MayGiveUp);
        WriteJpegFile(path, result.jpeg, original, result.notes);
        NotifyPictureStored(path);
        throw EMetadataDropped(
            QStringLiteral("Die Metadaten von \"%1\" konnten nicht geschrieben werden (%2). Das Bild "
                           "wurde ohne Metadaten gespeichert; verloren sind %3.")
                .arg(NativePath(path), e.Message(), lost));
    } catch (const ELumoError& e) {
        throw ELumoError(QStringLiteral("%1: %2").arg(NativePath(path), e.Message()));
    }
    WriteJpegFile(path, result.jpeg, original, result.notes);
    NotifyPictureStored(path);
    return result.notes;
}

void SetPictureRating(const QString& path, int stars) {
    if (GetPictType(path) != pf_jpg) {
        MsgBox().Info(
            QStringLiteral("Für dieses Bildformat ist das Speichern des Ratings nicht vorgesehen."));
        return;
    }
    TExifDataEx record;
    record.LoadFromFile(path);
    record.SetRating(stars);
    SetSoftwareEntry(record);
    ShowNotes(path, StoreExif(path, record));
}

void SetCameraModel(const QString& path, const QString& model) {
    if (GetPictType(path) != pf_jpg) {
        MsgBox().Info(
            QStringLiteral("Für dieses Bildformat ist das Speichern des Kameramodells nicht vorgesehen."));
        return;
    }
    TExifDataEx record;
    record.LoadFromFile(path);
    record.SetModel(model); // the tag takes ASCII only; anything else throws before writing
    SetSoftwareEntry(record);
    ShowNotes(path, StoreExif(path, record));
}

namespace {

// The picture as it is encoded: grey where the source was a grey JPEG and the picture still
// is, so that it stays one (and its grey profile fits).
QImage PixelsToEncode(const QImage& picture, const QByteArray& source) {
    const auto parts = source.isEmpty() ? std::nullopt : ReadJpegFileParts(source);
    if (parts && parts->components == 1 && picture.allGray())
        return picture.convertToFormat(QImage::Format_Grayscale8);
    return picture.convertToFormat(QImage::Format_RGB32);
}

} // namespace

QStringList SaveJpegWithExif(const QString& path, const QImage& picture, const TExifDataEx& source,
                             const TJpegStoreOptions& options) {
    QStringList notes;
    QByteArray stream = EncodeJpeg(PixelsToEncode(picture, options.source), options.quality,
                                   options.source.isEmpty() ? options.dotsPerInch : QSize());
    if (!options.source.isEmpty()) {
        try {
            TJpegRebuilt rebuilt = RebuildOnSource(stream, options.source);
            stream = std::move(rebuilt.jpeg);
            notes << rebuilt.notes;
        } catch (const ELumoError& e) {
            throw ELumoError(QStringLiteral("%1: %2").arg(NativePath(path), e.Message()));
        }
    }
    TExifDataEx record = source;
    record.SetOrientation(options.orientation);
    record.SetXmpPixelDimensions(picture.width(), picture.height());
    record.SetThumbnail(MakeThumbnailJpeg(picture, options.thumbnailBox));
    SetSoftwareEntry(record);
    TExifWriteResult result;
    try {
        result = WriteExifIntoJpeg(stream, record, TThumbnailRule::MayGiveUp);
    } catch (const ELumoError& e) {
        throw ELumoError(QStringLiteral("%1: %2").arg(NativePath(path), e.Message()));
    }
    notes << result.notes;
    WriteJpegFile(path, result.jpeg, options.source.isEmpty() ? QByteArrayView(result.jpeg) : options.source,
                  notes);
    NotifyPictureStored(path);
    return notes;
}

QStringList StoreTurnedJpeg(const QString& path, const QByteArray& jpeg, const TExifDataEx& source,
                            const QByteArray& original) {
    const auto layout = ReadJpegLayout(jpeg);
    if (!layout)
        throw ELumoError(QStringLiteral("\"%1\" ist keine vollständige JPEG-Datei.").arg(NativePath(path)));
    TExifDataEx record = source;
    record.SetOrientation(1); // the compressed data is upright now
    record.SetXmpPixelDimensions(layout->frameSize.width(), layout->frameSize.height());
    const int denom = JpegScaleDenomFor(layout->frameSize, QSize(160, 160));
    record.SetThumbnail(MakeThumbnailJpeg(DecodeJpeg(jpeg, denom).image, QSize(160, 160)));
    SetSoftwareEntry(record);
    TExifWriteResult result;
    try {
        result = WriteExifIntoJpeg(jpeg, record, TThumbnailRule::MayGiveUp);
    } catch (const ELumoError& e) {
        throw ELumoError(QStringLiteral("%1: %2").arg(NativePath(path), e.Message()));
    }
    if (const QString stale = StalePicturesNote(original); !stale.isEmpty())
        result.notes << stale;
    WriteJpegFile(path, result.jpeg, original, result.notes);
    NotifyPictureStored(path);
    return result.notes;
}

void RefreshEmbeddedThumbnail(const QString& path) {
    if (GetPictType(path) != pf_jpg)
        return;
    const QByteArray original = ReadWholeFile(path);
    TExifDataEx record;
    record.LoadFromJpegData(original);
    const auto layout = ReadJpegLayout(original);
    if (!layout)
        throw ELumoError(QStringLiteral("\"%1\" ist keine vollständige JPEG-Datei.").arg(NativePath(path)));
    const int denom = JpegScaleDenomFor(layout->frameSize, QSize(160, 160));
    const QImage picture = DecodeJpeg(original, denom).image;
    record.SetThumbnail(MakeThumbnailJpeg(picture, QSize(160, 160)));
    SetSoftwareEntry(record);
    TExifWriteResult result;
    try {
        // The thumbnail is what this is for: rather refused than given up.
        result = WriteExifIntoJpeg(original, record, TThumbnailRule::Keep);
    } catch (const ELumoError& e) {
        throw ELumoError(QStringLiteral("%1: %2").arg(NativePath(path), e.Message()));
    }
    QStringList notes;
    WriteJpegFile(path, result.jpeg, original, notes);
    NotifyPictureStored(path);
}

QString getExifTexts(const TExifDataEx& record) {
    QString text = record.Title().trimmed();
    const bool descriptionHoldsKeywords = record.Keywords() == u">B";
    const QString parts[] = {record.Subject().trimmed(),
                             descriptionHoldsKeywords ? QString() : record.Description().trimmed(),
                             record.Comments().trimmed()};
    for (const QString& part : parts) {
        if (part.isEmpty())
            continue;
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        text += part;
    }
    return text;
}

QImage TrimLetterbox(const QImage& thumbnail, const QSize& picture) {
    const int tw = thumbnail.width();
    const int th = thumbnail.height();
    if (picture.width() <= 0 || tw <= 0)
        return thumbnail;
    const int h = int(qint64(tw) * picture.height() / picture.width());
    if (h >= th || h <= 0)
        return thumbnail;
    int top = (th - h) / 2;
    const QImage rgb = thumbnail.convertToFormat(QImage::Format_RGB32);
    bool black = true;
    const auto* row = reinterpret_cast<const QRgb*>(rgb.constScanLine(top));
    for (int x = 0; x < tw && black; ++x)
        black = qRed(row[x]) < 32 && qGreen(row[x]) < 32 && qBlue(row[x]) < 32;
    if (black && top + 1 + h <= th)
        ++top;
    return rgb.copy(0, top, tw, h);
}

QImage GetEmbeddedThumbnail(const QString& path) {
    if (GetPictType(path) != pf_jpg)
        return {};
    TExifDataEx record;
    try {
        record.LoadForReading(path);
    } catch (const ELumoError&) {
        return {};
    }
    const QByteArray data = record.ThumbnailData();
    if (data.isEmpty())
        return {};
    QImage thumb;
    try {
        thumb = DecodeJpeg(data).image;
    } catch (const ELumoError&) {
        return {};
    }
    if (thumb.width() == 0)
        return {};
    const auto size = JpegFileFrameSize(path);
    return size ? TrimLetterbox(thumb, *size) : thumb;
}

QString ExifSidecarPath(const QString& path) {
    return ChangeFileExt(path, QStringLiteral(".Exif"));
}

void SaveExifSidecar(const QString& path) {
    TExifDataEx record;
    record.LoadFromFile(path);
    record.RemoveThumbnail();
    WriteWholeFile(ExifSidecarPath(path), record.ExifBlock());
}

bool RestoreExifFromSidecar(const QString& path) {
    const QString sidecar = ExifSidecarPath(path);
    if (GetPictType(path) != pf_jpg || !QFileInfo::exists(sidecar))
        return false;
    TExifDataEx record;
    record.LoadFromFile(path);
    if (!record.isEmpty())
        return false;
    record.LoadFromExifBlock(ReadWholeFile(sidecar));
    if (record.isEmpty())
        return false;
    ShowNotes(path, StoreExif(path, record));
    RefreshEmbeddedThumbnail(path);
    return true;
}

} // namespace lumo
