#include "metadata/ExifDataEx.h"

#include "common/Cp1252.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/PictureFormat.h"
#include "metadata/ExifText.h"
#include "metadata/ExivAccess.h"
#include "imaging/JpegStructure.h"
#include "metadata/TiffPeek.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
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

void EraseExif(Exiv2::ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    if (it != exif.end())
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
    // The XP tags are BYTE arrays: UTF-16LE text and a two-byte NUL. Assigning a string
    // would make the codec parse it as decimal numbers.
    const QByteArray bytes = EncodeXpBytes(text);
    Exiv2::DataValue value(Exiv2::unsignedByte);
    value.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()), Exiv2::littleEndian);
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

void InitMetadataLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Exiv2::LogMsg::setHandler(&Exiv2Log);
        Exiv2::LogMsg::setLevel(Exiv2::LogMsg::warn);
        Exiv2::XmpParser::initialize();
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
    std::string xmpPacket; // as the file holds it
    Exiv2::ByteOrder byteOrder = Exiv2::invalidByteOrder;

    // The XMP packet is parsed only when a property is asked for: most reads never need it.
    Exiv2::XmpData& Xmp() const {
        if (!xmpDecoded) {
            xmpDecoded = true;
            std::string packet = xmpPacket;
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
    void SetPacket(std::string packet) {
        xmpPacket = std::move(packet);
        xmp.clear();
        xmpDecoded = xmpPacket.empty();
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
    : d(std::make_unique<Impl>(*other.d)), FEnforceASCII(other.FEnforceASCII), FXmpChanged(other.FXmpChanged) {}

TExifDataEx& TExifDataEx::operator=(const TExifDataEx& other) {
    if (this != &other) {
        *d = *other.d;
        FEnforceASCII = other.FEnforceASCII;
        FXmpChanged = other.FXmpChanged;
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
const std::string& TExifDataEx::XmpPacket() const {
    return d->xmpPacket;
}

void TExifDataEx::Clear() {
    FReadOnly = false;
    d->exif.clear();
    d->SetPacket({});
    d->Xmp().clear();
    FXmpChanged = false;
}

bool TExifDataEx::isEmpty() const {
    return d->exif.empty() && d->xmpPacket.empty() && d->Xmp().empty();
}

bool TExifDataEx::HasXmpPacket() const {
    return !d->xmpPacket.empty() || !d->Xmp().empty();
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
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2").arg(NativePath(path), error));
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
    if (!found.exifTiff.isEmpty()) {
        try {
            d->byteOrder = Exiv2::ExifParser::decode(
                d->exif, reinterpret_cast<const Exiv2::byte*>(found.exifTiff.constData()), uint32_t(found.exifTiff.size()));
        } catch (const std::exception& e) {
            Clear();
            throw ELumoError(MetadataErrorText(e));
        }
    }
    d->SetPacket(found.xmpPacket.toStdString());
}

void TExifDataEx::LoadFromExifBlock(const QByteArray& block) {
    Clear();
    QByteArray tiff = block;
    if (tiff.startsWith(QByteArray("Exif\0\0", 6)))
        tiff.remove(0, 6);
    if (tiff.isEmpty())
        return;
    try {
        d->byteOrder = Exiv2::ExifParser::decode(d->exif, reinterpret_cast<const Exiv2::byte*>(tiff.constData()),
                                                 uint32_t(tiff.size()));
    } catch (const std::exception& e) {
        Clear();
        throw ELumoError(MetadataErrorText(e));
    }
}

QByteArray TExifDataEx::ExifBlock() const {
    Exiv2::Blob blob;
    const Exiv2::ByteOrder order = d->byteOrder == Exiv2::invalidByteOrder ? Exiv2::littleEndian : d->byteOrder;
    try {
        Exiv2::ExifParser::encode(blob, order, d->exif);
    } catch (const std::exception& e) {
        throw ELumoError(MetadataErrorText(e));
    }
    return QByteArray(reinterpret_cast<const char*>(blob.data()), qsizetype(blob.size()));
}

// ---- XMP: only properties the packet already holds are rewritten

void TExifDataEx::UpdateXmp(const char* key, const QString& value) {
    Exiv2::XmpData& xmp = d->Xmp();
    auto it = xmp.findKey(Exiv2::XmpKey(key));
    if (it == xmp.end())
        return;
    QString v = value;
    while (v.startsWith(u' '))
        v.remove(0, 1);
    FXmpChanged = true;
    if (v.isEmpty()) {
        xmp.erase(it);
        return;
    }
    const std::string utf8 = v.toStdString();
    switch (it->typeId()) {
    case Exiv2::langAlt: {
        Exiv2::LangAltValue alt;
        alt.value_["x-default"] = utf8;
        it->setValue(&alt);
        break;
    }
    case Exiv2::xmpBag:
    case Exiv2::xmpSeq:
    case Exiv2::xmpAlt: {
        Exiv2::XmpArrayValue array(it->typeId());
        // Keyword lists hold one item per keyword, as other programs read them.
        const bool keywordList = std::string(key) == "Xmp.dc.subject" ||
                                 std::string(key) == "Xmp.MicrosoftPhoto.LastKeywordXMP";
        const QStringList items = keywordList ? v.split(u';') : QStringList{v};
        for (const QString& item : items) {
            const QString t = item.trimmed();
            if (!t.isEmpty())
                array.read(t.toStdString());
        }
        it->setValue(&array);
        break;
    }
    default: {
        Exiv2::XmpTextValue text(utf8);
        it->setValue(&text);
        break;
    }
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
    const QByteArray bytes = EncodeCp1252(text);
    Exiv2::AsciiValue value(std::string(bytes.constData(), size_t(bytes.size())));
    SetExifValue(d->exif, key, value);
}

// ---- fields

QString TExifDataEx::Title() const {
    return XpText(d->exif, "Exif.Image.XPTitle");
}
void TExifDataEx::SetTitle(const QString& text) {
    SetXpText(d->exif, "Exif.Image.XPTitle", text);
    UpdateXmp("Xmp.dc.title", text);
}

QString TExifDataEx::Subject() const {
    return XpText(d->exif, "Exif.Image.XPSubject");
}
void TExifDataEx::SetSubject(const QString& text) {
    SetXpText(d->exif, "Exif.Image.XPSubject", text);
    UpdateXmp("Xmp.dc.description", text);
}

QString TExifDataEx::Keywords() const {
    return XpText(d->exif, "Exif.Image.XPKeywords");
}
void TExifDataEx::SetKeywords(const QString& text) {
    SetXpText(d->exif, "Exif.Image.XPKeywords", text);
    UpdateXmp("Xmp.dc.subject", text);
    UpdateXmp("Xmp.MicrosoftPhoto.LastKeywordXMP", text);
}

QString TExifDataEx::Description() const {
    return AsciiText(d->exif, "Exif.Image.ImageDescription");
}
void TExifDataEx::SetDescription(const QString& text) {
    WriteAscii("Exif.Image.ImageDescription", text);
    UpdateXmp("Xmp.dc.description", text);
}

QString TExifDataEx::Comments() const {
    const QString xp = XpText(d->exif, "Exif.Image.XPComment");
    if (!xp.isEmpty())
        return xp;
    const Exiv2::Exifdatum* uc = FindExif(d->exif, "Exif.Photo.UserComment");
    if (!uc || (uc->typeId() != Exiv2::unsignedByte && uc->typeId() != Exiv2::undefined))
        return {};
    return DecodeUserComment(DatumBytes(*uc, d->byteOrder == Exiv2::invalidByteOrder ? Exiv2::littleEndian
                                                                                      : d->byteOrder),
                             d->byteOrder == Exiv2::bigEndian);
}
void TExifDataEx::SetComments(const QString& text) {
    SetXpText(d->exif, "Exif.Image.XPComment", text);
    if (text.isEmpty()) {
        EraseExif(d->exif, "Exif.Photo.UserComment");
    } else if (FindExif(d->exif, "Exif.Photo.UserComment")) {
        // Written as undefined bytes: the codec's own Unicode conversion would use the
        // file's byte order and mangle characters outside the basic plane.
        const QByteArray bytes = EncodeUserComment(text);
        Exiv2::DataValue value(Exiv2::undefined);
        value.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()), Exiv2::littleEndian);
        SetExifValue(d->exif, "Exif.Photo.UserComment", value);
    }
    UpdateXmp("Xmp.exif.UserComment", text);
}

QString TExifDataEx::Author() const {
    const QString xp = XpText(d->exif, "Exif.Image.XPAuthor");
    return xp.isEmpty() ? AsciiText(d->exif, "Exif.Image.Artist") : xp;
}
void TExifDataEx::SetAuthor(const QString& text) {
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
    UpdateXmp("Xmp.dc.creator", text);
    UpdateXmp("Xmp.tiff.Artist", text);
}

QString TExifDataEx::Model() const {
    return AsciiText(d->exif, "Exif.Image.Model");
}
void TExifDataEx::SetModel(const QString& text) {
    WriteAscii("Exif.Image.Model", text);
    UpdateXmp("Xmp.tiff.Model", text);
}

QString TExifDataEx::Make() const {
    return AsciiText(d->exif, "Exif.Image.Make");
}

QString TExifDataEx::Software() const {
    return AsciiText(d->exif, "Exif.Image.Software");
}
void TExifDataEx::SetSoftware(const QString& text) {
    WriteAscii("Exif.Image.Software", text);
    UpdateXmp("Xmp.xmp.CreatorTool", text);
    UpdateXmp("Xmp.tiff.Software", text);
}

int TExifDataEx::Rating() const {
    if (const Exiv2::Exifdatum* r = FindExif(d->exif, "Exif.Image.Rating")) {
        if (r->count() == 0)
            return 0;
        const long v = r->toLong();
        return v >= 0 && v <= 5 ? int(v) : 0;
    }
    // Parsing a packet only to learn that it holds no rating would be most of the reading time.
    if (d->xmpPacket.find("Rating") == std::string::npos)
        return 0;
    const Exiv2::XmpData& xmp = d->Xmp();
    auto it = xmp.findKey(Exiv2::XmpKey("Xmp.xmp.Rating"));
    if (it == xmp.end())
        return 0;
    bool ok = false;
    const double v = QString::fromStdString(it->toString()).trimmed().toDouble(&ok);
    return ok && v >= 0 && v <= 5 ? int(v) : 0;
}

void TExifDataEx::SetRating(int stars) {
    if (stars < 0 || stars > 5)
        stars = 0;
    static const int kPercent[6] = {0, 1, 25, 50, 75, 99};
    if (stars == 0) {
        EraseExif(d->exif, "Exif.Image.Rating");
    } else {
        Exiv2::UShortValue v;
        v.value_.push_back(uint16_t(stars));
        SetExifValue(d->exif, "Exif.Image.Rating", v);
    }
    // Windows shows the percent tag where a file has one; keep it in agreement.
    if (FindExif(d->exif, "Exif.Image.RatingPercent")) {
        if (stars == 0) {
            EraseExif(d->exif, "Exif.Image.RatingPercent");
        } else {
            Exiv2::UShortValue v;
            v.value_.push_back(uint16_t(kPercent[stars]));
            SetExifValue(d->exif, "Exif.Image.RatingPercent", v);
        }
    }
    UpdateXmp("Xmp.MicrosoftPhoto.Rating", stars == 0 ? QString() : QString::number(kPercent[stars]));
    UpdateXmp("Xmp.xmp.Rating", stars == 0 ? QString() : QString::number(stars));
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
        UpdateXmp("Xmp.tiff.Orientation", QString());
        return;
    }
    Exiv2::UShortValue v;
    v.value_.push_back(uint16_t(value));
    SetExifValue(d->exif, "Exif.Image.Orientation", v);
    UpdateXmp("Xmp.tiff.Orientation", QString::number(value));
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
    const char* xmpKey = which == TExifDate::Original    ? "Xmp.exif.DateTimeOriginal"
                         : which == TExifDate::Digitized ? "Xmp.exif.DateTimeDigitized"
                                                         : nullptr;
    if (xmpKey)
        UpdateXmp(xmpKey, value ? value->toString(QStringLiteral("yyyy-MM-ddThh:mm:ss")) : QString());
}

void TExifDataEx::SetPixelDimensions(int width, int height) {
    Exiv2::ULongValue w;
    w.value_.push_back(uint32_t(width));
    Exiv2::ULongValue h;
    h.value_.push_back(uint32_t(height));
    SetExifValue(d->exif, "Exif.Photo.PixelXDimension", w);
    SetExifValue(d->exif, "Exif.Photo.PixelYDimension", h);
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
    Exiv2::ExifThumb thumb(d->exif);
    thumb.erase();
    thumb.setJpegThumbnail(reinterpret_cast<const Exiv2::byte*>(jpeg.constData()), long(jpeg.size()));
}

void TExifDataEx::RemoveThumbnail() {
    Exiv2::ExifThumb thumb(d->exif);
    thumb.erase();
}

} // namespace lumo
