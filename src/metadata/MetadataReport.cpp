#include "metadata/MetadataReport.h"

#include "common/Errors.h"
#include "common/TextFile.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifText.h"
#include "metadata/ExivAccess.h"

#include <cmath>
#include <cstdio>
#include <exiv2/exiv2.hpp>
#include <map>

namespace lumo {

namespace {

using Exiv2::ExifData;

const Exiv2::Exifdatum* Find(const ExifData& exif, const char* key) {
    auto it = exif.findKey(Exiv2::ExifKey(key));
    return it == exif.end() ? nullptr : &*it;
}

QString AsciiOf(const ExifData& exif, const char* key) {
    const Exiv2::Exifdatum* d = Find(exif, key);
    return d ? DecodeAsciiBytes(DatumBytes(*d, Exiv2::littleEndian)) : QString();
}

std::optional<long> IntOf(const ExifData& exif, const char* key) {
    const Exiv2::Exifdatum* d = Find(exif, key);
    if (!d || d->count() == 0)
        return std::nullopt;
    return d->toLong(0);
}

std::optional<Exiv2::Rational> RationalOf(const ExifData& exif, const char* key, long n = 0) {
    const Exiv2::Exifdatum* d = Find(exif, key);
    if (!d || d->count() <= n)
        return std::nullopt;
    return d->toRational(n);
}

QString DateText(const QDateTime& t) {
    if (t.time() == QTime(0, 0))
        return t.toString(QStringLiteral("dd.MM.yyyy"));
    return t.toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
}

QString Rational(const Exiv2::Rational& r) {
    return FormatGeneral(double(r.first) / double(r.second));
}

struct TCode {
    long value;
    const char* text;
};

QString Coded(long value, std::initializer_list<TCode> table) {
    for (const auto& c : table)
        if (c.value == value)
            return QString::fromUtf8(c.text);
    return QStringLiteral("[Unrecognised value (%1)]").arg(value);
}

const std::initializer_list<TCode> kOrientation = {{1, "Normal"},
                                                   {2, "Mirror horizontal"},
                                                   {3, "Rotate 180°"},
                                                   {4, "Mirror vertical"},
                                                   {5, "Mirrow horizontal and rotate 270°"},
                                                   {6, "Rotate 90°"},
                                                   {7, "Mirror hotizontal and rotate 90°"},
                                                   {8, "Rotate 270°"}};

class TReport {
public:
    explicit TReport(const ExifData& exif) : FExif(exif) {}
    QStringList lines;

    void Line(const char* label, const QString& value) {
        lines << QString::fromUtf8(label) + QStringLiteral(": ") + value;
    }
    void Text(const char* label, const QString& value) {
        if (!value.isEmpty())
            Line(label, value);
    }
    void AsciiTag(const char* label, const char* key) { Text(label, AsciiOf(FExif, key)); }
    void DateTag(const char* label, const char* key) {
        if (auto d = ParseExifDateText(AsciiOf(FExif, key)))
            Line(label, DateText(*d));
    }
    void Fraction(const char* label, const char* key, const QString& unit = QString()) {
        const Exiv2::Exifdatum* d = Find(FExif, key);
        if (!d || d->count() == 0)
            return;
        const Exiv2::Rational r = d->toRational(0);
        if (r.second == 0)
            return;
        if (d->typeId() == Exiv2::signedRational)
            Line(label, Rational(r));
        else
            Line(label, FormatGeneral(double(uint32_t(r.first)) / double(uint32_t(r.second))) + u' ' + unit);
    }
    void Number(const char* label, const char* key) {
        if (auto v = IntOf(FExif, key); v && *v != 0)
            Line(label, QString::number(*v));
    }
    void CodedTag(const char* label, const char* key, std::initializer_list<TCode> table) {
        if (auto v = IntOf(FExif, key))
            Line(label, Coded(*v, table));
    }
    void Resolution(const char* label, const char* xKey, const char* yKey, const char* unitKey) {
        const auto x = RationalOf(FExif, xKey);
        const auto y = RationalOf(FExif, yKey);
        if (!x || !y)
            return;
        const auto value = [](const Exiv2::Rational& r) {
            return r.second == 0 ? 0.0 : double(uint32_t(r.first)) / double(uint32_t(r.second));
        };
        const long unit = IntOf(FExif, unitKey).value_or(2);
        const char* unitText = unit == 2 ? "inches" : unit == 3 ? "centimetres" : "";
        Line(label, FormatGeneral(value(*x)) + QStringLiteral(" x ") + FormatGeneral(value(*y)) + u' ' +
                        QString::fromLatin1(unitText));
    }
    void Version(const char* label, const char* key) {
        const Exiv2::Exifdatum* d = Find(FExif, key);
        if (!d || d->size() < 4)
            return;
        const QByteArray b = DatumBytes(*d, Exiv2::littleEndian);
        const auto digit = [&](int i) {
            const int c = uchar(b[i]);
            return c >= '0' && c <= '9' ? c - '0' : c;
        };
        // "0230" (characters) and 2,2,0,0 (bytes, the GPS version) both work.
        const bool chars = uchar(b[0]) >= '0';
        const int major = chars ? digit(0) * 10 + digit(1) : digit(0);
        const int minor = chars ? digit(2) : digit(1);
        const int release = chars ? digit(3) : digit(2);
        Line(label, QString::number(major) + u',' + QString::number(minor) + QString::number(release));
    }
    void Coordinate(const char* label, const char* key, const char* refKey) {
        const Exiv2::Exifdatum* d = Find(FExif, key);
        if (!d || d->count() < 3)
            return;
        double part[3];
        for (int i = 0; i < 3; ++i) {
            const Exiv2::Rational r = d->toRational(i);
            part[i] = r.second == 0 ? 0.0 : double(uint32_t(r.first)) / double(uint32_t(r.second));
        }
        const QString ref = AsciiOf(FExif, refKey).trimmed();
        const char* dir = ref == u"N"   ? "north"
                          : ref == u"S" ? "south"
                          : ref == u"E" ? "east"
                          : ref == u"W" ? "west"
                                        : "";
        Line(label, FormatGeneral(part[0]) + QStringLiteral("°, ") + FormatGeneral(part[1]) +
                        QStringLiteral(" minutes and ") + FormatGeneral(part[2]) +
                        QStringLiteral(" seconds ") + QString::fromLatin1(dir));
    }
    void Direction(const char* label, const char* key, const char* refKey) {
        const QString ref = AsciiOf(FExif, refKey).trimmed();
        Fraction(label, key, ref == u"M" ? QStringLiteral("magnetic north") : QStringLiteral("true north"));
    }

private:
    const ExifData& FExif;
};

QSize ThumbnailSize(const QByteArray& jpeg) {
    const auto layout = ReadJpegLayout(jpeg);
    return layout ? layout->frameSize : QSize(0, 0);
}

} // namespace

QString FormatGeneral(double value, int digits) {
    if (!std::isfinite(value))
        return QStringLiteral("0");
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.*g", digits, value);
    QString text = QString::fromLatin1(buffer);
    // Scientific form as "1E-5": capital E, no plus sign, no leading zeros in the exponent.
    const qsizetype e = text.indexOf(u'e');
    if (e >= 0) {
        QString exponent = text.mid(e + 1);
        const bool negative = exponent.startsWith(u'-');
        exponent.remove(0, exponent.startsWith(u'-') || exponent.startsWith(u'+') ? 1 : 0);
        while (exponent.size() > 1 && exponent.startsWith(u'0'))
            exponent.remove(0, 1);
        text = text.left(e) + u'E' + (negative ? QStringLiteral("-") : QString()) + exponent;
    }
    text.replace(u'.', u',');
    return text;
}

int NormaliseReportLevel(int level) {
    return level == 0 || level == 1 ? level : 2;
}

QString ReportHeader(int level) {
    switch (NormaliseReportLevel(level)) {
    case 0:
        return QStringLiteral("Exif (kleine Auswahl):");
    case 1:
        return QStringLiteral("Exif (Auswahl):");
    default:
        return QStringLiteral("Exif (komplett):");
    }
}

QStringList MetadataReportLines(const TExifDataEx& record, bool withGps, bool withCopyright) {
    const ExifData& exif = record.ExifData();
    TReport r(exif);
    r.Line("Byte order", record.BigEndian() ? QStringLiteral("Big endian") : QStringLiteral("Small endian"));
    r.Text("Title", record.Title());
    r.Text("Subject", record.Subject());
    r.Text("ImageDescription", record.Description());
    r.Text("Author", record.Author());
    r.Text("Comments", record.Comments());
    r.Text("Keywords", record.Keywords());
    r.DateTag("DateTimeOriginal", "Exif.Photo.DateTimeOriginal");
    r.DateTag("DateTimeDigitised", "Exif.Photo.DateTimeDigitized");
    r.AsciiTag("Make", "Exif.Image.Make");
    r.AsciiTag("Model", "Exif.Image.Model");
    r.AsciiTag("Software", "Exif.Image.Software");
    r.lines << QString();
    r.DateTag("DateTime", "Exif.Image.DateTime");
    if (withCopyright)
        r.AsciiTag("Copyright", "Exif.Image.Copyright");
    r.CodedTag("Orientation", "Exif.Image.Orientation", kOrientation);
    r.Resolution("Resolution", "Exif.Image.XResolution", "Exif.Image.YResolution",
                 "Exif.Image.ResolutionUnit");
    const QByteArray thumb = record.ThumbnailData();
    if (!thumb.isEmpty()) {
        const QSize ts = ThumbnailSize(thumb);
        r.Line("ThumbnailSize", QString::number(ts.width()) + u'x' + QString::number(ts.height()));
        r.CodedTag("ThumbnailOrientation", "Exif.Thumbnail.Orientation", kOrientation);
        r.Resolution("ThumbnailResolution", "Exif.Thumbnail.XResolution", "Exif.Thumbnail.YResolution",
                     "Exif.Thumbnail.ResolutionUnit");
    }
    r.Version("ExifVersion", "Exif.Photo.ExifVersion");
    r.Fraction("Aperture value", "Exif.Photo.ApertureValue");
    r.AsciiTag("Body serial number", "Exif.Photo.BodySerialNumber");
    r.Fraction("Brightness value", "Exif.Photo.BrightnessValue");
    r.AsciiTag("Camera owner", "Exif.Photo.CameraOwnerName");
    r.CodedTag("Colour space", "Exif.Photo.ColorSpace",
               {{1, "sRGB"},
                {2, "Adobe RGB"},
                {65533, "Wide gamut RGB (Sony)"},
                {65534, "ICC profile (Sony)"},
                {65535, "Uncalibrated (maybe Adobe RGB)"}});
    r.Fraction("Compressed bits per pixel", "Exif.Photo.CompressedBitsPerPixel");
    r.Fraction("Digital zoom ratio", "Exif.Photo.DigitalZoomRatio");
    r.Number("ExifImageWidth", "Exif.Photo.PixelXDimension");
    r.Number("ExifImageHeight", "Exif.Photo.PixelYDimension");
    r.CodedTag("Exposure programme", "Exif.Photo.ExposureProgram",
               {{0, "Undefined"},
                {1, "Manual"},
                {2, "Normal"},
                {3, "Aperture priority"},
                {4, "Shutter priority"},
                {5, "Creative"},
                {6, "Action"},
                {7, "Portrait"},
                {8, "Landscape"}});
    r.Fraction("Exposure time", "Exif.Photo.ExposureTime", QStringLiteral("seconds"));
    r.Fraction("Exposure index", "Exif.Photo.ExposureIndex");
    r.Fraction("Exposure bias value", "Exif.Photo.ExposureBiasValue");
    r.CodedTag("File source", "Exif.Photo.FileSource",
               {{1, "Film scanner"}, {2, "Reflection print scanner"}, {3, "Digital camera"}});
    if (auto flash = IntOf(exif, "Exif.Photo.Flash"); flash && *flash >= 0 && *flash <= 0x7F) {
        const long f = *flash;
        const auto yesNo = [](bool b) {
            return b ? QStringLiteral("Yes") : QStringLiteral("No");
        };
        r.Line("Flash present", yesNo(!(f & 0x20)));
        r.Line("Flash fired", yesNo(f & 0x01));
        const long mode = (f >> 3) & 3;
        if (mode != 0)
            r.Line("Flash mode", QString::fromLatin1(mode == 1   ? "Compulsory fire"
                                                     : mode == 2 ? "Compulsory suppression"
                                                                 : "Auto"));
        r.Line("Flash red eye reduction", yesNo(f & 0x40));
        r.Fraction("Flash strobe energy", "Exif.Photo.FlashEnergy");
        const long ret = (f >> 1) & 3;
        if (ret != 1)
            r.Line("Flash strobe light", QString::fromLatin1(ret == 0   ? "No detection function"
                                                             : ret == 2 ? "Undetected"
                                                                        : "Detected"));
    }
    r.Fraction("F number", "Exif.Photo.FNumber");
    r.Fraction("Focal length", "Exif.Photo.FocalLength");
    r.Number("Focal length in 35mm film", "Exif.Photo.FocalLengthIn35mmFilm");
    r.Resolution("Focal plane resolution", "Exif.Photo.FocalPlaneXResolution",
                 "Exif.Photo.FocalPlaneYResolution", "Exif.Photo.FocalPlaneResolutionUnit");
    r.CodedTag(
        "Gain control", "Exif.Photo.GainControl",
        {{0, "None"}, {1, "Low gain up"}, {2, "High gain up"}, {3, "Low gain down"}, {4, "High gain down"}});
    r.AsciiTag("Image unique ID", "Exif.Photo.ImageUniqueID");
    if (const Exiv2::Exifdatum* iso = Find(exif, "Exif.Photo.ISOSpeedRatings"); iso && iso->count() > 0) {
        QStringList values;
        for (long i = 0; i < iso->count(); ++i)
            values << QString::number(iso->toLong(i));
        r.Line("ISO speed rating(s)", values.join(u','));
    }
    r.AsciiTag("Lens make", "Exif.Photo.LensMake");
    r.AsciiTag("Lens model", "Exif.Photo.LensModel");
    r.AsciiTag("Lens serial number", "Exif.Photo.LensSerialNumber");
    r.CodedTag("Light source", "Exif.Photo.LightSource",
               {{0, "Unknown"},
                {1, "Daylight"},
                {2, "Fluorescent"},
                {3, "Tungsten"},
                {4, "Flash"},
                {9, "Fine weather"},
                {10, "Cloudy weather"},
                {11, "Shade"},
                {12, "Daylight fluorescent"},
                {13, "DayWhite fluorescent"},
                {14, "Cool white fluorescent"},
                {15, "White fluorescent"},
                {17, "Standard light A"},
                {18, "Standard light B"},
                {19, "Standard light C"},
                {20, "D55"},
                {21, "D65"},
                {22, "D75"},
                {23, "D50"},
                {24, "ISO studio tungsten"},
                {255, "Other"}});
    r.Number("MakerNote data offset", "Exif.Image.0xea1d");
    r.Fraction("Max aperture value", "Exif.Photo.MaxApertureValue");
    r.CodedTag("Metering mode", "Exif.Photo.MeteringMode",
               {{0, "Unknown"},
                {1, "Average"},
                {2, "Centre weighted average"},
                {3, "Spot"},
                {4, "Multiple spot"},
                {5, "Pattern"},
                {6, "Partial"}});
    r.AsciiTag("Related sound file", "Exif.Photo.RelatedSoundFile");
    r.CodedTag("Rendering", "Exif.Photo.CustomRendered", {{0, "Normal"}, {1, "Custom"}});
    r.CodedTag("Scene capture type", "Exif.Photo.SceneCaptureType",
               {{0, "Standard"}, {1, "Landscape"}, {2, "Portrait"}, {3, "NightScene"}});
    r.CodedTag("Scene type", "Exif.Photo.SceneType", {{1, "Directly photographed"}});
    r.CodedTag("Sensing method", "Exif.Photo.SensingMethod",
               {{1, "Monochrome"},
                {2, "One chip"},
                {3, "Two chip"},
                {4, "ThreeChip"},
                {5, "Colour sequential"},
                {7, "Trilinear"},
                {8, "Colour sequential linear"}});
    if (auto v = RationalOf(exif, "Exif.Photo.ShutterSpeedValue"); v && v->second != 0 && v->first != 0) {
        const double apex = double(v->first) / double(v->second);
        r.Line("Shutter speed",
               FormatGeneral(1000.0 / std::pow(2.0, apex), 4) + QStringLiteral(" milliseconds"));
    }
    r.Fraction("Subject distance", "Exif.Photo.SubjectDistance");
    r.AsciiTag("Spectral sensitivity", "Exif.Photo.SpectralSensitivity");
    r.CodedTag("Subject distance range", "Exif.Photo.SubjectDistanceRange",
               {{0, "Unknown"}, {1, "Macro"}, {2, "Close"}, {3, "Distant"}});
    if (const Exiv2::Exifdatum* loc = Find(exif, "Exif.Photo.SubjectLocation"); loc && loc->count() == 2)
        r.Line("Subject location", QStringLiteral("(%1, %2)").arg(loc->toLong(0)).arg(loc->toLong(1)));
    r.CodedTag("White balance mode", "Exif.Photo.WhiteBalance", {{0, "Auto"}, {1, "Manual"}});
    r.AsciiTag("Interoperability type", "Exif.Iop.InteroperabilityIndex");
    r.Version("Interoperability version", "Exif.Iop.InteroperabilityVersion");
    if (withGps) {
        r.Version("GPS version", "Exif.GPSInfo.GPSVersionID");
        const QString gpsDate = AsciiOf(exif, "Exif.GPSInfo.GPSDateStamp");
        if (const Exiv2::Exifdatum* t = Find(exif, "Exif.GPSInfo.GPSTimeStamp"); !gpsDate.isEmpty()) {
            QString text = gpsDate;
            if (t && t->count() >= 3) {
                // Unsigned rationals: read as signed, 0x80000000/0xFFFFFFFF would divide
                // INT_MIN by −1, which traps.
                quint64 hms[3];
                for (int i = 0; i < 3; ++i) {
                    const Exiv2::Rational q = t->toRational(i);
                    hms[i] = q.second == 0 ? 0 : quint64(uint32_t(q.first)) / uint32_t(q.second);
                }
                text += QStringLiteral(" %1:%2:%3").arg(hms[0]).arg(hms[1]).arg(hms[2]);
            }
            if (auto d = ParseExifDateText(text))
                r.Line("GPS date/time (UTC)", DateText(*d));
        }
        r.Coordinate("GPS latitude", "Exif.GPSInfo.GPSLatitude", "Exif.GPSInfo.GPSLatitudeRef");
        r.Coordinate("GPS longitude", "Exif.GPSInfo.GPSLongitude", "Exif.GPSInfo.GPSLongitudeRef");
        {
            const auto ref = IntOf(exif, "Exif.GPSInfo.GPSAltitudeRef");
            const QString unit = !ref        ? QStringLiteral("metres ")
                                 : *ref == 1 ? QStringLiteral("metres below sea level")
                                             : QStringLiteral("metres above sea level");
            r.Fraction("GPS altitude", "Exif.GPSInfo.GPSAltitude", unit);
        }
        r.AsciiTag("GPS satellites", "Exif.GPSInfo.GPSSatellites");
        if (const QString s = AsciiOf(exif, "Exif.GPSInfo.GPSStatus").trimmed(); !s.isEmpty())
            r.Line("GPS status", s == u"A"   ? QStringLiteral("Measurement active/in progress")
                                 : s == u"V" ? QStringLiteral("Measurement void/in interop")
                                             : QStringLiteral("[Unrecognised value (%1)]").arg(s));
        if (const QString m = AsciiOf(exif, "Exif.GPSInfo.GPSMeasureMode").trimmed(); !m.isEmpty())
            r.Line("GPS measure mode", m == u"2"   ? QStringLiteral("2D")
                                       : m == u"3" ? QStringLiteral("3D")
                                                   : QStringLiteral("[Unrecognised value (%1)]").arg(m));
        r.Fraction("GPS DOP", "Exif.GPSInfo.GPSDOP");
        {
            const QString ref = AsciiOf(exif, "Exif.GPSInfo.GPSSpeedRef").trimmed();
            r.Fraction("GPS speed", "Exif.GPSInfo.GPSSpeed",
                       ref == u"M"   ? QStringLiteral("mph")
                       : ref == u"N" ? QStringLiteral("knots")
                                     : QStringLiteral("km/h"));
        }
        r.Direction("GPS track", "Exif.GPSInfo.GPSTrack", "Exif.GPSInfo.GPSTrackRef");
        r.Direction("GPS image direction", "Exif.GPSInfo.GPSImgDirection", "Exif.GPSInfo.GPSImgDirectionRef");
        r.AsciiTag("GPS map datum", "Exif.GPSInfo.GPSMapDatum");
        r.Coordinate("GPS destination latitude", "Exif.GPSInfo.GPSDestLatitude",
                     "Exif.GPSInfo.GPSDestLatitudeRef");
        r.Coordinate("GPS destination longitude", "Exif.GPSInfo.GPSDestLongitude",
                     "Exif.GPSInfo.GPSDestLongitudeRef");
        r.Direction("GPS destination bearing", "Exif.GPSInfo.GPSDestBearing",
                    "Exif.GPSInfo.GPSDestBearingRef");
        {
            const QString ref = AsciiOf(exif, "Exif.GPSInfo.GPSDestDistanceRef").trimmed();
            r.Fraction("GPS destination distance", "Exif.GPSInfo.GPSDestDistance",
                       ref == u"M"   ? QStringLiteral("miles")
                       : ref == u"N" ? QStringLiteral("knots")
                                     : QStringLiteral("kilometres"));
        }
    }
    r.CodedTag("GPS differential", "Exif.GPSInfo.GPSDifferential",
               {{0, "Without correction"}, {1, "Correction applied"}});
    return r.lines;
}

namespace {

const char* const kSmallTable[] = {
    "Comments", "DateTime", "DateTimeOriginal", "DateTimeDigitised", "Model",   "Author", "Keywords",
    "Make",     "Software", "ImageDescription", "Flash fired",       "Subject", "Title"};
const char* const kSelectionTable[] = {"Author",
                                       "Comments",
                                       "DateTime",
                                       "DateTimeDigitised",
                                       "DateTimeOriginal",
                                       "Exposure programme",
                                       "Exposure time",
                                       "Flash fired",
                                       "Flash red eye reduction",
                                       "Focal length",
                                       "ImageDescription",
                                       "Keywords",
                                       "Make",
                                       "Model",
                                       "Orientation",
                                       "Shutter speed",
                                       "Software",
                                       "Subject",
                                       "ThumbnailSize",
                                       "Title",
                                       ""};
const char* const kTrivial[] = {"",     ".",      "\".\"",        "Standard",
                                "Auto", "Normal", "Unidentified", "Normal process"};
const char* const kDateLabels[] = {"DateTimeDigitised", "DateTimeOriginal", "DateTime"};

template <size_t N> bool InTable(const QString& label, const char* const (&table)[N]) {
    for (const char* entry : table)
        if (label.compare(QLatin1String(entry), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString JoinLines(const QStringList& lines) {
    QString text;
    for (const QString& l : lines)
        text += l + QStringLiteral("\r\n");
    return text;
}

} // namespace

bool ExifSelectField(const QString& line, int level) {
    const qsizetype colon = line.indexOf(u':');
    const QString label = colon < 0 ? QString() : line.left(colon);
    if (level == 0 ? !InTable(label, kSmallTable) : !InTable(label, kSelectionTable))
        return false;
    QString value = colon < 0 ? line : line.mid(colon + 1);
    qsizetype s = 0;
    qsizetype e = value.size();
    while (s < e && value[s] == u' ')
        ++s;
    while (e > s && value[e - 1] == u' ')
        --e;
    value = value.mid(s, e - s);
    for (const char* t : kTrivial)
        if (value == QLatin1String(t))
            return false;
    if (InTable(label, kDateLabels)) {
        bool onlyZero = true;
        for (QChar c : value)
            if (c != u' ' && c != u'0' && c != u':')
                onlyZero = false;
        if (onlyZero)
            return false;
    }
    return true;
}

void ExifSelection(QString& text, int level) {
    QStringList lines = SplitTextLines(text);
    if (NormaliseReportLevel(level) != 2)
        for (qsizetype i = lines.size() - 1; i >= 0; --i)
            if (!ExifSelectField(lines[i], level))
                lines.removeAt(i);
    text = JoinLines(lines);
}

QString MetadataSummaryText(const TExifDataEx& record, int level, const TReportFilter& filter) {
    level = NormaliseReportLevel(level);
    const QStringList lines = MetadataReportLines(record, level >= 1, level == 2);
    QString text = JoinLines(lines);
    if (filter)
        filter(text, level);
    const int rating = record.Rating();
    if (rating > 0)
        text = QStringLiteral("Rating: ") + QStringLiteral("* ").repeated(rating) + u'\r' + text;
    if (text.isEmpty())
        return text;
    if (text.endsWith(u'\n'))
        text.chop(1);
    if (text.endsWith(u'\r'))
        text.chop(1);
    return ReportHeader(level) + QStringLiteral("\r\n") + text;
}

QString MetadataSummaryText(const QString& path, int level, const TReportFilter& filter) {
    TExifDataEx record;
    record.LoadForReading(path);
    return MetadataSummaryText(record, level, filter);
}

} // namespace lumo
