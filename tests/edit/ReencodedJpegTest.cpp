// A picture encoded anew from its pixels is dressed as the JPEG it came from: every segment
// it does not mean to change (JFIF density, comments, IPTC blocks, extended XMP, colour
// profile, makers' segments APP3..APP15, MPF index) and every byte after the picture stays;
// only the coding, the Exif sizes, orientation and thumbnail and the MPF offsets follow.
#include "edit/CropStore.h"
#include "edit/EditedPictureStore.h"
#include "edit/FreeRotation.h"
#include "edit/Histogram.h"
#include "edit/ToneAdjustments.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "support/JpegFixtures.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

QImage Gradient(int w, int h) {
    QImage image(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, qRgb(x * 255 / w, y * 255 / h, 90));
    return image;
}

TEditedPictureStore::TQualityQuestion Quality90() {
    return [] {
        return std::optional<int>(90);
    };
}

QImage Decoded(const QString& file) {
    return DecodeJpegFile(file).image;
}

// One way a picture is encoded anew: writes from `source` into its folder, returns the file.
using TStore = std::function<QString(const QString& source)>;

QString Beside(const QString& source, const char* name) {
    return QFileInfo(source).absolutePath() + u'/' + QString::fromLatin1(name);
}

const struct {
    const char* name;
    TStore store;
    QStringList expected; // what the store means to change, besides size, thumbnail and mark
} kStores[] = {
    {"re-encoded turn",
     [](const QString& source) {
         // 61 x 45 is no whole number of blocks: no lossless turn.
         const TEditStoreResult r =
             TEditedPictureStore(Quality90()).TurnFile(source, TOrientationOp::RotateRight90);
         EXPECT_FALSE(r.lossless);
         return source;
     }},
    {"free rotation",
     [](const QString& source) {
         TEditedPictureStore(Quality90()).Store(source, RotateByAngle(Decoded(source), 7.5));
         return source;
     }},
    {"adjustment",
     [](const QString& source) {
         QImage picture = Decoded(source);
         StretchContrast(picture, StretchLimits(ComputeHistogram(picture, 10), ch_total));
         TEditedPictureStore(Quality90()).Store(source, picture);
         return source;
     }},
    {"crop",
     [](const QString& source) {
         const QString target = Beside(source, "ausschnitt.jpg");
         StoreCrop(Decoded(source).copy(5, 5, 40, 30), target, source, cp_AsStored, {}, Quality90());
         return target;
     }},
    {"pixel-exact crop",
     [](const QString& source) {
         const QString target = Beside(source, "genau.jpg");
         StoreCrop(Decoded(source).copy(0, 0, 50, 30), target, source, cp_Upright, QSize(32, 20),
                   Quality90());
         return target;
     }},
    {"reduction",
     [](const QString& source) {
         const QString target = Beside(source, "klein.jpg");
         StoreReduced(Decoded(source).scaled(30, 22), target, source, cp_AsStored, Quality90());
         return target;
     }},
};

// What exiftool reads of the kinds of data a store keeps.
const QStringList kKeptTags = {
    QStringLiteral("JFIF:all"),
    QStringLiteral("File:Comment"),
    QStringLiteral("IPTC:all"),
    QStringLiteral("XMP-photoshop:all"),
    QStringLiteral("XMP-dc:all"),
    QStringLiteral("ICC_Profile:all"),
    QStringLiteral("EXIF:Make"),
    QStringLiteral("EXIF:Model"),
    QStringLiteral("EXIF:DateTimeOriginal"),
    QStringLiteral("Adobe:all"),
    QStringLiteral("MPF:MPImageType"),
};

QVariantMap Kept(const QString& file) {
    QStringList tags = kKeptTags;
    tags << QStringLiteral("a") << QStringLiteral("G1");
    const auto r = ExifToolRead({file}, tags);
    QVariantMap m = r.isEmpty() ? QVariantMap() : r[0];
    m.remove(QStringLiteral("SourceFile"));
    return m;
}

QByteArray ExifToolBinary(const QString& file, const QString& tag) {
    return RunProgram(QStringLiteral("exiftool"), {QStringLiteral("-b"), u'-' + tag, file}).out;
}

// Which kinds of segments a file holds, in order: marker and the start of the payload; the
// payloads themselves where a store keeps them byte for byte.
QStringList Kinds(const QList<QByteArray>& segments) {
    QStringList kinds;
    for (const QByteArray& s : segments)
        kinds << QStringLiteral("%1:%2")
                     .arg(uchar(s[1]), 0, 16)
                     .arg(QString::fromLatin1(s.mid(4, 6).toPercentEncoding()));
    return kinds;
}

bool ChangesOnStore(const QByteArray& segment) {
    const QByteArray payload = segment.mid(4);
    return payload.startsWith(kExifSignature) || payload.startsWith(QByteArray("MPF\0", 4));
}

const QString kStoreDiff = QStringLiteral("/work/shared/tools/store-diff");
// The fields a store of new pixels means to change (the MPF entry of the first picture
// follows its new length).
const QString kStoreChanges =
    QStringLiteral("--expect=") +
    QStringList{// The orientation, the pixel sizes and the program's mark, also where XMP repeats them.
                QStringLiteral("IFD0:Orientation"), QStringLiteral("IFD0:Software"),
                QStringLiteral("ExifIFD:ExifImageWidth"), QStringLiteral("ExifIFD:ExifImageHeight"),
                QStringLiteral("XMP-tiff:Orientation"), QStringLiteral("XMP-xmp:CreatorTool"),
                QStringLiteral("XMP-tiff:Software"), QStringLiteral("XMP-exif:PixelXDimension"),
                QStringLiteral("XMP-exif:PixelYDimension"), QStringLiteral("XMP-tiff:ImageWidth"),
                QStringLiteral("XMP-tiff:ImageHeight"),
                // The embedded thumbnail and what describes it (an uncompressed one becomes a JPEG).
                QStringLiteral("IFD1:ThumbnailImage"), QStringLiteral("IFD1:ThumbnailLength"),
                QStringLiteral("IFD1:ThumbnailOffset"), QStringLiteral("IFD1:Compression"),
                QStringLiteral("IFD1:ImageWidth"), QStringLiteral("IFD1:ImageHeight"),
                QStringLiteral("IFD1:BitsPerSample"), QStringLiteral("IFD1:PhotometricInterpretation"),
                QStringLiteral("IFD1:RowsPerStrip"), QStringLiteral("IFD1:SamplesPerPixel"),
                QStringLiteral("IFD1:StripByteCounts"), QStringLiteral("IFD1:StripOffsets"),
                QStringLiteral("IFD1:PlanarConfiguration"),
                // The MPF entry of the first picture: its new length.
                QStringLiteral("MPImage1:MPImageLength")}
        .join(u',');

} // namespace

TEST(ReencodedJpeg, EveryStoreKeepsWhatItDoesNotMeanToChange) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    QTemporaryDir dir;
    const QByteArray preview = EncodeJpeg(Gradient(32, 24), 80);
    TRichJpegParts parts;
    parts.plain = EncodeJpeg(Gradient(61, 45), 92);
    parts.second = preview;
    const QByteArray fixture = RichJpeg(parts);
    const QString original = dir.filePath(QStringLiteral("vorlage.jpg"));
    WriteAll(original, fixture);
    const QVariantMap kept = Kept(original);
    // The fixture holds what it should: the texts of both IPTC blocks, the comment, 300 dpi.
    ASSERT_EQ(kept.value(QStringLiteral("File:Comment")).toString(), kRichComment);
    ASSERT_EQ(kept.value(QStringLiteral("IPTC2:By-line")).toString(), kRichByLine); // the second block
    ASSERT_EQ(kept.value(QStringLiteral("IPTC:Caption-Abstract")).toString(), kRichCaption);
    ASSERT_EQ(kept.value(QStringLiteral("JFIF:XResolution")).toInt(), 300);
    ASSERT_FALSE(kept.value(QStringLiteral("XMP-photoshop:Instructions")).toString().isEmpty());
    ASSERT_EQ(ExifToolBinary(original, QStringLiteral("PreviewImage")), preview);

    for (const auto& c : kStores) {
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/bild.jpg");
        WriteAll(source, fixture);
        const QString written = c.store(source);
        const QByteArray out = ReadAll(written);
        ASSERT_FALSE(SameCompressedData(out, fixture)) << c.name << ": encoded anew";

        // Every segment in its order; all but Exif and MPF byte for byte.
        const QList<QByteArray> before = StoredSegments(fixture), after = StoredSegments(out);
        EXPECT_EQ(Kinds(after), Kinds(before)) << c.name;
        for (qsizetype i = 0; i < std::min(before.size(), after.size()); ++i)
            if (!ChangesOnStore(before[i]))
                EXPECT_EQ(after[i], before[i]) << c.name << ": segment " << i;
        // What followed the picture follows it still.
        EXPECT_EQ(BytesAfterPicture(out), preview + parts.after) << c.name;
        // As exiftool reads it: the same texts, density, profile, and the preview found
        // through the corrected MPF index.
        EXPECT_EQ(Kept(written), kept) << c.name;
        EXPECT_EQ(ExifToolBinary(written, QStringLiteral("PreviewImage")), preview) << c.name;
        const auto validate =
            ExifToolRead({written}, {QStringLiteral("validate"), QStringLiteral("Warning")});
        ASSERT_EQ(validate.size(), 1);
        EXPECT_FALSE(validate[0].value(QStringLiteral("Warning")).toString().contains(QStringLiteral("MPF")))
            << c.name << ": " << validate[0].value(QStringLiteral("Warning")).toString().toStdString();
        if (QFileInfo::exists(kStoreDiff)) {
            const TProcessResult diff = RunProgram(kStoreDiff, {original, written, kStoreChanges});
            EXPECT_EQ(diff.exitCode, 0) << c.name << "\n" << diff.out.toStdString();
        }
        // Other decoders read the whole stream without a complaint.
        for (const QString& program : {QStringLiteral("djpeg"), QStringLiteral("identify")}) {
            if (!HaveProgram(program))
                continue;
            const TProcessResult r = RunProgram(
                program, program == u"djpeg"
                             ? QStringList{QStringLiteral("-outfile"), QStringLiteral("/dev/null"), written}
                             : QStringList{QStringLiteral("-regard-warnings"), written});
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << program.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << c.name << ": " << r.err.toStdString();
        }
    }
}

// The notes say what could not stay as it was: here the preview still shows the old picture.
TEST(ReencodedJpeg, APreviewBehindThePictureIsNamedInTheNotes) {
    QTemporaryDir dir;
    TRichJpegParts parts;
    parts.plain = EncodeJpeg(Gradient(61, 45), 92);
    parts.second = EncodeJpeg(Gradient(32, 24), 80);
    const QString file = dir.filePath(QStringLiteral("mit.jpg"));
    WriteAll(file, RichJpeg(parts));
    const TEditStoreResult r = TEditedPictureStore(Quality90()).Store(file, Gradient(61, 45));
    EXPECT_TRUE(r.notes.join(u'|').contains(QStringLiteral("zeigt noch den Stand vor der Bearbeitung")))
        << r.notes.join(u'|').toStdString();
    // Without a preview nothing is said.
    parts.second.clear();
    WriteAll(file, RichJpeg(parts));
    EXPECT_TRUE(TEditedPictureStore(Quality90()).Store(file, Gradient(61, 45)).notes.isEmpty());
}

// A lossless turn changes the picture's length as well: the MPF index follows it.
TEST(ReencodedJpeg, ALosslessTurnCorrectsTheMpfIndexToo) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    QTemporaryDir dir;
    TRichJpegParts parts;
    parts.plain = EncodeJpeg(Gradient(64, 48), 92);
    parts.second = EncodeJpeg(Gradient(32, 24), 80);
    const QString file = dir.filePath(QStringLiteral("ganz.jpg"));
    WriteAll(file, RichJpeg(parts));
    const TEditStoreResult r = TEditedPictureStore(Quality90()).TurnFile(file, TOrientationOp::RotateLeft90);
    EXPECT_TRUE(r.lossless);
    EXPECT_EQ(ExifToolBinary(file, QStringLiteral("PreviewImage")), parts.second);
    EXPECT_EQ(BytesAfterPicture(ReadAll(file)), parts.second + parts.after);
    EXPECT_FALSE(r.notes.isEmpty()) << "the preview is not turned";
}

// Real files with what cameras, phones and programs put around their pictures: after a store
// of new pixels exiftool finds nothing changed but what the store means to change.
TEST(ReencodedJpeg, RealFilesKeepTheirSegmentsAndTrailers) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")) || !QFileInfo::exists(kStoreDiff))
        GTEST_SKIP() << "exiftool or store-diff missing";
    const char* files[] = {
        "jpeg_camera/blackberry_z10_phone_orient6_trailing.jpg", // 36,864 bytes after the picture
        "jpeg_camera/kodak_z1012-is_ifd0-rating0.jpg",           // FlashPix APP2s, APP3
        "jpeg_camera/motorola_moto-g_phone_zero-padding.jpg",    // APP6 segments, padding after
        "jpeg_camera_small/gopro_exiftool.jpg",                  // APP6 GoPro
        "jpeg_camera_small/flir_thermal_exiftool.jpg",           // APP1 FLIR
        "jpeg_camera_small/kodak_dc210_exiv2_comment.jpg",       // a comment
        "jpeg_iptc/iptc_two_app13_each_with_iptc.jpg",           // IPTC in two Photoshop blocks
        "jpeg_iptc/iptc_fotostation.jpg",                        // IPTC after the picture
        "jpeg_structure/jfif_density_unit_cm.jpg",               // density in dots per cm
        "jpeg_structure/many_segments_mpf_exiftool.jpg",         // JFXX, SPIFF, MPF, APP3..APP15
        "jpeg_xmp/xmp_extended_exiftool.jpg",                    // extended XMP
        "jpeg_gps/gps_empty_gpsinfo_mpf.jpg",                    // an MPF index of one picture
    };
    QTemporaryDir dir;
    for (const char* name : files) {
        const QString source = RealFile(QString::fromLatin1(name));
        const QString file = CopyInto(dir.path(), source);
        const QImage picture = Decoded(file);
        ASSERT_FALSE(picture.isNull()) << name;
        const TEditStoreResult r = TEditedPictureStore(Quality90()).Store(file, picture);
        ASSERT_EQ(r.kind, TEditStoreResult::es_Stored) << name;
        const TProcessResult diff = RunProgram(kStoreDiff, {source, file, kStoreChanges});
        EXPECT_EQ(diff.exitCode, 0) << name << "\n" << diff.out.toStdString();
    }
}

// A picture from a JPEG without profile or IPTC block gains none.
TEST(ReencodedJpeg, ASourceWithoutThemGainsNothing) {
    QTemporaryDir dir;
    const QByteArray plain = EncodeJpeg(Gradient(80, 60), 90);
    for (const auto& c : kStores) {
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/bild.jpg");
        WriteAll(source, plain);
        const QByteArray out = ReadAll(c.store(source));
        for (const QByteArray& segment : StoredSegments(out))
            EXPECT_TRUE(uchar(segment[1]) == 0xE0 || segment.mid(4).startsWith(kExifSignature))
                << c.name << ": " << segment.left(16).toPercentEncoding().toStdString();
        EXPECT_TRUE(BytesAfterPicture(out).isEmpty()) << c.name;
    }
}
