/*
 * Tests TScanSaver: picking a free file name from the scan date, taking that date from settings,
 * writing a JPEG at the quality the callback answers, and writing model, dates, resolution and the
 * optional preset texts into its metadata. Tests that touch settings swap in a fresh settings
 * object for their lifetime through TScopedSettings. Tests that read tags back need exiftool or
 * identify and skip when it is missing. Request builds the same fixed request each time, so names
 * and tags are predictable.
 */
#include "scan/ScanSaver.h"

#include "metadata/ExifDataEx.h"
#include "scan/DibBitmap.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QtEndian>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A settings object of its own for the test's lifetime.
struct TScopedSettings {
    // The member initializer installs the new settings and keeps the old object, which the
    // destructor puts back.
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    ~TScopedSettings() { SetSettings(std::move(previous)); }
};

// A flat 40 × 30 picture: the tag tests check its width and height, and the content does not
// matter.
QImage Picture() {
    QImage image(40, 30, QImage::Format_RGB32);
    image.fill(QColor(200, 120, 40));
    return image;
}

// The scan date and the creation time are fixed; presets decides whether the preset texts from
// settings are written.
TScanSaveRequest Request(const QString& folder, bool presets) {
    TScanSaveRequest r;
    r.folder = folder;
    r.date = QDate(2017, 10, 25);
    r.now = QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16));
    r.model = QStringLiteral("Noname frontend-tester");
    r.withPresets = presets;
    return r;
}

void WritePresets() {
    // The title and author hold non-ASCII letters, so a lost encoding shows in the tags read back.
    WriteSetting(keys::ScanTitle, QStringLiteral("Großeltern"));
    WriteSetting(keys::ScanAuthor, QStringLiteral("Jürgen"));
    WriteSetting(keys::ScanSubject, QStringLiteral("Fotoalbum 1950"));
    WriteSetting(keys::ScanKeywords, QStringLiteral("Familie; Ostsee"));
    WriteSetting(keys::ScanDescription, QStringLiteral("Strand bei Warnemünde"));
    WriteSetting(keys::ScanComments, QStringLiteral("gescannt von Abzug"));
}

} // namespace

TEST(ScanSaver, NamesByDateWithCounter) {
    QTemporaryDir dir;
    const QDate d(2017, 10, 25);
    const struct {
        QStringList existing;
        const char* expected;
    } cases[] = {
        {{}, "20171025.jpg"},
        {{"20171025.jpg"}, "20171025_00.jpg"},
        {{"20171025.jpg", "20171025_00.jpg"}, "20171025_01.jpg"},
        {{"20171025_00.jpg"}, "20171025.jpg"},
        {{"20171025.jpg", "20171025_00.jpg", "20171025_01.jpg", "20171025_02.jpg", "20171025_03.jpg",
          "20171025_04.jpg", "20171025_05.jpg", "20171025_06.jpg", "20171025_07.jpg", "20171025_08.jpg",
          "20171025_09.jpg"},
         "20171025_10.jpg"},
        {{"20171024.jpg"}, "20171025.jpg"},
    };
    // The cases show the rules: the plain name while it is free, even when _00 already exists;
    // otherwise the next free counter, two digits from _00, so after _09 comes _10; and files of
    // other dates are ignored. Each case uses its own fresh folder.
    for (const auto& k : cases) {
        QTemporaryDir folder;
        for (const QString& name : k.existing)
            WriteAll(folder.path() + u'/' + name, "x");
        EXPECT_EQ(TScanSaver::ScanFileName(folder.path(), d),
                  folder.path() + u'/' + QLatin1String(k.expected))
            << k.expected;
    }
}

TEST(ScanSaver, DateFromTheDateFieldOnlyWhenTicked) {
    TScopedSettings settings;
    const QDate today(2024, 3, 5);
    WriteSetting(keys::ManualDate, QDate(1962, 7, 1));
    // ManualDate is set, but until SetOrigDate is true the date passed in is used.
    EXPECT_EQ(TScanSaver::ScanDate(today), today);
    WriteSetting(keys::SetOrigDate, true);
    EXPECT_EQ(TScanSaver::ScanDate(today), QDate(1962, 7, 1));
}

TEST(ScanSaver, TwoScansOfOneDayWithMetadataAndPresets) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    TScopedSettings settings;
    WritePresets();
    QTemporaryDir folder;
    int asked = 0;
    TScanSaver saver([&asked] {
        ++asked;
        return std::optional<int>(90);
    });
    const auto first = saver.Save(Picture(), Request(folder.path(), true));
    const auto second = saver.Save(Picture(), Request(folder.path(), true));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(QFileInfo(*first).fileName(), "20171025.jpg");
    EXPECT_EQ(QFileInfo(*second).fileName(), "20171025_00.jpg");
    // The quality question is asked once per save, not once per saver.
    EXPECT_EQ(asked, 2);

    // The first file is read through exiftool and the second through TExifDataEx, so both files
    // are checked to carry the presets.
    const QList<QVariantMap> tags = ExifToolRead(
        {*first}, {"Model", "DateTimeOriginal", "CreateDate", "ImageWidth", "ImageHeight", "XPTitle",
                   "XPSubject", "XPKeywords", "ImageDescription", "FileType", "Software"});
    ASSERT_EQ(tags.size(), 1);
    const QVariantMap& t = tags[0];
    EXPECT_EQ(t.value("FileType").toString(), "JPEG");
    EXPECT_EQ(t.value("ImageWidth").toInt(), 40);
    EXPECT_EQ(t.value("ImageHeight").toInt(), 30);
    EXPECT_EQ(t.value("Model").toString(), "Noname frontend-tester");
    EXPECT_EQ(t.value("DateTimeOriginal").toString(), "2017:10:25 00:00:00");
    // The creation date is the request's fixed current time, not the clock.
    EXPECT_EQ(t.value("CreateDate").toString(), "2024:03:05 14:15:16");
    EXPECT_EQ(t.value("XPTitle").toString(), QStringLiteral("Großeltern"));
    EXPECT_EQ(t.value("XPSubject").toString(), "Fotoalbum 1950");
    EXPECT_EQ(t.value("XPKeywords").toString(), "Familie; Ostsee");
    EXPECT_TRUE(t.value("Software").toString().startsWith("Vandor Lumo "))
        << t.value("Software").toString().toStdString();

    TExifDataEx record;
    record.LoadFromFile(*second);
    EXPECT_EQ(record.Author(), QStringLiteral("Jürgen"));
    EXPECT_EQ(record.Description(), QStringLiteral("Strand bei Warnemünde"));
    EXPECT_EQ(record.Comments(), "gescannt von Abzug");
}

TEST(ScanSaver, WithoutPresetsOnlyModelAndDates) {
    TScopedSettings settings;
    WritePresets();
    QTemporaryDir folder;
    TScanSaver saver([] { return std::optional<int>(95); });
    const auto path = saver.Save(Picture(), Request(folder.path(), false));
    ASSERT_TRUE(path);
    TExifDataEx record;
    record.LoadFromFile(*path);
    EXPECT_EQ(record.Model(), "Noname frontend-tester");
    EXPECT_EQ(record.Date(TExifDate::Original), QDateTime(QDate(2017, 10, 25), QTime(0, 0)));
    EXPECT_EQ(record.Date(TExifDate::Digitized), QDateTime(QDate(2024, 3, 5), QTime(14, 15, 16)));
    // With presets off, none of the six preset texts is written, even though settings hold all of
    // them.
    for (const QString& text : {record.Title(), record.Author(), record.Subject(), record.Keywords(),
                                record.Description(), record.Comments()})
        EXPECT_TRUE(text.isEmpty()) << text.toStdString();
}

TEST(ScanSaver, CancelledQualityQuestionWritesNothing) {
    TScopedSettings settings;
    QTemporaryDir folder;
    TScanSaver saver([] { return std::optional<int>(); });
    // A quality callback that returns no value makes Save return no path and leaves the folder
    // empty.
    EXPECT_FALSE(saver.Save(Picture(), Request(folder.path(), false)));
    EXPECT_TRUE(QDir(folder.path()).entryList(QDir::Files).isEmpty());
}

TEST(ScanSaver, TheAnsweredQualityIsUsed) {
    if (!HaveProgram(QStringLiteral("identify")))
        GTEST_SKIP() << "identify missing";
    TScopedSettings settings;
    QTemporaryDir folder;
    // A patterned image gives the encoder detail to quantize, so identify's quality estimate can
    // be compared with the value asked for.
    QImage noise(64, 64, QImage::Format_RGB32);
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            noise.setPixel(x, y, qRgb((x * 37 + y * 11) % 256, (x * y) % 256, (x + 3 * y) % 256));
    for (int quality : {40, 95}) {
        TScanSaver saver([quality] { return std::optional<int>(quality); });
        // Both saves go into one folder, so the second file gets the _00 name.
        const auto path = saver.Save(noise, Request(folder.path(), false));
        ASSERT_TRUE(path);
        const TProcessResult r = RunProgram(QStringLiteral("identify"), {"-format", "%Q", *path});
        EXPECT_EQ(r.out.trimmed().toInt(), quality);
    }
}

// A scan has no file to come from: its resolution, as the bitmap names it, goes into the
// JFIF header (rather than "no unit, 1 x 1").
TEST(ScanSaver, TheScanNamesItsResolution) {
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    TScopedSettings settings;
    QTemporaryDir dir;
    TScanSaveRequest request = Request(dir.path(), false);
    QByteArray dib = MakeDib(40, 30, 24, QByteArray(40 * 3 * 30, char(0x80)), 40 * 3);
    // Offsets 24 and 28 of the 40-byte header hold horizontal and vertical pixels per metre. 23622
    // × 0.0254 = 599.998, which the expectation requires to come out as 600.
    qToLittleEndian<qint32>(23622, dib.data() + 24); // 600 dpi in pixels per metre
    qToLittleEndian<qint32>(23622, dib.data() + 28);
    request.dotsPerInch = DibDotsPerInch(dib);
    EXPECT_EQ(request.dotsPerInch, QSize(600, 600));
    // A bitmap that names no resolution gives an invalid QSize rather than 0 × 0.
    EXPECT_EQ(DibDotsPerInch(MakeDib(4, 4, 24, QByteArray(48, '\0'), 12)), QSize()) << "none named";
    const auto path = TScanSaver([] { return std::optional<int>(90); }).Save(DibToBitmap32(dib), request);
    ASSERT_TRUE(path);
    const auto tags = ExifToolRead({*path}, {QStringLiteral("JFIF:all")});
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0].value(QStringLiteral("XResolution")).toInt(), 600);
    // The JFIF unit must be inches with a density of 600, taken from the request's dotsPerInch.
    EXPECT_EQ(tags[0].value(QStringLiteral("ResolutionUnit")).toString(), QStringLiteral("inches"));
}
