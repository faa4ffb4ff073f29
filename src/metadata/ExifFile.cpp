#include "metadata/ExifFile.h"

#include "common/AtomicFile.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "common/ProgramInfo.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifText.h"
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

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2")
                             .arg(NativePath(path), f.errorString()));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                             .arg(NativePath(path), f.errorString()));
    return data;
}

void WriteWholeFile(const QString& path, const QByteArray& data) {
    QString error;
    if (!WriteFileAtomically(path, data, &error))
        throw ELumoError(
            QStringLiteral("Die Datei \"%1\" kann nicht geschrieben werden: %2").arg(NativePath(path), error));
}

// A small JPEG of the picture within `box`, for IFD1.
QByteArray MakeThumbnailJpeg(const QImage& picture, const QSize& box) {
    const QImage small = picture.scaled(box, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return EncodeJpeg(small, 75);
}

} // namespace

// Puts a record into a JPEG stream and checks the result.
class TExifWriter {
public:
    static QByteArray Write(const QByteArray& jpeg, TExifDataEx& record) {
        if (record.ReadOnly())
            throw ELumoError(QStringLiteral("Ein nur zum Lesen geladener Datensatz kann nicht gespeichert werden."));
        const auto layout = ReadJpegLayout(jpeg);
        if (!layout)
            throw ELumoError(QStringLiteral("Die Datei ist keine vollständige JPEG-Datei."));
        record.SetPixelDimensions(layout->frameSize.width(), layout->frameSize.height());
        DropDamagedEntries(record.ExifData());
        QByteArray result = Assemble(jpeg, record);
        if (record.HasThumbnail() && !HasThumbnailIn(result)) {
            // The codec silently drops the thumbnail when the Exif block outgrows its segment.
            // A smaller thumbnail keeps every text; without one at all the picture still does.
            const QImage thumb = DecodeJpeg(record.ThumbnailData()).image;
            record.SetThumbnail(EncodeJpeg(thumb.scaled(QSize(120, 120), Qt::KeepAspectRatio, Qt::SmoothTransformation), 60));
            result = Assemble(jpeg, record);
            if (!HasThumbnailIn(result)) {
                record.RemoveThumbnail();
                result = Assemble(jpeg, record);
            }
        }
        return result;
    }

private:
    // Entries of a damaged directory whose type is no TIFF type would be written back as
    // they are, and other programs then stop reading the whole directory.
    static void DropDamagedEntries(Exiv2::ExifData& exif) {
        for (auto it = exif.begin(); it != exif.end();) {
            const int type = it->typeId();
            if (type < Exiv2::unsignedByte || type > Exiv2::tiffIfd)
                it = exif.erase(it);
            else
                ++it;
        }
    }

    static bool HasThumbnailIn(const QByteArray& jpeg) {
        TExifDataEx check;
        check.LoadFromJpegData(jpeg);
        return check.HasThumbnail();
    }

    // The new stream: the Exif and XMP segments encoded from the record, every other byte of
    // the original kept as it was.
    static QByteArray Assemble(const QByteArray& jpeg, const TExifDataEx& record) {
        QByteArray exifPayload;
        QByteArray xmpPayload;
        try {
            if (!record.ExifData().empty()) {
                // Encoding over the original block lets the codec write in place where it can,
                // which keeps maker notes exactly where their offsets expect them.
                QByteArray tiff = ExifTiffOf(jpeg);
                Exiv2::Blob blob;
                const Exiv2::ByteOrder order = record.BigEndian() ? Exiv2::bigEndian : Exiv2::littleEndian;
                const Exiv2::WriteMethod method = Exiv2::ExifParser::encode(
                    blob, reinterpret_cast<const Exiv2::byte*>(tiff.data()), uint32_t(tiff.size()), order,
                    record.ExifData());
                const QByteArray encoded = method == Exiv2::wmNonIntrusive
                                               ? tiff
                                               : QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
                if (!encoded.isEmpty())
                    exifPayload = kExifSignature + encoded;
            }
            if (record.HasXmpPacket()) {
                std::string packet = record.XmpPacket();
                if (record.XmpChanged() || packet.empty()) {
                    packet.clear();
                    if (Exiv2::XmpParser::encode(packet, record.XmpData(), Exiv2::XmpParser::useCompactFormat) != 0)
                        throw ELumoError(QStringLiteral("Das XMP-Paket kann nicht geschrieben werden."));
                }
                // An unchanged packet goes back as it was, even one the toolkit cannot parse.
                xmpPayload = kXmpSignature + QByteArray(packet.data(), qsizetype(packet.size()));
            }
        } catch (const ELumoError&) {
            throw;
        } catch (const std::exception& e) {
            throw ELumoError(MetadataErrorText(e));
        }
        if (exifPayload.size() > 65533)
            throw ELumoError(QStringLiteral("Die Exif-Daten sind zu groß für eine JPEG-Datei."));
        if (xmpPayload.size() > 65533)
            throw ELumoError(QStringLiteral("Das XMP-Paket ist zu groß für eine JPEG-Datei."));
        auto result = ReplaceMetadataSegments(jpeg, exifPayload, xmpPayload);
        if (!result)
            throw ELumoError(QStringLiteral("Die Datei ist keine vollständige JPEG-Datei."));
        if (!SameCompressedData(jpeg, *result))
            throw ELumoError(QStringLiteral("Beim Schreiben der Metadaten würden die Bilddaten verändert; "
                                            "die Datei bleibt unverändert."));
        return *result;
    }
};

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
    const bool midnight = date->time().hour() == 0 && date->time().minute() == 0 && date->time().second() == 0;
    if (withSeparators)
        return date->toString(midnight ? QStringLiteral("dd.MM.yyyy") : QStringLiteral("dd.MM.yyyy hh:mm:ss"));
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

void StoreExif(const QString& path, TExifDataEx& record) {
    const QByteArray original = ReadWholeFile(path);
    QByteArray updated;
    try {
        updated = TExifWriter::Write(original, record);
    } catch (const ELumoError&) {
        // A record the codec cannot write: the picture keeps its pixels and loses its metadata.
        record.Clear();
        updated = TExifWriter::Write(original, record);
    }
    WriteWholeFile(path, updated);
    NotifyPictureStored(path);
}

void SetPictureRating(const QString& path, int stars) {
    if (GetPictType(path) != pf_jpg) {
        MsgBox().Info(QStringLiteral("Für dieses Bildformat ist das Speichern des Ratings nicht vorgesehen."));
        return;
    }
    TExifDataEx record;
    record.LoadFromFile(path);
    record.SetRating(stars);
    SetSoftwareEntry(record);
    StoreExif(path, record);
}

void SetCameraModel(const QString& path, const QString& model) {
    if (GetPictType(path) != pf_jpg) {
        MsgBox().Info(QStringLiteral("Für dieses Bildformat ist das Speichern des Kameramodells nicht vorgesehen."));
        return;
    }
    TExifDataEx record;
    record.LoadFromFile(path);
    record.SetModel(model); // the tag takes ASCII only; anything else throws before writing
    SetSoftwareEntry(record);
    StoreExif(path, record);
}

void SaveJpegWithExif(const QString& path, const QImage& picture, const TExifDataEx& source, int quality) {
    const QByteArray encoded = EncodeJpeg(picture.convertToFormat(QImage::Format_RGB32), quality);
    TExifDataEx record = source;
    record.SetOrientation(1); // the pixels are upright now
    record.RemoveThumbnail();
    record.SetThumbnail(MakeThumbnailJpeg(picture, QSize(160, 120)));
    SetSoftwareEntry(record);
    const QByteArray result = TExifWriter::Write(encoded, record);
    WriteWholeFile(path, result);
    NotifyPictureStored(path);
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
    WriteWholeFile(path, TExifWriter::Write(original, record));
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
    StoreExif(path, record);
    RefreshEmbeddedThumbnail(path);
    return true;
}

} // namespace lumo
