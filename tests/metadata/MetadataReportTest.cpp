#include "metadata/MetadataReport.h"

#include "metadata/ExifDataEx.h"
#include "support/TestSupport.h"

#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

void SetShort(TExifDataEx& r, const char* key, uint16_t v) {
    Exiv2::UShortValue value;
    value.value_.push_back(v);
    r.ExifData().add(Exiv2::ExifKey(key), &value);
}
void SetRational(TExifDataEx& r, const char* key, uint32_t n, uint32_t d) {
    Exiv2::URationalValue value;
    value.value_.push_back({int32_t(n), int32_t(d)});
    r.ExifData().add(Exiv2::ExifKey(key), &value);
}
void SetLong(TExifDataEx& r, const char* key, uint32_t v) {
    Exiv2::ULongValue value;
    value.value_.push_back(v);
    r.ExifData().add(Exiv2::ExifKey(key), &value);
}

QStringList Lines(const QString& text) {
    return text.split(QStringLiteral("\r\n"));
}

} // namespace

TEST(MetadataReport, RatingAloneAtLevelOne) {
    TExifDataEx r;
    r.SetRating(3);
    EXPECT_EQ(MetadataSummaryText(r, 1), QStringLiteral("Exif (Auswahl):\r\nRating: * * * "));
    TExifDataEx nothing;
    EXPECT_EQ(MetadataSummaryText(nothing, 1), QString()) << "nothing to show";
    EXPECT_EQ(MetadataSummaryText(nothing, 0), QString());
}

TEST(MetadataReport, TrivialValuesStayOnlyAtLevelTwo) {
    TExifDataEx r;
    r.SetEnforceASCII(false);
    r.ExifData()["Exif.Image.Software"] = std::string("Firmware 1");
    SetShort(r, "Exif.Photo.ExposureProgram", 2);  // Normal
    SetShort(r, "Exif.Photo.WhiteBalance", 0);     // Auto
    SetShort(r, "Exif.Photo.SceneCaptureType", 0); // Standard
    SetShort(r, "Exif.Image.Orientation", 5);
    const QString full = MetadataSummaryText(r, 2);
    const QStringList l = Lines(full);
    EXPECT_EQ(l[0], QStringLiteral("Exif (komplett):"));
    EXPECT_EQ(l[1], QStringLiteral("Byte order: Small endian"));
    EXPECT_EQ(l[2], QStringLiteral("Software: Firmware 1"));
    EXPECT_EQ(l[3], QString()) << "the empty line after Software";
    EXPECT_TRUE(l.contains(QStringLiteral("Exposure programme: Normal")));
    EXPECT_TRUE(l.contains(QStringLiteral("White balance mode: Auto")));
    EXPECT_TRUE(l.contains(QStringLiteral("Scene capture type: Standard")));
    EXPECT_TRUE(l.contains(QStringLiteral("Orientation: Mirrow horizontal and rotate 270°")));
    EXPECT_EQ(MetadataSummaryText(r, 1), QStringLiteral("Exif (Auswahl):\r\nSoftware: Firmware 1\r\n"
                                                        "Orientation: Mirrow horizontal and rotate 270°"));
    EXPECT_EQ(MetadataSummaryText(r, 0), QStringLiteral("Exif (kleine Auswahl):\r\nSoftware: Firmware 1"));
    EXPECT_EQ(MetadataSummaryText(r, 7), full) << "other stored levels count as 2";
}

TEST(MetadataReport, ContinuationLinesOfMultiLineTexts) {
    TExifDataEx r;
    r.SetComments(QStringLiteral("first\r\nsecond line\r\nthird: with colon"));
    r.SetKeywords(QStringLiteral(">B"));
    EXPECT_EQ(MetadataSummaryText(r, 1),
              QStringLiteral("Exif (Auswahl):\r\nComments: first\r\nsecond line\r\nKeywords: >B"))
        << "a continuation line passes the empty label; one with a colon is judged by its own label";
    EXPECT_EQ(MetadataSummaryText(r, 0),
              QStringLiteral("Exif (kleine Auswahl):\r\nComments: first\r\nKeywords: >B"));
}

TEST(MetadataReport, NumbersDatesAndUnits) {
    TExifDataEx r;
    SetRational(r, "Exif.Photo.ExposureTime", 1, 250);
    SetRational(r, "Exif.Photo.FNumber", 28, 10);
    SetRational(r, "Exif.Photo.FocalLength", 0, 0); // denominator 0: no line
    SetLong(r, "Exif.Photo.PixelXDimension", 0);
    SetLong(r, "Exif.Photo.PixelYDimension", 480);
    r.ExifData()["Exif.Photo.DateTimeOriginal"] = std::string("2017:10:25 17:19:52");
    r.ExifData()["Exif.Photo.DateTimeDigitized"] = std::string("2017:10:25 00:00:00");
    r.ExifData()["Exif.Image.DateTime"] = std::string("0000:00:00 00:00:00");
    SetRational(r, "Exif.Image.XResolution", 72, 1);
    SetRational(r, "Exif.Image.YResolution", 72, 1);
    SetShort(r, "Exif.Image.ResolutionUnit", 2);
    SetShort(r, "Exif.Photo.Flash", 0x19); // fired, auto
    SetShort(r, "Exif.Photo.ColorSpace", 7);
    Exiv2::DataValue version(Exiv2::undefined);
    version.read(reinterpret_cast<const Exiv2::byte*>("0230"), 4, Exiv2::littleEndian);
    r.ExifData().add(Exiv2::ExifKey("Exif.Photo.ExifVersion"), &version);
    const QStringList l = MetadataReportLines(r, true, true);
    EXPECT_TRUE(l.contains(QStringLiteral("Exposure time: 0,004 seconds")));
    EXPECT_TRUE(l.contains(QStringLiteral("F number: 2,8 "))) << "an empty unit leaves a trailing blank";
    EXPECT_TRUE(l.contains(QStringLiteral("ExifImageHeight: 480")));
    EXPECT_TRUE(l.contains(QStringLiteral("DateTimeOriginal: 25.10.2017 17:19:52")));
    EXPECT_TRUE(l.contains(QStringLiteral("DateTimeDigitised: 25.10.2017")));
    EXPECT_TRUE(l.contains(QStringLiteral("Resolution: 72 x 72 inches")));
    EXPECT_TRUE(l.contains(QStringLiteral("ExifVersion: 2,30")));
    EXPECT_TRUE(l.contains(QStringLiteral("Flash fired: Yes")));
    EXPECT_TRUE(l.contains(QStringLiteral("Flash mode: Auto")));
    EXPECT_TRUE(l.contains(QStringLiteral("Colour space: [Unrecognised value (7)]")));
    for (const QString& line : l) {
        EXPECT_FALSE(line.startsWith(QStringLiteral("Focal length"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("ExifImageWidth"))) << line.toStdString();
        EXPECT_FALSE(line.startsWith(QStringLiteral("DateTime:"))) << "an invalid date gives no line";
    }
}

TEST(MetadataReport, LineSelection) {
    const struct {
        const char* line;
        int level;
        bool keep;
    } cases[] = {
        {"Model: EOS", 0, true},
        {"Model: EOS", 1, true},
        {"Orientation: Rotate 90°", 0, false},
        {"Orientation: Rotate 90°", 1, true},
        {"model: x", 1, true},  // labels ignore case
        {"Make:   ", 1, false}, // empty value
        {"Make: .", 1, false},
        {"Make: \".\"", 1, false},
        {"Make: Normal process", 1, false},
        {"Make: normal", 1, true}, // exact comparison
        {"DateTime: 0000:00:00 00:00:00", 1, false},
        {"DateTime:  : : ", 0, false},
        {"Title:  0 ", 1, true},
        {"continuation", 1, true},
        {"continuation", 0, false},
        {"", 1, false},
        {"Byte order: Small endian", 1, false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ExifSelectField(QString::fromUtf8(c.line), c.level), c.keep) << c.line << " @" << c.level;
    QString text = QStringLiteral("a: 1\r\nb\nc");
    ExifSelection(text, 2);
    EXPECT_EQ(text, QStringLiteral("a: 1\r\nb\r\nc\r\n"));
}

TEST(MetadataReport, GeneralNumberFormat) {
    EXPECT_EQ(FormatGeneral(0.004), QStringLiteral("0,004"));
    EXPECT_EQ(FormatGeneral(72), QStringLiteral("72"));
    EXPECT_EQ(FormatGeneral(1.0 / 3), QStringLiteral("0,333333333333333"));
    EXPECT_EQ(FormatGeneral(-0.5), QStringLiteral("-0,5"));
    EXPECT_EQ(FormatGeneral(1e-5), QStringLiteral("1E-5"));
    EXPECT_EQ(FormatGeneral(12.5829, 4), QStringLiteral("12,58"));
}

// Values from a file are whatever the file says: extreme rationals in every tag the report
// computes with give lines or none, never a trap (INT_MIN / −1 used to end the program).
TEST(MetadataReport, ExtremeRationalsNeitherTrapNorOverflow) {
    const uint32_t extremes[][2] = {
        {0x80000000u, 0xFFFFFFFFu}, {0xFFFFFFFFu, 1}, {1, 0}, {0, 0}, {0x7FFFFFFFu, 0xFFFFFFFFu}};
    const char* keys[] = {
        "Exif.GPSInfo.GPSTimeStamp",    "Exif.GPSInfo.GPSLatitude",   "Exif.GPSInfo.GPSAltitude",
        "Exif.Photo.ShutterSpeedValue", "Exif.Photo.ExposureTime",    "Exif.Image.XResolution",
        "Exif.Photo.FNumber",           "Exif.Photo.SubjectDistance", "Exif.GPSInfo.GPSImgDirection"};
    for (const auto& e : extremes) {
        TExifDataEx r;
        r.ExifData()["Exif.GPSInfo.GPSDateStamp"] = std::string("2020:01:02");
        for (const char* key : keys) {
            Exiv2::URationalValue value;
            for (int i = 0; i < 3; ++i)
                value.value_.push_back({int32_t(e[0]), int32_t(e[1])});
            r.ExifData().add(Exiv2::ExifKey(key), &value);
        }
        SetRational(r, "Exif.Image.YResolution", 72, 1);
        SCOPED_TRACE(e[0]);
        const QStringList l = MetadataReportLines(r, true, true);
        MetadataSummaryText(r, 1); // the grid's hint selects from the same lines
        EXPECT_TRUE(MetadataSummaryText(r, 2).startsWith(QStringLiteral("Exif (komplett):")));
        if (e[0] == 0x80000000u)
            EXPECT_TRUE(l.contains(QStringLiteral("GPS date/time (UTC): 02.01.2020")))
                << "2147483648 / 4294967295 is 0";
    }
}
