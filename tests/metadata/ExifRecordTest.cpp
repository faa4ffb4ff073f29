// The field rules of the metadata record and the file operations built on it.
#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <exiv2/exiv2.hpp>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QImage Gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 128));
    return img;
}

// A fresh JPEG without metadata in a temporary folder.
class ExifRecord : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString NewJpeg(const QString& name = QStringLiteral("p.jpg"), QSize size = QSize(300, 200)) {
        const QString path = dir.filePath(name);
        WriteAll(path, EncodeJpeg(Gradient(size.width(), size.height()), 85));
        return path;
    }
    static TExifDataEx Load(const QString& path) {
        TExifDataEx r;
        r.LoadFromFile(path);
        return r;
    }
    static bool Has(const TExifDataEx& r, const char* key) {
        return r.ExifData().findKey(Exiv2::ExifKey(key)) != r.ExifData().end();
    }
    static void SetRaw(TExifDataEx& r, const char* key, const QByteArray& bytes, Exiv2::TypeId type) {
        Exiv2::DataValue v(type);
        v.read(reinterpret_cast<const Exiv2::byte*>(bytes.constData()), long(bytes.size()),
               Exiv2::littleEndian);
        r.ExifData().add(Exiv2::ExifKey(key), &v);
    }
};

} // namespace

TEST_F(ExifRecord, AuthorGoesToArtistOrXpAuthorByItsRules) {
    const struct {
        bool artistBefore, xpBefore;
        const char* text;
        bool artistAfter, xpAfter;
    } cases[] = {
        {false, false, "Anna", false, true}, // no Artist: XPAuthor alone
        {true, false, "Anna", true, false},  // Artist exists: Artist only
        {true, true, "Anna", true, true},    // both exist: both
        {true, true, "Änne", false, true},   // non-ASCII: Artist removed, XPAuthor
        {true, true, "", false, false},      // empty: both removed
    };
    for (const auto& c : cases) {
        TExifDataEx r;
        r.SetEnforceASCII(false);
        if (c.artistBefore)
            r.ExifData()["Exif.Image.Artist"] = std::string("Old");
        if (c.xpBefore)
            SetRaw(r, "Exif.Image.XPAuthor", QByteArray("O\0l\0d\0\0\0", 8), Exiv2::unsignedByte);
        r.SetAuthor(QString::fromUtf8(c.text));
        EXPECT_EQ(Has(r, "Exif.Image.Artist"), c.artistAfter) << c.text;
        EXPECT_EQ(Has(r, "Exif.Image.XPAuthor"), c.xpAfter) << c.text;
        EXPECT_EQ(r.Author(), QString::fromUtf8(c.text));
    }
}

TEST_F(ExifRecord, CommentsFallBackToTheUserComment) {
    TExifDataEx r;
    SetRaw(r, "Exif.Photo.UserComment", QByteArray("ASCII\0\0\0Hello", 13), Exiv2::undefined);
    EXPECT_EQ(r.Comments(), QStringLiteral("Hello"));
    SetRaw(r, "Exif.Image.XPComment", QByteArray("\0\0", 2), Exiv2::unsignedByte);
    EXPECT_EQ(r.Comments(), QStringLiteral("Hello")) << "an XP tag of one character is absent";
    r.SetComments(QStringLiteral("Grüße\r\nzweite Zeile"));
    EXPECT_EQ(r.Comments(), QStringLiteral("Grüße\r\nzweite Zeile"));
    const auto uc = r.ExifData().findKey(Exiv2::ExifKey("Exif.Photo.UserComment"));
    ASSERT_NE(uc, r.ExifData().end());
    QByteArray raw(int(uc->size()), '\0');
    uc->copy(reinterpret_cast<Exiv2::byte*>(raw.data()), Exiv2::littleEndian);
    EXPECT_TRUE(raw.startsWith(QByteArray("UNICODE\0G\0r\0", 12))) << "a new record is little-endian";
    r.SetComments(QString());
    EXPECT_FALSE(Has(r, "Exif.Photo.UserComment"));
    EXPECT_FALSE(Has(r, "Exif.Image.XPComment"));

    TExifDataEx fresh;
    fresh.SetComments(QStringLiteral("x"));
    EXPECT_FALSE(Has(fresh, "Exif.Photo.UserComment")) << "the UserComment is only rewritten where it exists";
}

TEST_F(ExifRecord, AsciiTagsRejectOtherTextWhileEnforced) {
    TExifDataEx r;
    try {
        r.SetModel(QStringLiteral("Kämera"));
        FAIL() << "no error";
    } catch (const ELumoError& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Tag may contain only ASCII string data"));
    }
    r.SetEnforceASCII(false);
    r.SetDescription(QStringLiteral("Köln"));
    EXPECT_EQ(r.Description(), QStringLiteral("Köln"));

    const QString path = NewJpeg();
    const QByteArray before = ReadAll(path);
    EXPECT_THROW(SetCameraModel(path, QStringLiteral("Kämera")), ELumoError);
    EXPECT_EQ(ReadAll(path), before) << "the file is not changed";
    SetCameraModel(path, QStringLiteral("EOS 5D"));
    EXPECT_EQ(Load(path).Model(), QStringLiteral("EOS 5D"));
}

TEST_F(ExifRecord, KeywordsMarkerPointsToTheDescription) {
    TExifDataEx r;
    r.SetEnforceASCII(false);
    r.SetTitle(QStringLiteral("  Titel "));
    r.SetSubject(QStringLiteral("Betreff"));
    r.SetDescription(QStringLiteral("Rom; Italien"));
    r.SetComments(QStringLiteral("Kommentar"));
    r.SetKeywords(QStringLiteral(" >B "));
    EXPECT_EQ(r.getKeywordsEx(), QStringLiteral("Rom; Italien"))
        << "trimmed \">B\" points to the description";
    r.SetKeywords(QStringLiteral(">B"));
    EXPECT_EQ(getExifTexts(r), QStringLiteral("Titel\r\n\r\nBetreff\r\n\r\nKommentar"));
    r.SetKeywords(QStringLiteral("Rom"));
    EXPECT_EQ(r.getKeywordsEx(), QStringLiteral("Rom"));
    EXPECT_EQ(getExifTexts(r), QStringLiteral("Titel\r\n\r\nBetreff\r\n\r\nRom; Italien\r\n\r\nKommentar"));
    TExifDataEx onlyComments;
    onlyComments.SetComments(QStringLiteral("c"));
    EXPECT_EQ(getExifTexts(onlyComments), QStringLiteral("c"));
}

TEST_F(ExifRecord, RatingTagsAndXmpPropertiesFollowTheStars) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    // A picture whose XMP packet already holds both rating properties and RatingPercent.
    const QString withXmp = NewJpeg(QStringLiteral("x.jpg"));
    RunProgram(QStringLiteral("exiftool"),
               {QStringLiteral("-overwrite_original"), QStringLiteral("-XMP-xmp:Rating=1"),
                QStringLiteral("-XMP-microsoft:RatingPercent=1"), QStringLiteral("-IFD0:RatingPercent=1"),
                withXmp});
    SetPictureRating(withXmp, 3);
    auto read = ExifToolRead({withXmp},
                             {QStringLiteral("XMP-xmp:Rating"), QStringLiteral("XMP-microsoft:RatingPercent"),
                              QStringLiteral("IFD0:Rating"), QStringLiteral("IFD0:RatingPercent")});
    ASSERT_EQ(read.size(), 1);
    EXPECT_EQ(read[0].value(QStringLiteral("Rating")).toInt(), 3);
    EXPECT_EQ(read[0].value(QStringLiteral("RatingPercent")).toInt(), 50);
    EXPECT_EQ(Load(withXmp).Rating(), 3);

    SetPictureRating(withXmp, 0);
    read = ExifToolRead({withXmp}, {QStringLiteral("Rating"), QStringLiteral("RatingPercent")});
    EXPECT_FALSE(read[0].contains(QStringLiteral("Rating")));
    EXPECT_FALSE(read[0].contains(QStringLiteral("RatingPercent")));

    const QString plain = NewJpeg(QStringLiteral("plain.jpg"));
    SetPictureRating(plain, 4);
    EXPECT_EQ(Load(plain).Rating(), 4);
    EXPECT_FALSE(Load(plain).HasXmpPacket()) << "no packet is added";
    EXPECT_FALSE(ReadAll(plain).contains("http://ns.adobe.com/xap/1.0/"));
}

TEST_F(ExifRecord, RatingsOtherThanJpegAreRefusedWithANotice) {
    TScopedScriptedMsgBox box;
    const QString png = dir.filePath(QStringLiteral("a.png"));
    Gradient(10, 10).save(png);
    const QByteArray before = ReadAll(png);
    SetPictureRating(png, 3);
    SetCameraModel(png, QStringLiteral("x"));
    EXPECT_EQ(
        box->Texts(),
        (QStringList{
            QStringLiteral("Für dieses Bildformat ist das Speichern des Ratings nicht vorgesehen."),
            QStringLiteral("Für dieses Bildformat ist das Speichern des Kameramodells nicht vorgesehen.")}));
    EXPECT_EQ(ReadAll(png), before);
}

TEST_F(ExifRecord, StoringSetsPixelDimensionsAndKeepsThePictureData) {
    const QString path = NewJpeg(QStringLiteral("d.jpg"), QSize(321, 123));
    const QByteArray before = ReadAll(path);
    TExifDataEx r = Load(path);
    r.SetTitle(QStringLiteral("t"));
    EXPECT_TRUE(StoreExif(path, r).isEmpty());
    const QByteArray after = ReadAll(path);
    EXPECT_TRUE(SameCompressedData(before, after));
    const TExifDataEx back = Load(path);
    EXPECT_EQ(back.ExifData().findKey(Exiv2::ExifKey("Exif.Photo.PixelXDimension"))->toLong(), 321);
    EXPECT_EQ(back.ExifData().findKey(Exiv2::ExifKey("Exif.Photo.PixelYDimension"))->toLong(), 123);
}

TEST_F(ExifRecord, DatesAndOrientationOfFiles) {
    const QString path = NewJpeg();
    TExifDataEx r = Load(path);
    r.SetDate(TExifDate::Original, QDateTime(QDate(2017, 10, 25), QTime(0, 0)));
    r.SetDate(TExifDate::Modified, QDateTime(QDate(2018, 1, 2), QTime(3, 4, 5)));
    r.SetOrientation(6);
    EXPECT_TRUE(StoreExif(path, r).isEmpty());
    EXPECT_EQ(ExifDateText(path, ds_Original, false), QStringLiteral("20171025"));
    EXPECT_EQ(ExifDateText(path, ds_Original, true), QStringLiteral("25.10.2017"));
    EXPECT_EQ(ExifDateText(path, ds_Modified, false), QStringLiteral("20180102_030405"));
    EXPECT_EQ(ExifDateText(path, ds_Digitized, true), QStringLiteral("25.10.2017"))
        << "falls back to the original";
    EXPECT_EQ(ReadOrientation(path), 6);
    r.SetDate(TExifDate::Original, QDateTime(QDate(2017, 10, 25), QTime(17, 19, 52)));
    EXPECT_TRUE(StoreExif(path, r).isEmpty());
    EXPECT_EQ(ExifDateText(path, ds_Original, false), QStringLiteral("20171025_171952"));
    EXPECT_EQ(ExifDateText(dir.filePath(QStringLiteral("missing.jpg")), ds_Original, false), QString());
    EXPECT_EQ(ReadOrientation(dir.filePath(QStringLiteral("x.png"))), 0);
    EXPECT_TRUE(HasExifData(path));
    EXPECT_FALSE(HasExifData(NewJpeg(QStringLiteral("empty.jpg"))));
}

TEST_F(ExifRecord, LetterboxBandsAreTrimmed) {
    QImage thumb(160, 120, QImage::Format_RGB32);
    thumb.fill(Qt::black);
    for (int y = 8; y < 114; ++y)
        for (int x = 0; x < 160; ++x)
            thumb.setPixel(x, y, qRgb(200, 100, 50));
    const QImage trimmed = TrimLetterbox(thumb, QSize(3000, 2000));
    ASSERT_EQ(trimmed.size(), QSize(160, 106));
    EXPECT_EQ(trimmed.pixel(0, 0), qRgb(200, 100, 50)) << "row 7 was black: the band starts at row 8";
    thumb.fill(Qt::white);
    EXPECT_EQ(TrimLetterbox(thumb, QSize(3000, 2000)).size(), QSize(160, 106));
    EXPECT_EQ(TrimLetterbox(thumb, QSize(4000, 3000)).size(), QSize(160, 120)) << "same aspect: untouched";
    EXPECT_EQ(TrimLetterbox(thumb, QSize(2000, 3000)).size(), QSize(160, 120))
        << "upright picture: untouched";
}

TEST_F(ExifRecord, NewPicturesAndThumbnails) {
    const QString path = dir.filePath(QStringLiteral("new.jpg"));
    TExifDataEx source;
    source.SetEnforceASCII(false);
    source.SetTitle(QStringLiteral("Neu"));
    source.SetOrientation(8);
    source.SetSoftware(QStringLiteral("Scanner"));
    EXPECT_THROW((void)SaveJpegWithExif(path, Gradient(400, 300), source, {.quality = 0}), ELumoError);
    EXPECT_TRUE(SaveJpegWithExif(path, Gradient(400, 300), source, {.quality = 90}).isEmpty());
    const TExifDataEx r = Load(path);
    EXPECT_EQ(r.Title(), QStringLiteral("Neu"));
    EXPECT_EQ(r.Orientation(), 1);
    EXPECT_TRUE(r.Software().startsWith(QStringLiteral("Scanner; Vandor Lumo ")));
    const QImage thumb = DecodeJpeg(r.ThumbnailData()).image;
    EXPECT_EQ(thumb.size(), QSize(160, 120));
    if (HaveProgram(QStringLiteral("djpeg")))
        EXPECT_EQ(RunProgram(QStringLiteral("djpeg"),
                             {QStringLiteral("-outfile"), QStringLiteral("/dev/null"), path})
                      .exitCode,
                  0);

    const QString big = NewJpeg(QStringLiteral("big.jpg"), QSize(1000, 400));
    const QByteArray before = ReadAll(big);
    RefreshEmbeddedThumbnail(big);
    const QByteArray after = ReadAll(big);
    EXPECT_TRUE(SameCompressedData(before, after)) << "the picture is not re-encoded";
    EXPECT_EQ(GetEmbeddedThumbnail(big).size(), QSize(160, 64));
    EXPECT_TRUE(Load(big).Software().startsWith(QStringLiteral("Vandor Lumo ")));
}

TEST_F(ExifRecord, TheSideFileBringsLostMetadataBack) {
    const QString path = NewJpeg();
    TExifDataEx r = Load(path);
    r.SetEnforceASCII(false);
    r.SetTitle(QStringLiteral("Gerettet"));
    r.SetDescription(QStringLiteral("Beschreibung"));
    r.SetThumbnail(EncodeJpeg(Gradient(160, 106), 70));
    EXPECT_TRUE(StoreExif(path, r).isEmpty());
    SaveExifSidecar(path);
    const QByteArray sidecar = ReadAll(ExifSidecarPath(path));
    EXPECT_EQ(ExifSidecarPath(path), dir.filePath(QStringLiteral("p.Exif")));
    EXPECT_TRUE(sidecar.startsWith("II*") || sidecar.startsWith("MM\0*")) << "a TIFF structure";
    TExifDataEx fromSide;
    fromSide.LoadFromExifBlock(sidecar);
    EXPECT_FALSE(fromSide.HasThumbnail()) << "the side file leaves the thumbnail out";

    for (const QByteArray& content : {sidecar, QByteArray("Exif\0\0", 6) + sidecar}) {
        WriteAll(ExifSidecarPath(path), content);
        // An external editor saved the picture without its metadata.
        WriteAll(path, EncodeJpeg(Gradient(300, 200), 80));
        ASSERT_TRUE(Load(path).isEmpty());
        EXPECT_TRUE(RestoreExifFromSidecar(path));
        EXPECT_EQ(Load(path).Title(), QStringLiteral("Gerettet"));
        EXPECT_EQ(Load(path).Description(), QStringLiteral("Beschreibung"));
        EXPECT_TRUE(Load(path).HasThumbnail()) << "the thumbnail is made anew";
        EXPECT_FALSE(RestoreExifFromSidecar(path)) << "only an empty record is restored";
        EXPECT_TRUE(QFileInfo::exists(ExifSidecarPath(path))) << "the side file stays";
    }
}
