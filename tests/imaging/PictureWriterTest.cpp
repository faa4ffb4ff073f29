#include "imaging/PictureWriter.h"

#include "common/Errors.h"
#include "imaging/ColorQuantizer.h"
#include "imaging/GifWriter.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QImageReader>
#include <QRandomGenerator>
#include <QSet>
#include <QTemporaryDir>
#include <csignal>
#include <gtest/gtest.h>
#include <sys/resource.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Four flat quadrants: red, green, blue and a light grey.
QImage Quadrants(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const bool right = x >= w / 2, bottom = y >= h / 2;
            img.setPixel(x, y,
                         !right && !bottom  ? qRgb(200, 30, 40)
                         : right && !bottom ? qRgb(20, 180, 60)
                         : !right           ? qRgb(30, 50, 210)
                                            : qRgb(230, 230, 225));
        }
    return img;
}

// A smooth picture of many colours.
QImage Gradient(int w, int h) {
    QImage img(w, h, QImage::Format_RGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            img.setPixel(x, y, qRgb(x * 255 / (w - 1), y * 255 / (h - 1), (x + y) * 255 / (w + h - 2)));
    return img;
}

// Some pixels of each colour: `counts` pixels of `colors`, in rows.
QImage Counted(const std::vector<QRgb>& colors, const std::vector<int>& counts) {
    int total = 0;
    for (int n : counts)
        total += n;
    QImage img(total, 1, QImage::Format_RGB32);
    int x = 0;
    for (size_t i = 0; i < colors.size(); ++i)
        for (int n = 0; n < counts[i]; ++n)
            img.setPixel(x++, 0, colors[i]);
    return img;
}

QImage ReadBack(const QString& path) {
    QImageReader reader(path);
    reader.setDecideFormatFromContent(true);
    return reader.read().convertToFormat(QImage::Format_RGB32);
}

int MaxChannelDifference(QRgb a, QRgb b) {
    return std::max(
        {std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

QSet<QRgb> ColorsOf(const QImage& img) {
    QSet<QRgb> colors;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            colors.insert(img.pixel(x, y));
    return colors;
}

// The GIF's global colour table: bits per pixel from the screen descriptor, and the table.
struct TGifTable {
    int bits = 0;
    std::vector<QRgb> colors;
};
TGifTable GlobalTable(const QByteArray& gif) {
    TGifTable t;
    if (gif.size() < 13 || !(uchar(gif[10]) & 0x80))
        return t;
    t.bits = (uchar(gif[10]) & 7) + 1;
    for (int i = 0; i < (1 << t.bits) && 13 + 3 * i + 2 < gif.size(); ++i)
        t.colors.push_back(qRgb(uchar(gif[13 + 3 * i]), uchar(gif[14 + 3 * i]), uchar(gif[15 + 3 * i])));
    return t;
}

QStringList FilesIn(const QString& folder) {
    return QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
}

} // namespace

TEST(PictureWriter, EachTypeIsWrittenUnderItsNameAndReadsBack) {
    struct TCase {
        const char* target;
        const char* written; // the name the file gets
        const char* format;  // as ImageMagick names it
        int tolerance;       // per channel, in the middle of each quadrant
    };
    const TCase cases[] = {
        {"a.jpg", "a.jpg", "JPEG", 12}, {"b.JPEG", "b.JPEG", "JPEG", 12}, {"c.BMP", "c.bmp", "BMP3", 0},
        {"d.bmp", "d.bmp", "BMP3", 0},  {"e.gif", "e.gif", "GIF", 0},     {"f.GIF", "f.GIF", "GIF", 0},
        {"g.PNG", "g.png", "PNG", 0},   {"h.png", "h.png", "PNG", 0},
    };
    const QImage picture = Quadrants(61, 37);
    const QPoint probes[] = {{15, 9}, {45, 9}, {15, 28}, {45, 28}};
    for (const TCase& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QString::fromLatin1(c.target));
        const QString written = SavePictureByType(picture, target);
        EXPECT_EQ(written, dir.filePath(QString::fromLatin1(c.written))) << c.target;
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QString::fromLatin1(c.written)})
            << c.target << ": nothing else left";
        const QImage back = ReadBack(written);
        ASSERT_EQ(back.size(), picture.size()) << c.target;
        for (const QPoint& p : probes)
            EXPECT_LE(MaxChannelDifference(back.pixel(p), picture.pixel(p)), c.tolerance)
                << c.target << " at " << p.x();
        if (HaveProgram(QStringLiteral("identify"))) {
            const auto r = RunProgram(QStringLiteral("identify"),
                                      {QStringLiteral("-format"), QStringLiteral("%m %w %h"), written});
            EXPECT_EQ(QString::fromUtf8(r.out).trimmed(),
                      QStringLiteral("%1 61 37").arg(QString::fromLatin1(c.format)))
                << c.target;
        }
    }
}

TEST(PictureWriter, BmpHasThirtyTwoBitsPngTwentyFourJpegNoMetadata) {
    const QImage picture = Quadrants(10, 6);
    const QByteArray bmp = EncodeBmp32(picture);
    ASSERT_GE(bmp.size(), 54);
    EXPECT_EQ(bmp.left(2), QByteArray("BM"));
    EXPECT_EQ(uchar(bmp[28]), 32) << "bits per pixel";
    EXPECT_EQ(bmp.size(), 54 + 10 * 6 * 4);
    // Bottom-up rows: the first stored pixel is the bottom-left one (blue quadrant).
    EXPECT_EQ(uchar(bmp[54]), 210);
    EXPECT_EQ(uchar(bmp[55]), 50);
    EXPECT_EQ(uchar(bmp[56]), 30);
    EXPECT_EQ(uchar(bmp[57]), 255) << "opaque";

    QImage withAlpha(4, 4, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(10, 20, 30, 128));
    const QByteArray png = EncodePng24(withAlpha);
    EXPECT_EQ(png.mid(12, 4), QByteArray("IHDR"));
    EXPECT_EQ(uchar(png[24]), 8) << "bits per channel";
    EXPECT_EQ(uchar(png[25]), 2) << "colour type RGB, no alpha";

    QTemporaryDir dir;
    const QString jpeg = SavePictureByType(picture, dir.filePath(QStringLiteral("x.jpg")), {95, 8});
    for (const TJpegSegment& s : JpegSegments(ReadAll(jpeg)))
        EXPECT_FALSE(s.marker == 0xE1 || s.marker == 0xED) << "no Exif, XMP or IPTC segment: " << s.marker;
}

TEST(PictureWriter, GifKeepsTheBitDepthAndOptimisesItsTable) {
    struct TCase {
        const char* name;
        QImage picture;
        int bits;      // what the source allows
        int tableBits; // what the file has
        int maxError;  // per channel, every pixel
    };
    const QImage gradient = Gradient(120, 90);
    const TCase cases[] = {
        {"gradient, 8 bits", gradient, 8, 8, 20},
        {"gradient, 4 bits", gradient, 4, 4, 80},
        {"gradient, 1 bit", gradient, 1, 1, 255},
        {"four colours, 8 bits", Quadrants(20, 10), 8, 2, 0},
        {"four colours, 2 bits", Quadrants(20, 10), 2, 2, 0},
        {"three colours, 8 bits", Counted({qRgb(1, 2, 3), qRgb(250, 0, 0), qRgb(0, 0, 250)}, {5, 6, 7}), 8, 2,
         0},
        {"one colour, 8 bits", Counted({qRgb(9, 99, 199)}, {12}), 8, 1, 0},
    };
    for (const TCase& c : cases) {
        const QByteArray gif = EncodeGif(c.picture, c.bits);
        const TGifTable table = GlobalTable(gif);
        EXPECT_EQ(table.bits, c.tableBits) << c.name;
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("t.gif"));
        WriteAll(path, gif);
        EXPECT_EQ(GifBitsPerPixel(path), c.tableBits) << c.name;
        const QImage back = ReadBack(path);
        ASSERT_EQ(back.size(), c.picture.size()) << c.name;
        EXPECT_LE(ColorsOf(back).size(), 1 << c.bits) << c.name;
        int worst = 0;
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x)
                worst = std::max(worst, MaxChannelDifference(back.pixel(x, y), c.picture.pixel(x, y)));
        EXPECT_LE(worst, c.maxError) << c.name;
    }
}

TEST(PictureWriter, GifTableListsTheMostUsedColourFirstAndOnlyColoursInUse) {
    const QImage picture = Counted({qRgb(10, 10, 10), qRgb(200, 0, 0), qRgb(0, 200, 0)}, {3, 9, 5});
    const TGifTable table = GlobalTable(EncodeGif(picture, 8));
    ASSERT_EQ(table.colors.size(), 4u);
    EXPECT_EQ(table.colors[0], qRgb(200, 0, 0));
    EXPECT_EQ(table.colors[1], qRgb(0, 200, 0));
    EXPECT_EQ(table.colors[2], qRgb(10, 10, 10));
}

TEST(PictureWriter, GifBitsPerPixelFollowsTheFileAndIsEightWhenUnreadable) {
    LUMO_REQUIRE_TESTDATA();
    int checked = 0;
    for (const QString& path : RealFiles(QStringLiteral("gif"))) {
        const TGifTable table = GlobalTable(ReadAll(path));
        if (table.bits == 0)
            continue;
        EXPECT_EQ(GifBitsPerPixel(path), table.bits) << path.toStdString();
        ++checked;
    }
    EXPECT_GT(checked, 3);
    EXPECT_EQ(GifBitsPerPixel(RealFiles(QStringLiteral("jpeg_camera")).value(0)), 8) << "not a GIF";
    EXPECT_EQ(GifBitsPerPixel(QStringLiteral("/nicht/da.gif")), 8) << "missing";
    QTemporaryDir dir;
    const QString small = dir.filePath(QStringLiteral("s.gif"));
    WriteAll(small, EncodeGif(Gradient(50, 50), 3));
    EXPECT_EQ(GifBitsPerPixel(small), 3);
}

TEST(PictureWriter, OtherTypesAreRefusedWithTheMessageAndNothingIsWritten) {
    struct TCase {
        const char* name;
        const char* message;
    };
    const TCase cases[] = {
        {"bild.wmf", "Das Speichern im Format .wmf wird derzeit nicht unterstützt."},
        {"bild.WMF", "Das Speichern im Format .WMF wird derzeit nicht unterstützt."},
        {"bild.emf", "Das Speichern im Format .emf wird derzeit nicht unterstützt."},
        {"bild.ico", "Das Speichern im Format .ico wird derzeit nicht unterstützt."},
        {"bild.tif", "Das Speichern im Format .tif wird derzeit nicht unterstützt."},
        {"bild", "Das Speichern im Format  wird derzeit nicht unterstützt."},
    };
    for (const TCase& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QString::fromUtf8(c.name));
        EXPECT_FALSE(CanSavePictureType(target)) << c.name;
        try {
            SavePictureByType(Quadrants(8, 8), target);
            ADD_FAILURE() << c.name << " was written";
        } catch (const ELumoError& e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
        }
        EXPECT_TRUE(FilesIn(dir.path()).isEmpty()) << c.name;
    }
}

TEST(PictureWriter, AWriteThatFailsHalfwayLeavesTheOldFileAsItWas) {
    // A file size limit makes the write fail after its first bytes, like a full disk, and
    // binds the superuser too.
    const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
    QImage noise(300, 300, QImage::Format_RGB32);
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, QRandomGenerator::global()->generate() | 0xFF000000u);
    for (const char* name : {"alt.jpg", "alt.bmp", "alt.gif", "alt.png"}) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QString::fromLatin1(name));
        const QByteArray old = QByteArray("old picture ") + QByteArray(name);
        WriteAll(target, old);
        rlimit small = saved;
        small.rlim_cur = 4096;
        ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        QString message;
        try {
            SavePictureByType(noise, target);
        } catch (const ELumoError& e) {
            message = e.Message();
        }
        setrlimit(RLIMIT_FSIZE, &saved);
        EXPECT_TRUE(message.contains(QStringLiteral("kann nicht geschrieben werden")))
            << name << ": " << message.toStdString();
        EXPECT_EQ(ReadAll(target), old) << name;
        EXPECT_EQ(FilesIn(dir.path()), QStringList{QString::fromLatin1(name)})
            << name << ": no temporary file left";
    }
    std::signal(SIGXFSZ, oldHandler);
}

TEST(ColorQuantizer, EveryPixelTakesTheNearestTableColour) {
    QImage noise(64, 48, QImage::Format_RGB32);
    auto* rng = QRandomGenerator::global();
    for (int y = 0; y < noise.height(); ++y)
        for (int x = 0; x < noise.width(); ++x)
            noise.setPixel(x, y, qRgb(rng->bounded(256), rng->bounded(256), rng->bounded(256)));
    for (int colors : {2, 16, 256}) {
        const TQuantized q = QuantizeMedianCut(noise, colors);
        EXPECT_EQ(int(q.palette.size()), colors);
        for (int i = 0; i < noise.width() * noise.height(); ++i) {
            const QRgb c = noise.pixel(i % noise.width(), i / noise.width());
            int best = 0;
            const auto distance = [&](QRgb p) {
                const int dr = qRed(p) - qRed(c), dg = qGreen(p) - qGreen(c), db = qBlue(p) - qBlue(c);
                return dr * dr + dg * dg + db * db;
            };
            for (size_t k = 1; k < q.palette.size(); ++k)
                if (distance(q.palette[k]) < distance(q.palette[size_t(best)]))
                    best = int(k);
            ASSERT_EQ(distance(q.palette[q.indices[size_t(i)]]), distance(q.palette[size_t(best)]))
                << colors << " colours, pixel " << i;
        }
    }
}
