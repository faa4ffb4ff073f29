#include "metadata/ExifWriter.h"

#include "imaging/JpegStructure.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/ExifText.h"
#include "metadata/ExivAccess.h"
#include "metadata/TiffEditor.h"
#include "metadata/XmpEditor.h"

#include <QLocale>
#include <exiv2/exiv2.hpp>
#include <map>
#include <optional>

namespace lumo {

namespace {

constexpr uint16_t kThumbOffsetTag = 0x0201;

std::optional<TTiffDir> DirOf(const Exiv2::Exifdatum& d) {
    const std::string group = d.groupName();
    if (group == "Image")
        return TTiffDir::Ifd0;
    if (group == "Photo")
        return TTiffDir::Exif;
    if (group == "GPSInfo")
        return TTiffDir::Gps;
    if (group == "Iop")
        return TTiffDir::Interop;
    if (group == "Thumbnail")
        return TTiffDir::Ifd1;
    return std::nullopt;
}

// The pointers to sub-directories; the editor keeps them.
bool IsDirPointer(TTiffDir dir, uint16_t tag) {
    return (dir == TTiffDir::Ifd0 && (tag == 0x8769 || tag == 0x8825)) ||
           (dir == TTiffDir::Exif && tag == 0xA005);
}

// One entry as the codec reads it.
struct TSig {
    std::string key;
    uint16_t type = 0;
    uint32_t count = 0;
    QByteArray bytes; // empty for the thumbnail pointer, whose value is an offset
    QByteArray data;  // the data an offset entry points to (the thumbnail)
    bool operator==(const TSig&) const = default;
};

QByteArray DataArea(const Exiv2::Exifdatum& d) {
    if (d.sizeDataArea() <= 0)
        return {};
    const Exiv2::DataBuf buf = d.dataArea();
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
}

// The entries of a record: those of the five directories the writer edits by directory and
// tag, everything else (maker notes, sub-images) in the codec's order.
struct TView {
    std::map<std::pair<int, uint16_t>, std::vector<TSig>> dirs;
    std::vector<TSig> others;
};

TView ViewOf(const Exiv2::ExifData& exif, Exiv2::ByteOrder order) {
    TView v;
    for (const Exiv2::Exifdatum& d : exif) {
        const auto dir = DirOf(d);
        const uint16_t tag = d.tag();
        if (dir && IsDirPointer(*dir, tag))
            continue;
        const bool offset = dir == TTiffDir::Ifd1 && tag == kThumbOffsetTag;
        TSig sig{d.key(), uint16_t(d.typeId()), uint32_t(d.count()),
                 offset ? QByteArray() : DatumBytes(d, order), DataArea(d)};
        if (dir)
            v.dirs[{int(*dir), tag}].push_back(std::move(sig));
        else
            v.others.push_back(std::move(sig));
    }
    return v;
}

Exiv2::ByteOrder OrderOf(const TExifDataEx& record) {
    return record.BigEndian() ? Exiv2::bigEndian : Exiv2::littleEndian;
}

Exiv2::ExifData Decode(const QByteArray& block) {
    Exiv2::ExifData exif;
    if (!block.isEmpty())
        Exiv2::ExifParser::decode(exif, reinterpret_cast<const Exiv2::byte*>(block.constData()),
                                  uint32_t(block.size()));
    return exif;
}

// The base block with the record's changes.
QByteArray BuildBlock(const TExifDataEx& record, bool reclaimCameraTail = false) {
    if (record.ExifData().empty())
        return {};
    const Exiv2::ByteOrder order = OrderOf(record);
    const Exiv2::ExifData base = Decode(record.ExifBase());
    const TView was = ViewOf(base, order);
    const TView now = ViewOf(record.ExifData(), order);
    if (was.others != now.others)
        throw EExifEncodeError(
            QStringLiteral("Geänderte Herstellerdaten (Maker Note) oder Unterbilder können nicht "
                           "geschrieben werden."));
    // A block this program wrote before has its own part behind the camera's.
    const auto software = base.findKey(Exiv2::ExifKey("Exif.Image.Software"));
    const bool ownLayout =
        software != base.end() &&
        DecodeAsciiBytes(DatumBytes(*software, order)).contains(QString::fromLatin1(kSoftwareMark));
    TTiffEditor editor(record.ExifBase(), record.BigEndian(), ownLayout);
    editor.SetReclaimCameraTail(reclaimCameraTail);
    const std::vector<TSig> none;
    const auto apply = [&](const std::pair<int, uint16_t>& key) {
        const auto w = was.dirs.find(key);
        const auto n = now.dirs.find(key);
        const std::vector<TSig>& before = w == was.dirs.end() ? none : w->second;
        const std::vector<TSig>& after = n == now.dirs.end() ? none : n->second;
        if (before == after)
            return;
        const auto dir = TTiffDir(key.first);
        std::vector<TTiffValue> values;
        for (const TSig& s : after) {
            if (TiffTypeSize(s.type) == 0)
                throw EExifEncodeError(
                    QStringLiteral("Der Eintrag %1 hat keinen TIFF-Typ.").arg(QString::fromStdString(s.key)));
            TTiffValue v;
            v.type = s.type;
            v.count = s.count;
            if (dir == TTiffDir::Ifd1 && key.second == kThumbOffsetTag) {
                v.pointer = true;
                v.pointed = s.data;
            } else {
                if (s.bytes.size() != qsizetype(TiffTypeSize(s.type)) * s.count)
                    throw EExifEncodeError(QStringLiteral("Der Eintrag %1 hat eine unpassende Länge.")
                                               .arg(QString::fromStdString(s.key)));
                v.bytes = s.bytes;
            }
            values.push_back(std::move(v));
        }
        editor.Set(dir, key.second, std::move(values));
    };
    for (const auto& [key, sigs] : was.dirs)
        apply(key);
    for (const auto& [key, sigs] : now.dirs)
        if (!was.dirs.count(key))
            apply(key);
    return editor.Result();
}

// The written block read back must give the record entry for entry, maker notes included.
// Returns the first entry that does not, empty when all do.
QString DiffersOnReading(const QByteArray& block, const TExifDataEx& record) {
    if (block.isEmpty())
        return {};
    const Exiv2::ByteOrder order = OrderOf(record);
    const TView written = ViewOf(Decode(block), order);
    const TView meant = ViewOf(record.ExifData(), order);
    QString differs;
    if (written.others != meant.others) {
        differs = QStringLiteral("Herstellerdaten");
        for (size_t i = 0; i < std::max(written.others.size(), meant.others.size()); ++i) {
            if (i >= written.others.size() || i >= meant.others.size() ||
                !(written.others[i] == meant.others[i])) {
                const TSig& s = i < meant.others.size() ? meant.others[i] : written.others[i];
                differs += u' ' + QString::fromStdString(s.key);
                break;
            }
        }
    } else {
        for (const auto* a : {&written, &meant}) {
            const TView& b = a == &written ? meant : written;
            for (const auto& [key, sigs] : a->dirs) {
                const auto it = b.dirs.find(key);
                if (it == b.dirs.end() || it->second != sigs) {
                    differs = QString::fromStdString(sigs.front().key);
                    break;
                }
            }
            if (!differs.isEmpty())
                break;
        }
    }
    return differs;
}

QString Number(qsizetype n) {
    return QLocale(QLocale::German, QLocale::Germany).toString(qlonglong(n));
}

// The changed field with the longest text: the one to name when the texts do not fit.
QString LongestChangedField(const TExifDataEx& record) {
    const TChangedField* longest = nullptr;
    for (const TChangedField& f : record.ChangedFields())
        if (!longest || f.length > longest->length)
            longest = &f;
    return longest ? longest->caption : QString();
}

ELumoError TooLarge(const TExifDataEx& record, bool xmp, qsizetype size) {
    const QString field = LongestChangedField(record);
    const QString limit =
        xmp ? QStringLiteral("Das XMP-Paket einer JPEG-Datei darf höchstens 64 KB (%1 Bytes) groß sein")
                  .arg(Number(kMaxXmpPacket))
            : QStringLiteral("Die Exif-Daten einer JPEG-Datei dürfen höchstens 64 KB (%1 Bytes) groß "
                             "sein")
                  .arg(Number(kMaxExifBlock));
    if (field.isEmpty())
        return ELumoError(QStringLiteral("%1; hier wären es %2 Bytes. Die Datei bleibt unverändert.")
                              .arg(limit, Number(size)));
    return ELumoError(
        QStringLiteral("Das Feld \"%1\" kann nicht gespeichert werden: %2, mit diesem Text wären es %3 "
                       "Bytes. Die Datei bleibt unverändert.")
            .arg(field, limit, Number(size)));
}

// True when the record rewrites the UserComment with more than its character code.
bool UserCommentGrew(const TExifDataEx& record) {
    const auto now = record.ExifData().findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
    if (now == record.ExifData().end() || now->size() <= 8)
        return false;
    const Exiv2::ExifData base = Decode(record.ExifBase());
    const auto was = base.findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
    return was == base.end() || DatumBytes(*was, OrderOf(record)) != DatumBytes(*now, OrderOf(record));
}

void EmptyUserComment(TExifDataEx& record) {
    const auto it = record.ExifData().findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
    const QByteArray zeros(8, '\0'); // no character code, no text
    Exiv2::DataValue value(Exiv2::undefined);
    value.read(reinterpret_cast<const Exiv2::byte*>(zeros.constData()), long(zeros.size()),
               Exiv2::littleEndian);
    it->setValue(&value);
}

} // namespace

QString ReadOnlyRecordText() {
    return QStringLiteral("Ein nur zum Lesen geladener Metadatensatz kann nicht gespeichert werden.");
}

QByteArray EncodeExifBlock(const TExifDataEx& record) {
    try {
        return BuildBlock(record);
    } catch (const ELumoError&) {
        throw;
    } catch (const std::exception& e) {
        throw EExifEncodeError(MetadataErrorText(e));
    }
}

TExifWriteResult WriteExifIntoJpeg(const QByteArray& jpeg, TExifDataEx& record, TThumbnailRule rule) {
    if (record.ReadOnly())
        throw ELumoError(ReadOnlyRecordText());
    const auto layout = ReadJpegLayout(jpeg);
    if (!layout)
        throw ELumoError(QStringLiteral("Die Datei ist keine vollständige JPEG-Datei."));
    TExifDataEx work = record;
    TExifWriteResult result;
    QByteArray block;
    try {
        if (!work.ExifData().empty())
            work.SetPixelDimensions(layout->frameSize.width(), layout->frameSize.height());
        block = BuildBlock(work);
        if (block.size() > kMaxExifBlock && UserCommentGrew(work)) {
            EmptyUserComment(work);
            block = BuildBlock(work);
            result.notes << QStringLiteral(
                "Der Kommentar steht nur in XPComment: Für eine zweite Kopie im Exif-Feld "
                "UserComment ist in den Exif-Daten (höchstens 64 KB) kein Platz, das Feld "
                "wurde geleert.");
        }
        bool reclaimed = false;
        if (block.size() > kMaxExifBlock && rule == TThumbnailRule::MayGiveUp && work.HasThumbnail()) {
            // Only here may the camera's part give back the room where its thumbnail ended it.
            work.RemoveThumbnail();
            reclaimed = true;
            block = BuildBlock(work, true);
            result.notes << QStringLiteral(
                "Das eingebettete Vorschaubild wurde entfernt, damit die Texte in die "
                "Exif-Daten (höchstens 64 KB) passen.");
        }
        if (block.size() > kMaxExifBlock)
            throw TooLarge(work, false, block.size());
        if (const QString differs = DiffersOnReading(block, work); !differs.isEmpty()) {
            // A maker note pointing into what the camera's part gave up: keep that part whole.
            const QByteArray whole = reclaimed ? BuildBlock(work) : QByteArray();
            if (!reclaimed || whole.size() > kMaxExifBlock || !DiffersOnReading(whole, work).isEmpty())
                throw ELumoError(
                    QStringLiteral("Die Exif-Daten ließen sich nicht unverändert schreiben (%1). Die Datei "
                                   "bleibt unverändert.")
                        .arg(differs));
            block = whole;
        }
    } catch (const ELumoError&) {
        throw;
    } catch (const std::exception& e) {
        throw EExifEncodeError(MetadataErrorText(e));
    }
    // An unchanged packet goes back as it was, even one no parser can read.
    const QByteArray packet = work.XmpChanged() ? WithoutXmpPadding(work.XmpPacket()) : work.XmpPacket();
    if (packet.size() > kMaxXmpPacket)
        throw TooLarge(work, true, packet.size());
    const QByteArray exifPayload = block.isEmpty() ? QByteArray() : kExifSignature + block;
    const QByteArray xmpPayload = packet.isEmpty() ? QByteArray() : kXmpSignature + packet;
    auto out = ReplaceMetadataSegments(jpeg, exifPayload, xmpPayload);
    if (!out)
        throw ELumoError(QStringLiteral("Die Datei ist keine vollständige JPEG-Datei."));
    if (!SameCompressedData(jpeg, *out))
        throw ELumoError(QStringLiteral("Beim Schreiben der Metadaten würden die Bilddaten verändert; "
                                        "die Datei bleibt unverändert."));
    record = work;
    result.jpeg = std::move(*out);
    return result;
}

} // namespace lumo
