/*
 * Checks that TEditedPictureStore writes an edited picture back to its own file. A JPEG is turned
 * without re-encoding where possible, keeping its metadata, resetting the orientation tag and
 * rebuilding the thumbnail. Only when it must re-encode does it ask the quality question, and
 * cancelling that question leaves the file untouched. Other formats are written by their type, and
 * unsupported ones are left alone. Each test copies a sample into a QTemporaryDir and works on the
 * copy, skipping when sample data or exiftool is absent. Pixel results are compared by
 * MeanDifference against Upright applied to the pixels decoded before the edit.
 */
#include "edit/EditedPictureStore.h"

#include "common/Errors.h"
#include "edit/CameraTurns.h"
#include "imaging/GifWriter.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "imaging/Upright.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Average absolute difference per colour channel on the 0..255 scale. Two 2x1 pictures that differ
// by 3 in red at one pixel give 3 / (3 * 2) = 0.5. Differing sizes give 1e9, so every EXPECT_LT
// threshold used here fails.
double MeanDifference(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return 1e9;
    // A pixel adds at most 765, and a 3008 x 2000 picture could reach about 4.6e9, which is past
    // the int range.
    qint64 sum = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const QRgb p = a.pixel(x, y), q = b.pixel(x, y);
            sum +=
                std::abs(qRed(p) - qRed(q)) + std::abs(qGreen(p) - qGreen(q)) + std::abs(qBlue(p) - qBlue(q));
        }
    return double(sum) / (3.0 * a.width() * a.height());
}

// A store whose quality question answers `quality` (nothing: cancelled) and counts the questions.
struct TCountingStore {
    // Incremented on every call of the quality callback, so a test can tell whether the store had
    // to encode.
    int asked = 0;
    // What the callback returns: 90 by default, and after reset() an empty optional, which the
    // store treats as cancelling.
    std::optional<int> answer = 90;
    // The lambda captures this, so the struct is used only where it was built; a copy would still
    // count into and read from the original's fields.
    TEditedPictureStore store{[this] {
        ++asked;
        return answer;
    }};
};

// The tags compared before and after a turn: everything but what a turn must change.
const QStringList kKeptTags = {
    QStringLiteral("EXIF:Make"),
    QStringLiteral("EXIF:Model"),
    QStringLiteral("EXIF:DateTimeOriginal"),
    QStringLiteral("EXIF:ExposureTime"),
    QStringLiteral("EXIF:FNumber"),
    QStringLiteral("EXIF:ISO"),
    QStringLiteral("EXIF:FocalLength"),
    QStringLiteral("EXIF:XPAuthor"),
    QStringLiteral("IPTC:Keywords"),
    QStringLiteral("IPTC:By-line"),
    QStringLiteral("XMP:Creator"),
    QStringLiteral("MakerNotes:ShutterCount"),
    QStringLiteral("MakerNotes:Quality"),
    QStringLiteral("EXIF:GPSLatitude"),
};

// ExifToolRead gets one file and yields at most one record. An empty result becomes an empty map,
// so later value() calls give invalid QVariants instead of indexing an empty list.
QVariantMap Read(const QString& file, const QStringList& tags) {
    const auto r = ExifToolRead({file}, tags);
    return r.isEmpty() ? QVariantMap() : r[0];
}

} // namespace

// The sample carries orientation 6 together with EXIF, XMP, IPTC and maker-note tags, so a right
// quarter turn should give upright pixels and orientation 1 while every other kept tag stays the
// same.
TEST(EditedPictureStore, LosslessTurnKeepsTheMetadataAndResetsTheOrientation) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString source = RealFile(QStringLiteral("jpeg_camera/nikon_d40_orient6_xpauthor_xmp_iptc.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    // Besides the kept tags, this asks for the values a turn must change: orientation, both size
    // pairs, Software and the thumbnail length.
    QStringList tags = kKeptTags;
    // "n" becomes exiftool's -n: numbers as numbers.
    tags << QStringLiteral("n") << QStringLiteral("Orientation") << QStringLiteral("ImageWidth")
         << QStringLiteral("ImageHeight") << QStringLiteral("ExifImageWidth")
         << QStringLiteral("ExifImageHeight") << QStringLiteral("Software")
         << QStringLiteral("ThumbnailLength");
    const QVariantMap before = Read(file, tags);
    const QImage pixels = DecodeJpegFile(file).image;

    TCountingStore s;
    // TurnFile works on the file in place; a lossless turn needs no encoding, so the callback must
    // not be called.
    const TEditStoreResult r = s.store.TurnFile(file, TOrientationOp::RotateRight90);
    EXPECT_EQ(r.kind, TEditStoreResult::es_Stored);
    EXPECT_TRUE(r.lossless);
    EXPECT_EQ(s.asked, 0); // no quality question without encoding
    const QVariantMap after = Read(file, tags);
    for (const QString& tag : kKeptTags) {
        // Results are keyed by the bare tag name, so "EXIF:Make" is looked up as "Make", the part
        // after the first colon.
        const QString key = tag.section(u':', 1);
        EXPECT_EQ(after.value(key), before.value(key)) << key.toStdString();
    }
    EXPECT_EQ(after.value(QStringLiteral("Orientation")).toInt(), 1);
    // A quarter turn swaps the frame's width and height.
    EXPECT_EQ(after.value(QStringLiteral("ImageWidth")).toInt(),
              before.value(QStringLiteral("ImageHeight")).toInt());
    EXPECT_EQ(after.value(QStringLiteral("ImageHeight")).toInt(),
              before.value(QStringLiteral("ImageWidth")).toInt());
    // The EXIF size tags must give the turned frame, 2000 wide and 3008 high, the same size the
    // lossless turn test reads from the frame itself.
    EXPECT_EQ(after.value(QStringLiteral("ExifImageWidth")).toInt(), 2000);
    EXPECT_EQ(after.value(QStringLiteral("ExifImageHeight")).toInt(), 3008);
    EXPECT_TRUE(after.value(QStringLiteral("Software")).toString().contains(QStringLiteral("Vandor Lumo")));
    EXPECT_GT(after.value(QStringLiteral("ThumbnailLength")).toInt(), 0);
    const QImage thumb = GetEmbeddedThumbnail(file);
    ASSERT_FALSE(thumb.isNull());
    EXPECT_LT(thumb.width(), thumb.height()); // the new thumbnail is turned too
    // After the right turn with orientation reset to 1, the decoded pixels must look like the
    // original shown according to tag 6.
    EXPECT_LT(MeanDifference(DecodeJpegFile(file).image, Upright(pixels, 6)), 1.0);
}

// Four left quarter turns make a full circle, so the compressed picture data must match the source
// again, with the orientation tag at 1.
TEST(EditedPictureStore, FourLosslessTurnsGiveTheFileBackItsPictureData) {
    const QString source = RealFile(QStringLiteral("jpeg_camera/olympus_c720uz.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QByteArray original = ReadAll(source);
    TCountingStore s;
    for (int i = 0; i < 4; ++i)
        EXPECT_TRUE(s.store.TurnFile(file, TOrientationOp::RotateLeft90).lossless);
    EXPECT_TRUE(SameCompressedData(original, ReadAll(file)));
    EXPECT_EQ(ReadOrientation(file), 1);
}

// This sample's size does not allow a lossless turn (see LosslessJpegTurn tests), so the store
// must ask once, re-encode and report lossless as false.
TEST(EditedPictureStore, ImperfectSizeIsEncodedAnewAfterTheQuestion) {
    const QString source = RealFile(QStringLiteral("jpeg_orientation/orientation_landscape_6.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QImage pixels = DecodeJpegFile(file).image;
    TCountingStore s;
    const TEditStoreResult r = s.store.TurnFile(file, TOrientationOp::RotateRight90);
    EXPECT_EQ(r.kind, TEditStoreResult::es_Stored);
    EXPECT_FALSE(r.lossless);
    EXPECT_EQ(s.asked, 1);
    EXPECT_EQ(ReadOrientation(file), 1);
    const QImage stored = DecodeJpegFile(file).image;
    // The turned frame is 600 x 450, and the threshold of 3.0 leaves room for the loss from
    // encoding again.
    EXPECT_EQ(stored.size(), QSize(600, 450));
    EXPECT_LT(MeanDifference(stored, Upright(pixels, 6)), 3.0);
    // The embedded thumbnail is made again within 160 x 160.
    const QImage thumb = GetEmbeddedThumbnail(file);
    EXPECT_EQ(thumb.width(), 160);
}

TEST(EditedPictureStore, CancelledQuestionWritesNothing) {
    const QString source = RealFile(QStringLiteral("jpeg_orientation/orientation_landscape_6.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    TCountingStore s;
    // An empty answer stands for cancelling the question.
    s.answer.reset();
    EXPECT_EQ(s.store.TurnFile(file, TOrientationOp::RotateRight90).kind, TEditStoreResult::es_Cancelled);
    EXPECT_EQ(s.asked, 1);
    // Cancelling after the question must leave the file byte for byte as it was, with no temporary
    // file beside it.
    EXPECT_EQ(ReadAll(file), ReadAll(source));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1); // no temporary file left
}

// Store gets a path and an already edited QImage, and picks the writer from the file's suffix.
TEST(EditedPictureStore, OtherTypesAreWrittenByType) {
    QTemporaryDir dir;
    // A half-transparent colour, so it can be seen whether alpha survives.
    QImage picture(31, 17, QImage::Format_ARGB32);
    picture.fill(QColor(200, 30, 60, 128));
    TCountingStore s;

    // A PNG keeps its alpha channel.
    const QString png = dir.filePath(QStringLiteral("a.png"));
    picture.save(png);
    TEditStoreResult r = s.store.Store(png, ApplyOrientationOp(picture, TOrientationOp::RotateLeft90));
    EXPECT_EQ(r.kind, TEditStoreResult::es_Stored);
    QImageReader reader(png);
    // The left quarter turn swaps 31 x 17 into 17 x 31.
    EXPECT_EQ(reader.size(), QSize(17, 31));
    EXPECT_EQ(qAlpha(reader.read().pixel(3, 3)), 128);

    // "BILD.BMP" keeps its name, and "BILD.bmp" beside it (another picture: names differing
    // only in letter case are different files) stays as it is.
    const QString bmp = dir.filePath(QStringLiteral("BILD.BMP"));
    const QString other = dir.filePath(QStringLiteral("BILD.bmp"));
    picture.save(bmp, "BMP");
    WriteAll(other, QByteArray("ein anderes Bild"));
    r = s.store.Store(bmp, picture);
    // The result path keeps the suffix's letter case as given.
    EXPECT_EQ(r.path, bmp);
    EXPECT_EQ(QImage(bmp).size(), QSize(31, 17));
    EXPECT_EQ(ReadAll(other), QByteArray("ein anderes Bild"));

    // A GIF keeps its bits per pixel (a picture of many colours fills the table).
    QImage colourful(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            colourful.setPixel(x, y, qRgb(x * 4, y * 4, (x + y) * 2));
    const QString gif = dir.filePath(QStringLiteral("c.gif"));
    WriteAll(gif, EncodeGif(colourful, 4));
    ASSERT_EQ(GifBitsPerPixel(gif), 4);
    // After a vertical flip the rewritten GIF must still use 4 bits per pixel.
    s.store.Store(gif, ApplyOrientationOp(colourful, TOrientationOp::FlipVert));
    EXPECT_EQ(GifBitsPerPixel(gif), 4);

    // An icon cannot be written: the message, and the file stays.
    const QString ico = dir.filePath(QStringLiteral("d.Ico"));
    WriteAll(ico, QByteArray("icon"));
    r = s.store.Store(ico, picture);
    EXPECT_EQ(r.kind, TEditStoreResult::es_Unsupported);
    EXPECT_EQ(r.message, QString::fromUtf8("Das Speichern im Format .Ico wird derzeit nicht unterstützt."));
    EXPECT_EQ(ReadAll(ico), QByteArray("icon"));
    // None of the non-JPEG stores asked the quality question.
    EXPECT_EQ(s.asked, 0);
}

// CountCameraTurns counts only tags that need a turn. Of 3, 6, 8, 1 and 2 that is three, because 1
// is upright and 2 is a mirror, which TurnForOrientationTag gives no turn for.
TEST(EditedPictureStore, CameraTurnsTurnExactlyTheTaggedPicturesOnce) {
    const QStringList names = {
        QStringLiteral("hopper_orientation_3.jpg"), QStringLiteral("hopper_orientation_6.jpg"),
        QStringLiteral("hopper_orientation_8.jpg"), QStringLiteral("orientation_landscape_1.jpg"),
        QStringLiteral("orientation_landscape_2.jpg")};
    QTemporaryDir dir;
    QStringList files;
    for (const QString& name : names) {
        const QString source = RealFile(QStringLiteral("jpeg_orientation/") + name);
        if (source.isEmpty())
            GTEST_SKIP() << "no test data";
        files << CopyInto(dir.path(), source);
    }
    const std::vector<int> tags = ReadOrientationTags(files);
    EXPECT_EQ(tags, (std::vector<int>{3, 6, 8, 1, 2}));
    EXPECT_EQ(CountCameraTurns(tags), 3);
    TCountingStore s;
    for (int i = 0; i < files.size(); ++i) {
        const QByteArray before = ReadAll(files[i]);
        const QImage pixels = DecodeJpegFile(files[i]).image;
        // An empty optional means no turn. Such a file must stay byte for byte unchanged, while
        // each turned one must match its pixels made upright for its old tag.
        if (const auto turn = TurnForOrientationTag(tags[std::size_t(i)])) {
            s.store.TurnFile(files[i], *turn);
            EXPECT_LT(MeanDifference(DecodeJpegFile(files[i]).image, Upright(pixels, tags[std::size_t(i)])),
                      1.0)
                << names[i].toStdString();
        } else {
            EXPECT_EQ(ReadAll(files[i]), before);
        }
    }
    // The three turned files now carry tag 1, the mirrored one keeps 2, so nothing is left to
    // turn.
    EXPECT_EQ(ReadOrientationTags(files), (std::vector<int>{1, 1, 1, 1, 2}));
    EXPECT_EQ(CountCameraTurns(ReadOrientationTags(files)), 0);
}
