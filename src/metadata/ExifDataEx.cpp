#include "metadata/ExifDataEx.h"

#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifText.h"
#include "metadata/ExifWriter.h"
#include "metadata/ExivAccess.h"
#include "metadata/TiffPeek.h"
#include "metadata/XmpEditor.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QStringDecoder>
#include <exiv2/exiv2.hpp>
#include <mutex>
#include <unordered_map>

Q_LOGGING_CATEGORY(lcExiv2, "lumo.exiv2", QtWarningMsg)

namespace lumo {

namespace {

void Exiv2Log(int level, const char* message) {
    // The codec's own remarks on odd files are not the user's concern.
    if (level >= Exiv2::LogMsg::error)
        qCInfo(lcExiv2, "%s", message);
    else
        qCDebug(lcExiv2, "%s", message);
}

// Tag and directory of a key name, worked out once per name: looking keys up by name is
// the codec's slow path, and metadata is read for every picture of a folder.
std::pair<uint16_t, int> TagOf(const char* key) {
    thread_local std::unordered_map<const char*, std::pair<uint16_t, int>> known;
    auto it = known.find(key);
    if (it == known.end()) {
        const Exiv2::ExifKey k(key);
        it = known.emplace(key, std::pair<uint16_t, int>(k.tag(), int(k.ifdId()))).first;
    }
    return it->second;
}

const Exiv2::Exifdatum* FindExif(const Exiv2::ExifData& exif, const char* key) {
    const auto [tag, ifd] = TagOf(key);
    for (const Exiv2::Exifdatum& d : exif)
        if (d.tag() == tag && int(d.ifdId()) == ifd)
            return &d;
    return nullptr;
}

// Every entry of the tag: a field written is one tag, even where a damaged directory held
// the tag twice.
void EraseExif(Exiv2::ExifData& exif, const char* key) {
    const Exiv2::ExifKey k(key);
    for (auto it = exif.findKey(k); it != exif.end(); it = exif.findKey(k))
        exif.erase(it);
}

void SetExifValue(Exiv2::ExifData& exif, const char* key, const Exiv2::Value& value) {
    EraseExif(exif, key);
    exif.add(Exiv2::ExifKey(key), &value);
}

QString XpText(const Exiv2::ExifData& exif, const char* key) {
    const Exiv2::Exifdatum* d = FindExif(exif, key);
    if (!d || d->size() <= 1)
        return {};
    return DecodeXpBytes(DatumBytes(*d, Exiv2::littleEndian));
}

void SetXpText(Exiv2::ExifData& exif, const char* key, const QString& text) {
    if (text.isEmpty()) {
        EraseExif(exif, key);
        return;
    }
    if (FindExif(exif, key) && XpText(exif, key) == text)
        return; // unchanged: its bytes stay exactly as they are
    // The XP tags are BYTE arrays: UTF-16LE text and a two-byte NUL. Assigning a string
    // would make the codec parse it as decimal numbers.
    const QByteArray bytes = EncodeXpBytes(text);
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()),
               Exiv2::littleEndian);
    SetExifValue(exif, key, value);
}

QString AsciiText(const Exiv2::ExifData& exif, const char* key) {
    const Exiv2::Exifdatum* d = FindExif(exif, key);
    if (!d)
        return {};
    return DecodeAsciiBytes(DatumBytes(*d, Exiv2::littleEndian));
}

bool IsAscii(const QString& text) {
    for (QChar c : text)
        if (c.unicode() > 127)
            return false;
    return true;
}

// True for 8-bit text with characters beyond ASCII that is valid UTF-8.
bool HoldsUtf8(const QByteArray& bytes) {
    const qsizetype nul = bytes.indexOf('\0');
    const QByteArrayView text = QByteArrayView(bytes).first(nul < 0 ? bytes.size() : nul);
    if (std::all_of(text.begin(), text.end(), [](char c) { return uchar(c) < 0x80; }))
        return false;
    QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = utf8.decode(text); // decoding happens on conversion only
    return !utf8.hasError();
}

// The XMP properties the fields update alongside their tags.
const QString kDcNs = QStringLiteral("http://purl.org/dc/elements/1.1/");
const QString kXmpNs = QStringLiteral("http://ns.adobe.com/xap/1.0/");
const QString kTiffNs = QStringLiteral("http://ns.adobe.com/tiff/1.0/");
const QString kExifNs = QStringLiteral("http://ns.adobe.com/exif/1.0/");
// Written with and without the final slash, sometimes both in one packet.
const QString kMicrosoftPhotoNs = QStringLiteral("http://ns.microsoft.com/photo/1.0");

TXmpName Dc(const char* name) {
    return {kDcNs, QString::fromLatin1(name)};
}
TXmpName XmpBasic(const char* name) {
    return {kXmpNs, QString::fromLatin1(name)};
}
TXmpName Tiff(const char* name) {
    return {kTiffNs, QString::fromLatin1(name)};
}
TXmpName ExifNs(const char* name) {
    return {kExifNs, QString::fromLatin1(name)};
}
TXmpName MicrosoftPhoto(const char* name) {
    return {kMicrosoftPhotoNs, QString::fromLatin1(name), true};
}

std::optional<QDateTime> ExifDate(const Exiv2::ExifData& exif, const char* key, const char* subSecKey) {
    const QString text = AsciiText(exif, key);
    auto date = ParseExifDateText(text);
    if (date && subSecKey) {
        const QString sub = AsciiText(exif, subSecKey).trimmed();
        if (!sub.isEmpty() && sub.front().isDigit()) {
            const int ms = (sub.left(3) + QStringLiteral("00")).left(3).toInt();
            *date = date->addMSecs(ms);
        }
    }
    return date;
}

const char* DateKey(TExifDate which) {
    switch (which) {
    case TExifDate::Original:
        return "Exif.Photo.DateTimeOriginal";
    case TExifDate::Digitized:
        return "Exif.Photo.DateTimeDigitized";
    case TExifDate::Modified:
        return "Exif.Image.DateTime";
    }
    return "";
}

const char* SubSecKey(TExifDate which) {
    switch (which) {
    case TExifDate::Original:
        return "Exif.Photo.SubSecTimeOriginal";
    case TExifDate::Digitized:
        return "Exif.Photo.SubSecTimeDigitized";
    case TExifDate::Modified:
        return nullptr;
    }
    return nullptr;
}

} // namespace

namespace {

// XMP is decoded on several threads at once (display, thumbnails, background check); the
// XMP toolkit registers namespaces while it parses and serialises that through this lock.
void LockXmpToolkit(void* data, bool lock) {
    auto* mutex = static_cast<std::recursive_mutex*>(data);
    if (lock)
        mutex->lock();
    else
        mutex->unlock();
}

} // namespace

void InitMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setHandler(&Exiv2Log);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        // Lives to the end of the program, as the toolkit does.
        static std::recursive_mutex xmpMutex;
        Exiv2::XmpParser::initialize(&LockXmpToolkit, &xmpMutex);
    });
}

QString MetadataErrorText(const std::exception& e) {
    QString detail = QString::fromLocal8Bit(e.what());
    if (const auto* exivError = dynamic_cast<const Exiv2::AnyError*>(&e); exivError && detail.isEmpty())
        detail = QStringLiteral("Exiv2-Fehler %1").arg(exivError->code());
    return QStringLiteral("Die Metadaten können nicht verarbeitet werden: %1").arg(detail);
}

struct TExifDataEx::Impl {
    Exiv2::ExifData exif;
    QByteArray base;      // the Exif block as loaded
    QByteArray xmpPacket; // as the file holds it, with the record's changes
    Exiv2::ByteOrder byteOrder = Exiv2::invalidByteOrder;

    // The XMP packet is parsed only when a property is asked for: most reads never need it.
    Exiv2::XmpData& Xmp() const {
        if (!xmpDecoded) {
            xmpDecoded = true;
            std::string packet = xmpPacket.toStdString();
            while (!packet.empty() && packet.back() == '\0')
                packet.pop_back();
            try {
                if (Exiv2::XmpParser::decode(xmp, packet) != 0)
                    xmp.clear();
            } catch (const std::exception&) {
                xmp.clear(); // a packet the toolkit cannot read is written back as it was
            }
        }
        return xmp;
    }
    void SetPacket(QByteArray packet) {
        xmpPacket = std::move(packet);
        xmp.clear();
        xmpDecoded = xmpPacket.isEmpty();
    }

private:
    mutable Exiv2::XmpData xmp;
    mutable bool xmpDecoded = true;
};

TExifDataEx::TExifDataEx() : d(std::make_unique<Impl>()) {
    InitMetadataLibrary();
}

TExifDataEx::~TExifDataEx() = default;

TExifDataEx::TExifDataEx(const TExifDataEx& other)
    : d(std::make_unique<Impl>(*other.d)), FEnforceASCII(other.FEnforceASCII), FXmpChanged(other.FXmpChanged),
      FReadOnly(other.FReadOnly), FChangedFields(other.FChangedFields) {}

TExifDataEx& TExifDataEx::operator=(const TExifDataEx& other) {
    if (this != &other) {
        *d = *other.d;
        FEnforceASCII = other.FEnforceASCII;
        FXmpChanged = other.FXmpChanged;
        FReadOnly = other.FReadOnly;
        FChangedFields = other.FChangedFields;
    }
    return *this;
}

TExifDataEx::TExifDataEx(TExifDataEx&&) noexcept = default;
TExifDataEx& TExifDataEx::operator=(TExifDataEx&&) noexcept = default;

const Exiv2::ExifData& TExifDataEx::ExifData() const {
    return d->exif;
}
Exiv2::ExifData& TExifDataEx::ExifData() {
    return d->exif;
}
const Exiv2::XmpData& TExifDataEx::XmpData() const {
    return d->Xmp();
}
const QByteArray& TExifDataEx::XmpPacket() const {
    return d->xmpPacket;
}
const QByteArray& TExifDataEx::ExifBase() const {
    return d->base;
}

void TExifDataEx::Changed(const char* caption, const QString& text) {
    const QString name = QString::fromUtf8(caption);
    for (TChangedField& f : FChangedFields)
        if (f.caption == name) {
            f.length = text.size();
            return;
        }
    FChangedFields.push_back({name, text.size()});
}

void TExifDataEx::Clear() {
    FReadOnly = false;
    d->exif.clear();
    d->base.clear();
    d->SetPacket({});
    d->byteOrder = Exiv2::invalidByteOrder;
    FXmpChanged = false;
    FChangedFields.clear();
}

bool TExifDataEx::isEmpty() const {
    return d->exif.empty() && d->xmpPacket.isEmpty();
}

bool TExifDataEx::HasXmpPacket() const {
    return !d->xmpPacket.isEmpty();
}

bool TExifDataEx::BigEndian() const {
    return d->byteOrder == Exiv2::bigEndian;
}

void TExifDataEx::LoadFromFile(const QString& path) {
    LoadFile(path, false);
}

void TExifDataEx::LoadForReading(const QString& path) {
    LoadFile(path, true);
}

void TExifDataEx::LoadFile(const QString& path, bool readOnly) {
    Clear();
    if (GetPictType(path) != pf_jpg || !QFileInfo::exists(path))
        return;
    QString error;
    const auto head = ReadJpegHead(path, &error);
    if (!head)
        throw ELumoError(
            QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(NativePath(path), error));
    try {
        LoadJpeg(*head, readOnly);
    } catch (const ELumoError& e) {
        throw ELumoError(NativePath(path) + QStringLiteral(": ") + e.Message());
    }
}

void TExifDataEx::LoadFromJpegData(const QByteArray& data) {
    LoadJpeg(data, false);
}

void TExifDataEx::LoadJpeg(const QByteArray& data, bool readOnly) {
    Clear();
    FReadOnly = readOnly;
    // A file that only carries the extension has no metadata for us.
    TJpegMetadata found = FindJpegMetadata(data);
    if (readOnly)
        HideMakerNote(found.exifTiff);
    else
        d->base = found.exifTiff;
    if (!found.exifTiff.isEmpty()) {
        try {
            d->byteOrder = Exiv2::ExifParser::decode(
                d->exif, reinterpret_cast<const Exiv2::byte*>(found.exifTiff.constData()),
                uint32_t(found.exifTiff.size()));
        } catch (const std::exception& e) {
            Clear();
            throw ELumoError(MetadataErrorText(e));
        }
    }
    d->SetPacket(found.xmpPacket);
}

void TExifDataEx::LoadFromExifBlock(const QByteArray& block) {
    Clear();
    QByteArray tiff = block;
    if (tiff.startsWith(QByteArray("Exif\0\0", 6)))
        tiff.remove(0, 6);
    if (tiff.isEmpty())
        return;
    try {
        d->byteOrder = Exiv2::ExifParser::decode(
            d->exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()), uint32_t(tiff.size()));
    } catch (const std::exception& e) {
        Clear();
        throw ELumoError(MetadataErrorText(e));
    }
    d->base = tiff;
}

QByteArray TExifDataEx::ExifBlock() const {
    if (FReadOnly)
        throw ELumoError(ReadOnlyRecordText());
    return EncodeExifBlock(*this);
}

// ---- XMP: only properties the packet already holds are rewritten

void TExifDataEx::UpdateXmp(const TXmpName& property, const QString& value, bool keywordList) {
    if (d->xmpPacket.isEmpty())
        return;
    QString v = value;
    while (v.startsWith(u' '))
        v.remove(0, 1);
    QStringList items;
    if (keywordList) {
        // Keyword lists hold one item per keyword, as other programs read them.
        for (const QString& item : v.split(u';')) {
            const QString t = item.trimmed();
            if (!t.isEmpty())
                items << t;
        }
    } else if (!v.isEmpty()) {
        items << v;
    }
    QByteArray packet = d->xmpPacket;
    if (EditXmpProperty(packet, property, items) && packet != d->xmpPacket) {
        d->SetPacket(packet);
        FXmpChanged = true;
    }
}

// ---- ASCII tags

void TExifDataEx::WriteAscii(const char* key, const QString& text) {
    if (text.isEmpty()) {
        EraseExif(d->exif, key);
        return;
    }
    if (FEnforceASCII && !IsAscii(text))
        throw ELumoError(QStringLiteral("Tag may contain only ASCII string data"));
    const Exiv2::Exifdatum* old = FindExif(d->exif, key);
    const QByteArray oldBytes = old ? DatumBytes(*old, Exiv2::littleEndian) : QByteArray();
    if (old && DecodeAsciiBytes(oldBytes) == text)
        return; // unchanged: its bytes stay exactly as they are
    // Windows-1252, as Windows programs read these tags; UTF-8 where the tag holds UTF-8
    // already (a camera's own text keeps its encoding) or Windows-1252 lacks a character.
    const bool utf8 = HoldsUtf8(oldBytes) || !FitsCp1252(text);
    const QByteArray bytes = utf8 ? text.toUtf8() : EncodeCp1252(text);
    Exiv2::AsciiValue value(std::string(bytes.constData(), size_t(bytes.size())));
    SetExifValue(d->exif, key, value);
}

// ---- fields

QString TExifDataEx::Title() const {
    return XpText(d->exif, "Exif.Image.XPTitle");
}
void TExifDataEx::SetTitle(const QString& text) {
    Changed("Titel", text);
    SetXpText(d->exif, "Exif.Image.XPTitle", text);
    UpdateXmp(Dc("title"), text);
}

QString TExifDataEx::Subject() const {
    return XpText(d->exif, "Exif.Image.XPSubject");
}
void TExifDataEx::SetSubject(const QString& text) {
    Changed("Betreff", text);
    SetXpText(d->exif, "Exif.Image.XPSubject", text);
    UpdateXmp(Dc("description"), text);
}

QString TExifDataEx::Keywords() const {
    return XpText(d->exif, "Exif.Image.XPKeywords");
}
void TExifDataEx::SetKeywords(const QString& text) {
    Changed("Schlüsselwörter", text);
    SetXpText(d->exif, "Exif.Image.XPKeywords", text);
    UpdateXmp(Dc("subject"), text, true);
    UpdateXmp(MicrosoftPhoto("LastKeywordXMP"), text, true);
}

QString TExifDataEx::Description() const {
    return AsciiText(d->exif, "Exif.Image.ImageDescription");
}
void TExifDataEx::SetDescription(const QString& text) {
    Changed("Beschreibung", text);
    WriteAscii("Exif.Image.ImageDescription", text);
    UpdateXmp(Dc("description"), text);
}

QString TExifDataEx::UserCommentText() const {
    const Exiv2::Exifdatum* uc = FindExif(d->exif, "Exif.Photo.UserComment");
    if (!uc || (uc->typeId() != Exiv2::unsignedByte && uc->typeId() != Exiv2::undefined))
        return {};
    return DecodeUserComment(
        DatumBytes(*uc, d->byteOrder == Exiv2::invalidByteOrder ? Exiv2::littleEndian : d->byteOrder),
        d->byteOrder == Exiv2::bigEndian);
}

QString TExifDataEx::Comments() const {
    const QString xp = XpText(d->exif, "Exif.Image.XPComment");
    return xp.isEmpty() ? UserCommentText() : xp;
}
void TExifDataEx::SetComments(const QString& text) {
    Changed("Kommentare", text);
    SetXpText(d->exif, "Exif.Image.XPComment", text);
    if (text.isEmpty()) {
        EraseExif(d->exif, "Exif.Photo.UserComment");
    } else if (FindExif(d->exif, "Exif.Photo.UserComment") && UserCommentText() != text) {
        // Written as undefined bytes in the file's byte order: the codec's own Unicode
        // conversion would mangle characters outside the basic plane.
        const QByteArray bytes = EncodeUserComment(text, BigEndian());
        Exiv2::DataValue value(Exiv2::undefined);
        value.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()),
                   Exiv2::littleEndian);
        SetExifValue(d->exif, "Exif.Photo.UserComment", value);
    }
    UpdateXmp(ExifNs("UserComment"), text);
}

QString TExifDataEx::Author() const {
    const QString xp = XpText(d->exif, "Exif.Image.XPAuthor");
    return xp.isEmpty() ? AsciiText(d->exif, "Exif.Image.Artist") : xp;
}
void TExifDataEx::SetAuthor(const QString& text) {
    Changed("Autor", text);
    if (text.isEmpty()) {
        EraseExif(d->exif, "Exif.Image.Artist");
        EraseExif(d->exif, "Exif.Image.XPAuthor");
    } else if (!IsAscii(text)) {
        EraseExif(d->exif, "Exif.Image.Artist");
        SetXpText(d->exif, "Exif.Image.XPAuthor", text);
    } else if (FindExif(d->exif, "Exif.Image.Artist")) {
        WriteAscii("Exif.Image.Artist", text);
        if (FindExif(d->exif, "Exif.Image.XPAuthor"))
            SetXpText(d->exif, "Exif.Image.XPAuthor", text);
    } else {
        SetXpText(d->exif, "Exif.Image.XPAuthor", text);
    }
    UpdateXmp(Dc("creator"), text);
    UpdateXmp(Tiff("Artist"), text);
}

QString TExifDataEx::Model() const {
    return AsciiText(d->exif, "Exif.Image.Model");
}
void TExifDataEx::SetModel(const QString& text) {
    Changed("Kameramodell", text);
    WriteAscii("Exif.Image.Model", text);
    UpdateXmp(Tiff("Model"), text);
}

QString TExifDataEx::Make() const {
    return AsciiText(d->exif, "Exif.Image.Make");
}

QString TExifDataEx::Software() const {
    return AsciiText(d->exif, "Exif.Image.Software");
}
void TExifDataEx::SetSoftware(const QString& text) {
    Changed("Software", text);
    WriteAscii("Exif.Image.Software", text);
    UpdateXmp(XmpBasic("CreatorTool"), text);
    UpdateXmp(Tiff("Software"), text);
}

int TExifDataEx::Rating() const {
    if (const Exiv2::Exifdatum* r = FindExif(d->exif, "Exif.Image.Rating")) {
        if (r->count() == 0)
            return 0;
        const long v = r->toLong();
        return v >= 0 && v <= 5 ? int(v) : 0;
    }
    // Parsing a packet only to learn that it holds no rating would be most of the reading time.
    if (!d->xmpPacket.contains("Rating"))
        return 0;
    const Exiv2::XmpData& xmp = d->Xmp();
    auto it = xmp.findKey(Exiv2::XmpKey("Xmp.xmp.Rating"));
    if (it == xmp.end())
        return 0;
    bool ok = false;
    const double v = QString::fromStdString(it->toString()).trimmed().toDouble(&ok);
    return ok && v >= 0 && v <= 5 ? int(v) : 0;
}

void TExifDataEx::SetNumber(const char* key, uint32_t value, bool longIfNew) {
    // A tag that holds the value already keeps its bytes; one that changes keeps its type.
    const Exiv2::Exifdatum* old = FindExif(d->exif, key);
    if (old && old->count() == 1 && old->toLong() == long(value))
        return;
    if (old && old->typeId() == Exiv2::unsignedShort && value <= 0xFFFF) {
        Exiv2::UShortValue v;
        v.value_.push_back(uint16_t(value));
        SetExifValue(d->exif, key, v);
    } else if (old && old->typeId() == Exiv2::unsignedLong) {
        Exiv2::ULongValue v;
        v.value_.push_back(value);
        SetExifValue(d->exif, key, v);
    } else if (!old && value <= 0xFFFF && !longIfNew) {
        Exiv2::UShortValue v;
        v.value_.push_back(uint16_t(value));
        SetExifValue(d->exif, key, v);
    } else {
        Exiv2::ULongValue v;
        v.value_.push_back(value);
        SetExifValue(d->exif, key, v);
    }
}

void TExifDataEx::SetRating(int stars) {
    if (stars < 0 || stars > 5)
        stars = 0;
    Changed("Bewertung", QString::number(stars));
    static const int kPercent[6] = {0, 1, 25, 50, 75, 99};
    if (stars == 0)
        EraseExif(d->exif, "Exif.Image.Rating");
    else
        SetNumber("Exif.Image.Rating", uint32_t(stars));
    // Windows shows the percent tag where a file has one; keep it in agreement.
    if (FindExif(d->exif, "Exif.Image.RatingPercent")) {
        if (stars == 0)
            EraseExif(d->exif, "Exif.Image.RatingPercent");
        else
            SetNumber("Exif.Image.RatingPercent", uint32_t(kPercent[stars]));
    }
    // Every spelling of the Microsoft namespace the packet holds.
    UpdateXmp(MicrosoftPhoto("Rating"), stars == 0 ? QString() : QString::number(kPercent[stars]));
    UpdateXmp(XmpBasic("Rating"), stars == 0 ? QString() : QString::number(stars));
}

int TExifDataEx::Orientation() const {
    const Exiv2::Exifdatum* o = FindExif(d->exif, "Exif.Image.Orientation");
    if (!o || o->count() == 0)
        return 0;
    const long v = o->toLong();
    return v >= 1 && v <= 8 ? int(v) : 0;
}

void TExifDataEx::SetOrientation(int value) {
    if (value < 1 || value > 8) {
        EraseExif(d->exif, "Exif.Image.Orientation");
        UpdateXmp(Tiff("Orientation"), QString());
        return;
    }
    SetNumber("Exif.Image.Orientation", uint32_t(value));
    UpdateXmp(Tiff("Orientation"), QString::number(value));
}

std::optional<QDateTime> TExifDataEx::Date(TExifDate which) const {
    return ExifDate(d->exif, DateKey(which), SubSecKey(which));
}

void TExifDataEx::SetDate(TExifDate which, const std::optional<QDateTime>& value) {
    const char* key = DateKey(which);
    const char* subKey = SubSecKey(which);
    if (!value) {
        EraseExif(d->exif, key);
        if (subKey)
            EraseExif(d->exif, subKey);
    } else {
        WriteAscii(key, ExifDateTextOf(*value));
        if (subKey) {
            const int ms = value->time().msec();
            if (ms == 0)
                EraseExif(d->exif, subKey);
            else
                WriteAscii(subKey, QStringLiteral("%1").arg(ms, 3, 10, QLatin1Char('0')));
        }
    }
    const char* xmpName = which == TExifDate::Original    ? "DateTimeOriginal"
                          : which == TExifDate::Digitized ? "DateTimeDigitized"
                                                          : nullptr;
    if (xmpName)
        UpdateXmp(ExifNs(xmpName),
                  value ? value->toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) : QString());
}

void TExifDataEx::SetPixelDimensions(int width, int height) {
    SetNumber("Exif.Photo.PixelXDimension", uint32_t(width), true);
    SetNumber("Exif.Photo.PixelYDimension", uint32_t(height), true);
}

void TExifDataEx::SetXmpPixelDimensions(int width, int height) {
    UpdateXmp(ExifNs("PixelXDimension"), QString::number(width));
    UpdateXmp(ExifNs("PixelYDimension"), QString::number(height));
    UpdateXmp(Tiff("ImageWidth"), QString::number(width));
    UpdateXmp(Tiff("ImageLength"), QString::number(height));
}

QString TExifDataEx::getKeywordsEx() const {
    const QString k = Keywords().trimmed();
    return k == u">B" ? Description() : k;
}

bool TExifDataEx::HasThumbnail() const {
    Exiv2::ExifThumbC thumb(d->exif);
    return thumb.copy().size_ > 0;
}

QByteArray TExifDataEx::ThumbnailData() const {
    Exiv2::ExifThumbC thumb(d->exif);
    const Exiv2::DataBuf buf = thumb.copy();
    return QByteArray(reinterpret_cast<const char*>(buf.pData_), qsizetype(buf.size_));
}

void TExifDataEx::SetThumbnail(const QByteArray& jpeg) {
    // What describes an uncompressed thumbnail goes; the directory's other tags (resolution,
    // positioning) stay.
    for (const char* key :
         {"Exif.Thumbnail.ImageWidth", "Exif.Thumbnail.ImageLength", "Exif.Thumbnail.BitsPerSample",
          "Exif.Thumbnail.PhotometricInterpretation", "Exif.Thumbnail.StripOffsets",
          "Exif.Thumbnail.SamplesPerPixel", "Exif.Thumbnail.RowsPerStrip", "Exif.Thumbnail.StripByteCounts",
          "Exif.Thumbnail.PlanarConfiguration"})
        EraseExif(d->exif, key);
    Exiv2::ExifThumb thumb(d->exif);
    thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
}

void TExifDataEx::RemoveThumbnail() {
    Exiv2::ExifThumb thumb(d->exif);
    thumb.erase();
}

} // namespace lumo
