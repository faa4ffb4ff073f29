// A picture encoded anew from its pixels keeps the colour profile and the IPTC block of the
// JPEG it came from.
#include "edit/CropStore.h"
#include "edit/EditedPictureStore.h"
#include "imaging/JpegCodec.h"
#include "support/TestSupport.h"

#include <QColorSpace>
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

QList<TJpegSegment> Only(const QByteArray& jpeg, int marker) {
    QList<TJpegSegment> found;
    for (const TJpegSegment& s : JpegSegments(jpeg))
        if (s.marker == marker)
            found << s;
    return found;
}

// What exiftool reads of one group, without the file's name.
QVariantMap Group(const QString& file, const QString& group) {
    const auto r = ExifToolRead({file}, {group + QStringLiteral(":all")});
    QVariantMap m = r.isEmpty() ? QVariantMap() : r[0];
    m.remove(QStringLiteral("SourceFile"));
    return m;
}

TEditedPictureStore::TQualityQuestion Quality90() {
    return [] {
        return std::optional<int>(90);
    };
}

// One way a picture is encoded anew: writes from `source` into the folder, returns the file.
using TStore = std::function<QString(const QString& source, const QString& folder)>;

const struct {
    const char* name;
    TStore store;
} kStores[] = {
    {"crop",
     [](const QString& source, const QString& folder) {
         const QString target = folder + QStringLiteral("/ausschnitt.jpg");
         StoreCrop(Gradient(60, 40), target, source, cp_AsStored, {}, Quality90());
         return target;
     }},
    {"pixel-exact crop",
     [](const QString& source, const QString& folder) {
         const QString target = folder + QStringLiteral("/genau.jpg");
         StoreCrop(Gradient(60, 40), target, source, cp_Upright, QSize(50, 30), Quality90());
         return target;
     }},
    {"lowered copy",
     [](const QString& source, const QString& folder) {
         const QString target = folder + QStringLiteral("/klein.jpg");
         StoreReduced(Gradient(40, 30), target, source, cp_AsStored, Quality90());
         return target;
     }},
    {"edited picture stored over itself",
     [](const QString& source, const QString&) {
         TEditedPictureStore(Quality90()).Store(source, Gradient(80, 60));
         return source;
     }},
};

const std::pair<QString, QStringList> kDecoders[] = {
    {QStringLiteral("djpeg"), {QStringLiteral("-outfile"), QStringLiteral("/dev/null")}},
    {QStringLiteral("identify"), {QStringLiteral("-regard-warnings")}},
};

} // namespace

TEST(ReencodedJpeg, KeepsTheSourcesColourProfileAndIptcBlock) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    QTemporaryDir dir;
    const QByteArray profile = QColorSpace(QColorSpace::AdobeRgb).iccProfile();
    ASSERT_FALSE(profile.isEmpty());
    const QByteArray fixture =
        InsertAfterJfif(EncodeJpeg(Gradient(80, 60), 90),
                        IccChunks(profile, 2).join() + IptcSegment("Boote am Abend", {"Hafen", "Sommer"}));
    const QString original = dir.filePath(QStringLiteral("vorlage.jpg"));
    WriteAll(original, fixture);
    const QVariantMap profileTags = Group(original, QStringLiteral("ICC_Profile"));
    const QVariantMap iptcTags = Group(original, QStringLiteral("IPTC"));
    ASSERT_EQ(profileTags.value(QStringLiteral("ColorSpaceData")).toString(), QStringLiteral("RGB "));
    ASSERT_EQ(iptcTags.value(QStringLiteral("Caption-Abstract")).toString(),
              QStringLiteral("Boote am Abend"));

    for (const auto& c : kStores) {
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/bild.jpg");
        WriteAll(source, fixture);
        const QString written = c.store(source, folder);
        const QByteArray out = ReadAll(written);
        ASSERT_NE(out, fixture) << c.name; // encoded anew
        EXPECT_EQ(Only(out, 0xE2), Only(fixture, 0xE2)) << c.name;
        EXPECT_EQ(Only(out, 0xED), Only(fixture, 0xED)) << c.name;
        EXPECT_EQ(Group(written, QStringLiteral("ICC_Profile")), profileTags) << c.name;
        EXPECT_EQ(Group(written, QStringLiteral("IPTC")), iptcTags) << c.name;
        // Other decoders read the whole stream without a complaint.
        for (const auto& [program, args] : kDecoders) {
            if (!HaveProgram(program))
                continue;
            const TProcessResult r = RunProgram(program, args + QStringList{written});
            EXPECT_EQ(r.exitCode, 0) << c.name << ": " << program.toStdString();
            EXPECT_TRUE(r.err.isEmpty()) << c.name << ": " << r.err.toStdString();
        }
    }
}

TEST(ReencodedJpeg, ASourceWithoutThemGainsNothing) {
    QTemporaryDir dir;
    const QByteArray plain = EncodeJpeg(Gradient(80, 60), 90);
    for (const auto& c : kStores) {
        const QString folder = dir.filePath(QString::fromLatin1(c.name));
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString source = folder + QStringLiteral("/bild.jpg");
        WriteAll(source, plain);
        const QByteArray out = ReadAll(c.store(source, folder));
        EXPECT_TRUE(Only(out, 0xE2).isEmpty()) << c.name;
        EXPECT_TRUE(Only(out, 0xED).isEmpty()) << c.name;
    }
}
