// Turning and storing PNG, GIF and BMP files keeps what they hold beside the pixels: every
// frame of an animation with its timing and disposal, transparency, and the text, Exif, XMP
// and colour-profile chunks and extensions; what cannot be kept is refused and the file stays.
#include "common/Errors.h"
#include "edit/EditSource.h"
#include "edit/EditedPictureStore.h"
#include "edit/Orientation.h"
#include "edit/ToneAdjustments.h"
#include "imaging/PictureDecoder.h"
#include "support/TestSupport.h"

#include <QImage>
#include <QImageReader>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// What identify says of every frame: size, delay, disposal, transparency, bit depth.
QStringList Frames(const QString& file) {
    const TProcessResult r =
        RunProgram(QStringLiteral("identify"),
                   {QStringLiteral("-format"), QStringLiteral("%w %h %T %D %A %z\\n"), file});
    return QString::fromUtf8(r.out).split(u'\n', Qt::SkipEmptyParts);
}

// The same frames turned a quarter: width and height exchanged, the rest as it was.
QStringList Turned(const QStringList& frames) {
    QStringList out;
    for (const QString& f : frames) {
        QStringList parts = f.split(u' ');
        std::swap(parts[0], parts[1]);
        out << parts.join(u' ');
    }
    return out;
}

// What exiftool reads, without what belongs to the file rather than its content.
QVariantMap Tags(const QString& file) {
    const auto r = ExifToolRead({file}, {QStringLiteral("a"), QStringLiteral("G1"), QStringLiteral("all"),
                                         QStringLiteral("-File:all"), QStringLiteral("-System:all"),
                                         QStringLiteral("-ExifTool:all"), QStringLiteral("-Composite:all")});
    QVariantMap m = r.isEmpty() ? QVariantMap() : r[0];
    m.remove(QStringLiteral("SourceFile"));
    return m;
}

bool SamePixels(const QImage& a, const QImage& b) {
    if (a.size() != b.size())
        return false;
    const QImage x = a.convertToFormat(QImage::Format_ARGB32), y = b.convertToFormat(QImage::Format_ARGB32);
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
            if (qAlpha(p) != qAlpha(q) || (qAlpha(p) > 0 && (p & 0xFFFFFF) != (q & 0xFFFFFF)))
                return false;
        }
    return true;
}

TEditedPictureStore Store() {
    return TEditedPictureStore([] { return std::optional<int>(90); });
}

} // namespace

TEST(PictureFileStore, TurnsKeepFramesTransparencyAndMetadata) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("identify")) || !HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "identify or exiftool missing";
    const struct {
        const char* file;
        const char* what;
        QStringList changes; // tags a turn changes on purpose (besides sizes)
    } cases[] = {
        {"gif/animated_42frames_loop.gif", "42 frames, endless loop", {}},
        {"gif/animated_31frames_comment.gif", "31 frames with a comment", {}},
        {"gif/animated_dispose_previous.gif", "frames restoring the previous one", {}},
        {"gif/animated_dispose_background.gif", "frames restoring the background", {}},
        {"gif/xmp_icc_comment_exiftool.gif", "XMP, colour profile and comment", {}},
        {"gif/transparent_xmp.gif", "transparency and XMP", {}},
        {"png/rgba_transparent_200x150.png",
         "alpha channel, sRGB, background, resolution",
         {QStringLiteral("PNG:ModifyDate")}},
        {"png/exif_chunk.png", "palette, eXIf and texts", {QStringLiteral("PNG:ModifyDate")}},
        // Qt writes a one-bit grey picture as one with a two-colour palette: the same pixels,
        // and the background the same colour, named by its entry.
        {"png/xmp_itxt_exiftool.png",
         "one bit grey, XMP in iTXt",
         {QStringLiteral("PNG:ColorType"), QStringLiteral("PNG:Palette"),
          QStringLiteral("PNG:BackgroundColor")}},
        {"png/palette_alpha_256.png", "palette with transparency", {}},
        {"png/pngsuite_rgba16.png", "16 bits per channel with alpha", {}},
        {"png/photoshop_rgba_xmp.png", "alpha and XMP", {}},
        {"bmp/bmpsuite_rgba32_alpha.bmp", "alpha channel", {}},
    };
    QTemporaryDir dir;
    for (const auto& c : cases) {
        const QString file = CopyInto(dir.path(), RealFile(QString::fromLatin1(c.file)));
        const QStringList frames = Frames(file);
        const QVariantMap before = Tags(file);
        const QImage first = QImageReader(file).read();
        ASSERT_FALSE(frames.isEmpty()) << c.file;
        const TEditStoreResult r = Store().TurnFile(file, TOrientationOp::RotateRight90);
        ASSERT_EQ(r.kind, TEditStoreResult::es_Stored) << c.file;
        EXPECT_TRUE(r.lossless) << c.file;
        EXPECT_EQ(r.path, file) << c.file;
        // Every frame, turned, with its delay, disposal, transparency and depth.
        EXPECT_EQ(Frames(file), Turned(frames)) << c.file << " (" << c.what << ")";
        // The first picture's pixels exactly turned.
        EXPECT_TRUE(
            SamePixels(QImageReader(file).read(), TurnKeepingFormat(first, TOrientationOp::RotateRight90)))
            << c.file;
        // Everything else other programs read is as it was.
        QVariantMap after = Tags(file);
        QVariantMap was = before;
        for (const QString& key : after.keys())
            if (key.endsWith(u"ImageWidth") || key.endsWith(u"ImageHeight") || c.changes.contains(key) ||
                key.contains(u"PixelsPerUnit"))
                after.remove(key), was.remove(key);
        QStringList differs;
        for (const QString& key : after.keys() + was.keys())
            if (after.value(key) != was.value(key) && !differs.contains(key))
                differs << QStringLiteral("%1: %2 -> %3")
                               .arg(key, was.value(key).toString().left(40),
                                    after.value(key).toString().left(40));
        EXPECT_TRUE(differs.isEmpty()) << c.file << ": " << differs.join(u'|').toStdString();
    }
}

// An animated PNG cannot be turned here: refused, and the file stays byte for byte.
TEST(PictureFileStore, AnAnimatedPngIsRefusedAndStaysAsItIs) {
    LUMO_REQUIRE_TESTDATA();
    QTemporaryDir dir;
    const QString file = CopyInto(dir.path(), RealFile(QStringLiteral("png/apng_animated.png")));
    const QByteArray before = ReadAll(file);
    try {
        Store().TurnFile(file, TOrientationOp::RotateLeft90);
        FAIL() << "no refusal";
    } catch (const ELumoError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("animiertes PNG"))) << e.Message().toStdString();
        EXPECT_TRUE(e.Message().contains(QDir::toNativeSeparators(file))) << e.Message().toStdString();
    }
    EXPECT_EQ(ReadAll(file), before);
    QImage picture = QImageReader(file).read();
    EXPECT_THROW(Store().Store(file, picture), ELumoError);
    EXPECT_EQ(ReadAll(file), before);
}

// Edited pixels (an adjustment on the display's picture, laid over white where the file is
// transparent) are stored with the file's transparency; an animated GIF, of which only the
// first picture was edited, is refused.
TEST(PictureFileStore, EditedPicturesKeepTheirTransparencyAndAnimationsAreRefused) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("identify")) || !HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "identify or exiftool missing";
    QTemporaryDir dir;
    for (const char* name : {"png/rgba_transparent_200x150.png", "gif/xmp_comment_transparent.gif",
                             "bmp/bmpsuite_rgba32_alpha.bmp"}) {
        const QString file = CopyInto(dir.path(), RealFile(QString::fromLatin1(name)));
        const QImage original = QImageReader(file).read();
        const QVariantMap before = Tags(file);
        // As the window edits it: decoded over white, turned, grey.
        TDisplayDecodeOptions options;
        QImage shown = ApplyOrientationOp(DecodePictureForDisplay(file, options), TOrientationOp::Rotate180);
        ConvertToMonochrome(shown, 0, 255);
        TEditSource source;
        source.PictureShown(file, options.background);
        source.EditBegins(TFileIdentity::Of(file));
        source.Turned(TOrientationOp::Rotate180);
        const TEditStoreResult r = Store().Store(file, shown, source.Origin());
        ASSERT_EQ(r.kind, TEditStoreResult::es_Stored) << name;
        const QImage stored = QImageReader(file).read();
        ASSERT_EQ(stored.size(), original.size()) << name;
        const QImage expected = ApplyOrientationOp(original, TOrientationOp::Rotate180);
        int alphaDiffers = 0;
        for (int y = 0; y < stored.height(); ++y)
            for (int x = 0; x < stored.width(); ++x)
                alphaDiffers += std::abs(qAlpha(stored.pixel(x, y)) - qAlpha(expected.pixel(x, y))) > 128;
        EXPECT_EQ(alphaDiffers, 0) << name << ": the transparent parts are where they were";
        // Texts and XMP stay; a GIF keeps its comment.
        const auto compared = [](const QString& key) {
            return (key.startsWith(u"XMP") || key.endsWith(u"Comment") || key.startsWith(u"PNG:")) &&
                   !key.endsWith(u"ModifyDate");
        };
        QVariantMap after = Tags(file), was = before;
        for (const QString& key : after.keys() + was.keys())
            if (!compared(key))
                after.remove(key), was.remove(key);
        EXPECT_EQ(after, was) << name;
    }
    const QString animated = CopyInto(dir.path(), RealFile(QStringLiteral("gif/animated_42frames_loop.gif")));
    const QByteArray before = ReadAll(animated);
    EXPECT_THROW(Store().Store(animated, QImageReader(animated).read()), ELumoError);
    EXPECT_EQ(ReadAll(animated), before);
}

// A file changed since its pixels were read is not written over: the store says so.
TEST(PictureFileStore, AFileChangedSinceItsPixelsWereReadIsNotWritten) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("bild.png"));
    QImage picture(20, 10, QImage::Format_RGB32);
    picture.fill(Qt::red);
    picture.save(file);
    const TFileIdentity read = TFileIdentity::Of(file);
    // Another program puts a new picture under the name (same size, same second).
    QImage other(20, 10, QImage::Format_RGB32);
    other.fill(Qt::blue);
    other.save(dir.filePath(QStringLiteral("neu.png")));
    ASSERT_TRUE(QFile::remove(file));
    ASSERT_TRUE(QFile::rename(dir.filePath(QStringLiteral("neu.png")), file));
    const QByteArray replaced = ReadAll(file);
    TPixelOrigin origin;
    origin.identity = read;
    EXPECT_EQ(Store().Store(file, picture, origin).kind, TEditStoreResult::es_Changed);
    EXPECT_EQ(Store().TurnFile(file, TOrientationOp::RotateLeft90, origin).kind,
              TEditStoreResult::es_Changed);
    EXPECT_EQ(ReadAll(file), replaced);
    // The copy beside it takes a free name.
    EXPECT_EQ(FreeNameBeside(file), dir.filePath(QStringLiteral("bild_00.png")));
}
