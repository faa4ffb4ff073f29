/*
 * Checks the picture-side crop helpers and the storing of results. The helpers size a date stamp,
 * map a selection from preview to picture, fit a selection into a target with black bars, find
 * free file names, and read and apply percentages. StoreCrop and StoreReduced write a result by
 * the target's extension, ask the quality callback (once for a JPEG), carry over source metadata
 * and report a TEditStoreResult. DefaultCrop chains format parsing, TCropTarget and TCropper in
 * the order the format tests use. Tests that need exiftool or sample pictures skip when these are
 * missing.
 */
#include "edit/CropStore.h"

#include "edit/CropFormat.h"
#include "edit/CropPicture.h"
#include "edit/Cropper.h"
#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

const char* kCamera = "jpeg_camera/olympus_c720uz.jpg"; // 1984 x 1488, Orientation 1

// Returns the tag map of the one file, or an empty map when exiftool gave nothing back. A lookup
// on it then yields an invalid QVariant instead of indexing an empty list.
QVariantMap Read(const QString& file, const QStringList& tags) {
    const auto r = ExifToolRead({file}, tags);
    return r.isEmpty() ? QVariantMap() : r[0];
}

// QImageReader::size reads the dimensions from the header without decoding the pixels; the size is
// invalid when the file cannot be read.
QSize FileSize(const QString& file) {
    return QImageReader(file).size();
}

// Builds the quality callback that the store functions call. It returns q each time, with
// std::nullopt standing for a cancelled question, and counts the calls in *asked when a counter is
// given.
TEditedPictureStore::TQualityQuestion Answer(std::optional<int> q, int* asked = nullptr) {
    return [q, asked] {
        if (asked)
            ++*asked;
        return q;
    };
}

// The bounding box of the pixels in which two pictures of one size differ.
QRect Differences(const QImage& a, const QImage& b) {
    // The box starts null and grows by union with each differing pixel, so identical pictures give
    // an empty rectangle. Only a's bounds are walked, so b must be at least as large.
    QRect box;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.pixel(x, y) != b.pixel(x, y))
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

TEST(CropPicture, DateStampBase) {
    const struct {
        int bitmapHeight, targetHeight, base;
    } cases[] = {
        {1772, 1270, 356}, // 12,7 cm: 140 pixels per cm, 356 per inch
        {1373, 900, 389},  {1000, 899, 125}, {1000, 7500, 33}, {1000, 7501, 125}, {1000, 0, 125},
    };
    // Target heights from 900 to 7500 are used. Outside that range (899, 7501 or 0) the base is
    // the fixed 125. At 7500, a 1000-pixel bitmap gives 33.
    for (const auto& c : cases)
        EXPECT_EQ(DateStampBase(c.bitmapHeight, c.targetHeight), c.base)
            << c.bitmapHeight << "/" << c.targetHeight;
}

TEST(CropPicture, DateStampChangesOnlyTheBottomRightCorner) {
    QImage picture(1200, 900, QImage::Format_RGB888);
    picture.fill(QColor(20, 90, 160));
    QImage stamped = picture;
    StampDate(stamped, QStringLiteral("25.04.2004 17:10:14"), 900);
    // The changed area must lie right of the first third and below three quarters of the height,
    // that is, in the bottom-right corner.
    const QRect changed = Differences(picture, stamped);
    ASSERT_FALSE(changed.isEmpty());
    EXPECT_GT(changed.left(), picture.width() / 3);
    EXPECT_GT(changed.top(), picture.height() * 3 / 4);
    EXPECT_LT(changed.right(), picture.width());
    // yellow text, dark grey outline
    bool yellow = false, grey = false;
    for (int y = changed.top(); y <= changed.bottom(); ++y)
        for (int x = changed.left(); x <= changed.right(); ++x) {
            const QColor c = stamped.pixelColor(x, y);
            yellow |= c == QColor(255, 255, 0);
            grey |= c == QColor(64, 64, 64);
        }
    EXPECT_TRUE(yellow);
    EXPECT_TRUE(grey);
    // the text is DateStampBase / 6 high: 900 px for 9 cm is 254 px per inch, a 42-pixel font
    EXPECT_GT(changed.height(), 30);
    EXPECT_LT(changed.height(), 60);
}

TEST(CropPicture, InnerRectAndFitting) {
    // Preview rectangles are given as left, top, right, bottom in a 400 x 300 preview and scale by
    // 10 to the picture as x, y, width, height. So {0, 11, 400, 288} becomes y 110 and height (288
    // - 11) * 10 = 2770.
    EXPECT_EQ(InnerRectInPicture({0, 11, 400, 288}, {400, 300}, {4000, 3000}), QRect(0, 110, 4000, 2770));
    EXPECT_EQ(InnerRectInPicture({96, 0, 304, 300}, {400, 300}, {4000, 3000}), QRect(960, 0, 2080, 3000));
    const struct {
        QSize selection, target;
        QRect destination;
    } cases[] = {
        {{768, 768}, {1024, 768}, {128, 0, 768, 768}},
        {{300, 300}, {1024, 768}, {128, 0, 768, 768}},
        {{2000, 500}, {1024, 768}, {0, 256, 1024, 256}},
        {{1024, 768}, {1024, 768}, {0, 0, 1024, 768}},
    };
    // FitDestination scales the selection up or down to fit the target while keeping its ratio,
    // then centres it. Both 768 x 768 and 300 x 300 become 768 x 768 at x (1024 - 768) / 2 = 128;
    // 2000 x 500 becomes 1024 x 256 at y 256.
    for (const auto& c : cases)
        EXPECT_EQ(FitDestination(c.selection, c.target), c.destination)
            << c.selection.width() << "x" << c.selection.height();
    // a square selection fitted into 1024 x 768: black bars left and right
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The 300 x 300 selection lands at x 128 to 895. So x 100 and x 920 fall on the bars, and
    // (130, 2) falls on the picture.
    const QImage fitted = CropResult(picture, QRect(50, 0, 300, 300), {1024, 768});
    ASSERT_EQ(fitted.size(), QSize(1024, 768));
    EXPECT_EQ(fitted.pixelColor(100, 384), QColor(Qt::black));
    EXPECT_EQ(fitted.pixelColor(920, 384), QColor(Qt::black));
    EXPECT_EQ(fitted.pixelColor(512, 384), QColor(Qt::white));
    EXPECT_EQ(fitted.pixelColor(130, 2), QColor(Qt::white));
    // without fitting the part comes 1:1
    EXPECT_EQ(CropResult(picture, QRect(50, 10, 123, 45)).size(), QSize(123, 45));
}

TEST(CropPicture, NamesMadeFree) {
    QTemporaryDir dir;
    const QString name = dir.filePath(QStringLiteral("20040425_171014.jpg"));
    // A free name comes back unchanged; a taken one gets "_00", then "_01" and so on. A reduced
    // copy appends the two digits without an underscore.
    EXPECT_EQ(UniqueCropName(name), name);
    WriteAll(name, "x");
    EXPECT_EQ(UniqueCropName(name), dir.filePath(QStringLiteral("20040425_171014_00.jpg")));
    WriteAll(dir.filePath(QStringLiteral("20040425_171014_00.jpg")), "x");
    EXPECT_EQ(UniqueCropName(name), dir.filePath(QStringLiteral("20040425_171014_01.jpg")));
    EXPECT_EQ(UniqueReducedName(name), dir.filePath(QStringLiteral("20040425_17101400.jpg")));
}

TEST(CropPicture, Percentages) {
    const struct {
        const char* text;
        int value;
    } cases[] = {{"60 %", 60}, {"300", 300}, {"7%", 7}, {" 50 %", 0},
                 {"%", 0},     {"", 0},      {"0", 0},  {"301 %", 301}};
    // Only digits at the very start count, so a leading space or a lone "%" gives 0, and values
    // above 300 are read as they stand.
    for (const auto& c : cases)
        EXPECT_EQ(LeadingPercentage(QString::fromUtf8(c.text)), c.value) << c.text;
    QImage picture(4000, 3000, QImage::Format_RGB32);
    picture.fill(Qt::gray);
    EXPECT_EQ(ScaledToPercent(picture, 60).size(), QSize(2400, 1800));
    EXPECT_EQ(ScaledToPercent(picture, 1).size(), QSize(40, 30));
    // Sizes are rounded: 333 at 50 % is 166.5 and becomes 167.
    EXPECT_EQ(ScaledToPercent(QImage(333, 100, QImage::Format_RGB32), 50).size(), QSize(167, 50));
}

// Crops a copy of the camera picture as the page does by default for `entry`; the result and
// the target in force.
struct TDefaultCrop {
    QImage result;
    TCropTarget target;
    TCropTarget::TControls controls;
};

// A TCropper in a 400 x 300 preview places its default frame with the target's Relation; the frame
// is then mapped back to the picture and cut out 1:1. For "9x13 cm" on the 1984 x 1488 camera
// picture, the landscape height is 1984 * 900 / 1300 = 1373.
TDefaultCrop DefaultCrop(const QImage& picture, const QString& entry) {
    TDefaultCrop d;
    d.controls.entryText = entry;
    const TFormatEntry e = ParseFormatEntry(entry, {});
    d.target.FormatProp = e.prop;
    d.controls.fitEnabled = e.fitEnabled;
    d.target.ApplyTargetFormat(d.controls, picture.size());
    d.target.FFormatKind = OrientationFor(oc_Automatic, picture.size());
    d.target.RecalcTargetSize(d.controls, picture.size());
    TCropper frame;
    frame.setBoundsRect({0, 0, 400, 300});
    frame.setWidthHeightRelation(d.target.Relation);
    frame.setDefaultInnerRect();
    d.result = CropResult(picture, InnerRectInPicture(frame.innerRect(), {400, 300}, picture.size()));
    return d;
}

TEST(CropStore, ACropCarriesTheSourceMetadata) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString source = RealFile(QString::fromLatin1(kCamera));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QImage picture = DecodeJpegFile(file).image;
    ASSERT_EQ(picture.size(), QSize(1984, 1488));
    const TDefaultCrop crop = DefaultCrop(picture, QStringLiteral("9x13 cm"));
    EXPECT_EQ(crop.result.size(), QSize(1984, 1373));

    const QString target = UniqueCropName(dir.filePath(QStringLiteral("20040425_171014.jpg")));
    int asked = 0;
    // The JPEG asks the quality question once, answered 90. With cp_AsStored and no exact size,
    // the crop is stored at its own size.
    const TEditStoreResult r = StoreCrop(crop.result, target, file, cp_AsStored, {}, Answer(90, &asked));
    ASSERT_EQ(r.kind, TEditStoreResult::es_Stored);
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(FileSize(target), QSize(1984, 1373));
    const QStringList tags = {QStringLiteral("n"),
                              QStringLiteral("Make"),
                              QStringLiteral("Model"),
                              QStringLiteral("DateTimeOriginal"),
                              QStringLiteral("ExposureTime"),
                              QStringLiteral("Orientation"),
                              QStringLiteral("Software"),
                              QStringLiteral("ThumbnailLength")};
    const QVariantMap before = Read(file, tags), after = Read(target, tags);
    for (const char* kept : {"Make", "Model", "DateTimeOriginal", "ExposureTime"})
        EXPECT_EQ(after.value(QString::fromLatin1(kept)), before.value(QString::fromLatin1(kept))) << kept;
    // The source carries Orientation 1, so the crop keeps 1; Software gains the expected string,
    // and a thumbnail is embedded.
    EXPECT_EQ(after.value(QStringLiteral("Orientation")).toInt(), 1);
    EXPECT_TRUE(after.value(QStringLiteral("Software")).toString().contains(QStringLiteral("Vandor Lumo")));
    EXPECT_GT(after.value(QStringLiteral("ThumbnailLength")).toInt(), 0);
    // the source stays as it was
    EXPECT_EQ(ReadAll(file), ReadAll(source));
    // the crop is the middle band of the picture
    const QImage stored = DecodeJpegFile(target).image;
    // The centred band starts about 55 rows down in the source, so the crop pixel is compared with
    // the source pixel 55 rows lower, within a tolerance for JPEG recompression.
    const QColor a = stored.pixelColor(1000, 700), b = picture.pixelColor(1000, 700 + 55);
    EXPECT_NEAR(a.red(), b.red(), 24);
    EXPECT_NEAR(a.green(), b.green(), 24);

    // a second crop by the same date gets the next free name
    EXPECT_EQ(UniqueCropName(dir.filePath(QStringLiteral("20040425_171014.jpg"))),
              dir.filePath(QStringLiteral("20040425_171014_00.jpg")));
}

// A crop of the stored pixels of a sideways camera picture keeps its orientation tag, so
// every viewer turns the crop as it turns the source; a crop of a picture turned upright in
// memory is upright itself.
TEST(CropStore, TheOrientationTagFollowsWhereThePixelsCameFrom) {
    const QString source = RealFile(QStringLiteral("jpeg_orientation/orientation_landscape_6.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QImage stored = DecodeJpegFile(file).image;
    ASSERT_EQ(stored.size(), QSize(450, 600));
    // The source stores 450 x 600 pixels tagged 6, and the cut-out is 450 x 500. cp_AsStored
    // writes tag 6 and cp_Upright writes 1. An exact size of 300 x 400 replaces the stored size
    // without changing the tag.
    const struct {
        TCropPixels pixels;
        QSize exact;
        int orientation;
    } cases[] = {
        {cp_AsStored, {}, 6},
        {cp_AsStored, QSize(300, 400), 6},
        {cp_Upright, {}, 1},
        {cp_Upright, QSize(300, 400), 1},
    };
    int n = 0;
    for (const auto& c : cases) {
        const QString target = dir.filePath(QStringLiteral("crop%1.jpg").arg(n++));
        ASSERT_EQ(StoreCrop(stored.copy(0, 0, 450, 500), target, file, c.pixels, c.exact, Answer(90)).kind,
                  TEditStoreResult::es_Stored);
        EXPECT_EQ(Read(target, {QStringLiteral("n"), QStringLiteral("Orientation")})
                      .value(QStringLiteral("Orientation"))
                      .toInt(),
                  c.orientation)
            << target.toStdString();
        EXPECT_EQ(FileSize(target), c.exact.isValid() ? c.exact : QSize(450, 500));
    }
    // StoreReduced with cp_AsStored keeps tag 6 as well.
    const QString reduced = dir.filePath(QStringLiteral("reduced.jpg"));
    ASSERT_EQ(StoreReduced(ScaledToPercent(stored, 50), reduced, file, cp_AsStored, Answer(90)).kind,
              TEditStoreResult::es_Stored);
    EXPECT_EQ(Read(reduced, {QStringLiteral("n"), QStringLiteral("Orientation")})
                  .value(QStringLiteral("Orientation"))
                  .toInt(),
              6);
}

TEST(CropStore, PixelExactStoresTheExactSize) {
    const QString source = RealFile(QString::fromLatin1(kCamera));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QImage picture = DecodeJpegFile(file).image;
    const TDefaultCrop crop = DefaultCrop(picture, QStringLiteral("1920x1080 Pixel"));
    // The pixel entry makes PixelSized true, so its TargetFmt serves as the exact size for
    // storing.
    ASSERT_TRUE(crop.target.PixelSized(crop.controls));
    const QSize exact(crop.target.TargetFmt.x(), crop.target.TargetFmt.y());
    EXPECT_EQ(exact, QSize(1920, 1080));
    // a selection of another aspect is stretched
    const QImage square = picture.copy(0, 0, 800, 800);
    // Both the default crop and an 800 x 800 square come out at 1920 x 1080, the square being
    // stretched; both writes use the same target name.
    for (const QImage& part : {crop.result, square}) {
        const QString target = dir.filePath(QStringLiteral("exact.jpg"));
        const TEditStoreResult r = StoreCrop(part, target, file, cp_AsStored, exact, Answer(85));
        ASSERT_EQ(r.kind, TEditStoreResult::es_Stored);
        EXPECT_EQ(FileSize(target), QSize(1920, 1080));
    }
    // other types by the writers by type
    const TEditStoreResult png =
        StoreCrop(square, dir.filePath(QStringLiteral("exact.PNG")), file, cp_AsStored, exact, Answer(85));
    ASSERT_EQ(png.kind, TEditStoreResult::es_Stored);
    EXPECT_EQ(FileSize(png.path), QSize(1920, 1080));
    const TEditStoreResult tif =
        StoreCrop(square, dir.filePath(QStringLiteral("exact.tif")), file, cp_AsStored, exact, Answer(85));
    EXPECT_EQ(tif.kind, TEditStoreResult::es_Unsupported);
    EXPECT_EQ(tif.message, QStringLiteral("Das Speichern im Format .tif wird derzeit nicht unterstützt."));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("exact.tif"))));
}

TEST(CropStore, TypesWithoutPixelExactness) {
    QTemporaryDir dir;
    QImage result(120, 80, QImage::Format_RGB888);
    result.fill(QColor(200, 30, 30));
    // The source path names no existing file, yet storing as BMP and GIF still succeeds.
    const QString source = dir.filePath(QStringLiteral("source.bmp"));
    // a PNG is only written pixel-exact
    const TEditStoreResult png =
        StoreCrop(result, dir.filePath(QStringLiteral("crop.png")), source, cp_AsStored, {}, Answer(90));
    // Without an exact size, a PNG is refused with a shorter message than the .tif case.
    EXPECT_EQ(png.kind, TEditStoreResult::es_Unsupported);
    EXPECT_EQ(png.message, QStringLiteral("Format .png wird derzeit nicht unterstützt."));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("crop.png"))));
    // a BMP gets 24 bits per pixel
    const QString bmp = dir.filePath(QStringLiteral("crop.bmp"));
    ASSERT_EQ(StoreCrop(result, bmp, source, cp_AsStored, {}, Answer(90)).kind, TEditStoreResult::es_Stored);
    const QByteArray data = ReadAll(bmp);
    ASSERT_GT(data.size(), 30);
    // Offset 28 of a BMP is the bits-per-pixel field of its info header: the 14-byte file header
    // plus 14 bytes into the info header.
    EXPECT_EQ(uchar(data[28]), 24);
    EXPECT_EQ(FileSize(bmp), QSize(120, 80));
    EXPECT_EQ(QImage(bmp).pixelColor(5, 5), QColor(200, 30, 30));
    // a GIF
    const QString gif = dir.filePath(QStringLiteral("crop.gif"));
    ASSERT_EQ(StoreCrop(result, gif, source, cp_AsStored, {}, Answer(90)).kind, TEditStoreResult::es_Stored);
    EXPECT_EQ(FileSize(gif), QSize(120, 80));
    // a cancelled quality question writes nothing
    const QString jpg = dir.filePath(QStringLiteral("crop.jpg"));
    EXPECT_EQ(StoreCrop(result, jpg, source, cp_AsStored, {}, Answer(std::nullopt)).kind,
              TEditStoreResult::es_Cancelled);
    EXPECT_FALSE(QFile::exists(jpg));
}

TEST(CropStore, LoweredResolution) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString source = RealFile(QString::fromLatin1(kCamera));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), source);
    const QImage picture = DecodeJpegFile(file).image;
    const QString target = UniqueReducedName(file);
    // The reduced name appends "00" to the base name of the source.
    EXPECT_EQ(QFileInfo(target).fileName(), QStringLiteral("olympus_c720uz00.jpg"));
    ASSERT_EQ(StoreReduced(ScaledToPercent(picture, 60), target, file, cp_AsStored, Answer(90)).kind,
              TEditStoreResult::es_Stored);
    // 60 % of 1984 x 1488 is 1190.4 x 892.8, rounded to 1190 x 893.
    EXPECT_EQ(FileSize(target), QSize(1190, 893));
    const QVariantMap after = Read(target, {QStringLiteral("Make"), QStringLiteral("Software")});
    EXPECT_EQ(after.value(QStringLiteral("Make")).toString(), QStringLiteral("OLYMPUS OPTICAL CO.,LTD"));
    EXPECT_TRUE(after.value(QStringLiteral("Software")).toString().contains(QStringLiteral("Vandor Lumo")));
}

TEST(CropPicture, PreviewSize) {
    const struct {
        QSize box, picture;
        bool beside;
        QSize preview;
    } cases[] = {
        {{800, 400}, {4000, 3000}, true, {390, 293}},
        {{800, 400}, {4000, 3000}, false, {533, 400}},
        {{800, 400}, {3000, 4000}, true, {300, 400}},
        {{800, 700}, {3000, 4000}, false, {525, 700}},
        {{800, 400}, {0, 0}, true, {}},
    };
    // With beside set, the preview gets less than half the box width: 4000 x 3000 becomes 390 x
    // 293. Without it, the preview uses the full box and is limited by the height, giving 533 x
    // 400. An empty picture gives an invalid size.
    for (const auto& c : cases)
        EXPECT_EQ(CropPreviewSize(c.box, c.picture, c.beside), c.preview)
            << c.box.width() << "x" << c.box.height() << " " << c.picture.width() << "x"
            << c.picture.height();
}
