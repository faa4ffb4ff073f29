/*
 * Tests the redate job from start to finish. Each test fills a temporary folder with copies of
 * real camera pictures or small generated images, runs TRedateJob with a date source and a set of
 * targets, and checks Exif tags (read through exiftool), file modification times, file names and
 * the folder's metadata cache. The fixture passes the job a renamer that collects each rename
 * failure message, so tests can compare them. One test installs file system services that refuse
 * one rename and puts default services back afterwards. The last test checks the confirmation and
 * failure-list texts without touching files.
 */
#include "workflows/RedateJob.h"

#include "imaging/JpegCodec.h"
#include "metadata/ExifCollection.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataCache.h"
#include "platform/FileSystemServices.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Shorthand so a manual date reads as W(1999, 12, 31, 23, 59, 59); time parts left out default to
// zero, so W(y, mo, d) is midnight.
QDateTime W(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return WallClock(QDate(y, mo, d), QTime(h, mi, s));
}

// Both "*.jpg" and "*.JPG" are listed so an upper-case extension is found on case-sensitive file
// systems; sorting by name lets tests compare against an exact list.
QStringList Names(const QString& folder) {
    return QDir(folder).entryList({QStringLiteral("*.jpg"), QStringLiteral("*.png"), QStringLiteral("*.JPG")},
                                  QDir::Files, QDir::Name);
}

// A name counts as cached when its section in the folder's Exif collection has at least one line.
bool InCache(const QString& folder, const QString& name) {
    TExifCollection collection(folder);
    QStringList lines;
    collection.ReadSectionLines(TExifCollection::SectionFor(name), lines, false);
    return !lines.isEmpty();
}

// A folder of copies of real camera pictures.
class Redate : public ::testing::Test {
protected:
    // Declared before folder, because folder's initializer reads dir.path() and members initialize
    // in declaration order.
    QTemporaryDir dir;
    // The trailing slash lets tests build paths as folder + name.
    QString folder = dir.path() + u'/';
    // Receives every message the job's renamer reports, in order; empty means no rename failed.
    QStringList renameNotices;

    // Each test builds a fresh job from its settings; the renamer only appends the message text to
    // renameNotices.
    TRedateJob Job(const TRedateSettings& settings) {
        return TRedateJob(settings,
                          TRedateJob::PlainRenamer([this](const QString& t) { renameNotices << t; }));
    }
};

// Refuses to rename one file, as a file system would that the user may not write.
class TRefusingRenames : public TFileSystemServices {
public:
    // Full path whose rename is refused; it must match the job's from argument exactly.
    QString refused;
    // The refused rename returns false and leaves errorNumber untouched; all other renames go to
    // the base services.
    bool RenameFile(const QString& from, const QString& to, bool replace, int* errorNumber) override {
        if (from == refused)
            return false;
        return TFileSystemServices::RenameFile(from, to, replace, errorNumber);
    }
};

} // namespace

// The whole way on real pictures: Exif dates as exiftool reads them, every other tag as it
// was, the file time, the names with the counter for a second picture of the same second,
// and the metadata cache following the new names.
TEST_F(Redate, RealPicturesGetTheirDatesTimesAndNames) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString camera = RealFile(QStringLiteral("jpeg_camera_small/canon_eos-40d_small.jpg"));
    const QString a = CopyInto(dir.path(), camera, QStringLiteral("IMG_0001.jpg"));
    // Same picture with an upper-case extension; it gets the same second as a, so its new name
    // needs the _01 counter and keeps ".JPG".
    const QString b = CopyInto(dir.path(), camera, QStringLiteral("IMG_0002.JPG")); // case differs only
    const QString c = CopyInto(dir.path(), camera, QStringLiteral("IMG_0003.jpg"));
    (void)BuildFolderCache(folder);
    ASSERT_TRUE(InCache(folder, QStringLiteral("IMG_0001.jpg")));
    const QStringList dates = {QStringLiteral("DateTimeOriginal"), QStringLiteral("CreateDate"),
                               QStringLiteral("ModifyDate")};
    // All tags of a with group-prefixed keys such as "IFD0:ModifyDate", compared with the renamed
    // file further down.
    const QVariantMap before = ExifToolRead({a}, {QStringLiteral("a"), QStringLiteral("G1")}).value(0);

    TRedateSettings s;
    s.choice.source = ts_ExifOrig; // 2008:05:30 15:56:01
    s.choice.relative = true;
    // Worked example from the expected values: 2008-05-30 15:56:01 shifted by one day and 2:30
    // becomes 2008-05-29 13:26:01, so with the third field true the shift goes backwards.
    s.choice.diff = {1, QTime(2, 30), true};
    s.targets = tv_DateTimeOriginal | tv_DateTimeDigitized | tv_DateTime | tv_FileTime | tv_FileName;
    s.suffix = QStringLiteral("_Paris");
    // Only a and b are passed; c is left out so the test can check that files not in the list stay
    // unchanged.
    const TRedateOutcome out = Job(s).Run({a, b});
    EXPECT_TRUE(out.failures.isEmpty()) << out.failures.join(u'\n').toStdString();
    EXPECT_TRUE(out.error.isEmpty()) << out.error.toStdString();
    ASSERT_EQ(out.results.size(), 2u);

    // The name is date_time from the shifted value plus the suffix: 20080529_132601 + "_Paris".
    const QString newA = folder + QStringLiteral("20080529_132601_Paris.jpg");
    const QString newB = folder + QStringLiteral("20080529_132601_Paris_01.JPG");
    EXPECT_EQ(out.results[0].path, newA);
    EXPECT_EQ(out.results[1].path, newB);
    EXPECT_EQ(Names(folder),
              (QStringList{QStringLiteral("20080529_132601_Paris.jpg"),
                           QStringLiteral("20080529_132601_Paris_01.JPG"), QStringLiteral("IMG_0003.jpg")}));
    for (const QVariantMap& tags : ExifToolRead({newA, newB}, dates)) {
        EXPECT_EQ(tags.value(QStringLiteral("DateTimeOriginal")).toString(),
                  QStringLiteral("2008:05:29 13:26:01"));
        EXPECT_EQ(tags.value(QStringLiteral("CreateDate")).toString(), QStringLiteral("2008:05:29 13:26:01"));
        EXPECT_EQ(tags.value(QStringLiteral("ModifyDate")).toString(), QStringLiteral("2008:05:29 13:26:01"));
    }
    // The file time must equal the shifted date in local time.
    for (const QString& path : {newA, newB})
        EXPECT_EQ(QFileInfo(path).lastModified(), QDateTime(QDate(2008, 5, 29), QTime(13, 26, 1)))
            << path.toStdString();

    // Every other tag stays as it was; the Software tag carries the program's mark.
    QVariantMap after = ExifToolRead({newA}, {QStringLiteral("a"), QStringLiteral("G1")}).value(0);
    // The SubSec composite tags are built from the date tags, so they change along with them.
    for (const QString& key : after.keys())
        if (key.startsWith(QLatin1String("Composite:SubSec")))
            after.remove(key); // made of the dates
    // Tags expected to differ after the run: file system details, the three dates in Exif and XMP,
    // and Software.
    for (const char* gone :
         {"SourceFile", "System:FileName", "System:FileModifyDate", "System:FileAccessDate",
          "System:FileInodeChangeDate", "System:FileSize", "System:Directory", "ExifIFD:DateTimeOriginal",
          "ExifIFD:CreateDate", "IFD0:ModifyDate", "IFD0:Software", "XMP-exif:DateTimeOriginal",
          "XMP-exif:DateTimeDigitized", "XMP-xmp:ModifyDate", "XMP-xmp:CreateDate",
          "System:FilePermissions"}) {
        after.remove(QString::fromLatin1(gone));
    }
    // Every tag left on both sides keeps its old value.
    for (auto it = before.begin(); it != before.end(); ++it)
        if (after.contains(it.key())) {
            EXPECT_EQ(after.value(it.key()), it.value()) << it.key().toStdString();
        }
    // The run must not add tags the original lacked.
    for (auto it = after.begin(); it != after.end(); ++it)
        EXPECT_TRUE(before.contains(it.key())) << "new tag " << it.key().toStdString();
    EXPECT_TRUE(ExifToolRead({newA}, {QStringLiteral("Software")})
                    .value(0)
                    .value(QStringLiteral("Software"))
                    .toString()
                    .contains(QStringLiteral("Vandor Lumo ")));

    // The cache follows: the old names are gone, the new ones are there.
    EXPECT_FALSE(InCache(folder, QStringLiteral("IMG_0001.jpg")));
    EXPECT_FALSE(InCache(folder, QStringLiteral("IMG_0002.JPG")));
    EXPECT_TRUE(InCache(folder, QStringLiteral("20080529_132601_Paris.jpg")));
    EXPECT_TRUE(InCache(folder, QStringLiteral("20080529_132601_Paris_01.JPG")));
    EXPECT_TRUE(InCache(folder, QStringLiteral("IMG_0003.jpg")));
    // No rename failed, so the renamer got no messages.
    EXPECT_TRUE(renameNotices.isEmpty());
    EXPECT_EQ(ReadAll(c), ReadAll(camera)) << "a file not in the list is untouched";
}

TEST_F(Redate, OnlyTheChosenExifDateChanges) {
    LUMO_REQUIRE_TESTDATA();
    if (!HaveProgram(QStringLiteral("exiftool")))
        GTEST_SKIP() << "exiftool missing";
    const QString a =
        CopyInto(dir.path(), RealFile(QStringLiteral("jpeg_camera_small/canon_ixus-400_small.jpg")));
    const QDateTime fileTime = QFileInfo(a).lastModified();
    TRedateSettings s;
    // A manual date with only the digitized target: exiftool shows that one as CreateDate.
    s.choice.source = ts_manuell;
    s.choice.manual = W(1999, 12, 31, 23, 59, 59);
    s.targets = tv_DateTimeDigitized;
    const TRedateOutcome out = Job(s).Run({a});
    EXPECT_TRUE(out.failures.isEmpty());
    const QVariantMap tags = ExifToolRead({a}, {QStringLiteral("DateTimeOriginal"),
                                                QStringLiteral("CreateDate"), QStringLiteral("ModifyDate")})
                                 .value(0);
    // The capture date and modify date keep their camera values.
    EXPECT_EQ(tags.value(QStringLiteral("DateTimeOriginal")).toString(),
              QStringLiteral("2004:08:27 13:52:55"));
    EXPECT_EQ(tags.value(QStringLiteral("CreateDate")).toString(), QStringLiteral("1999:12:31 23:59:59"));
    EXPECT_EQ(tags.value(QStringLiteral("ModifyDate")).toString(), QStringLiteral("2008:07:31 17:15:01"));
    // Without the name target the file keeps its path.
    EXPECT_TRUE(QFileInfo::exists(a)) << "no name target: the name stays";
    // Without the file-time target the modification time is not set to the manual date.
    EXPECT_NE(QFileInfo(a).lastModified(), QDateTime(QDate(1999, 12, 31), QTime(23, 59, 59)));
    (void)fileTime;
}

// A scanned picture without dates, a PNG, a name given by its date: each as the rules say.
TEST_F(Redate, MissingDatesPngAndTheOwnName) {
    LUMO_REQUIRE_TESTDATA();
    const QString noDate =
        CopyInto(dir.path(), RealFile(QStringLiteral("jpeg_camera_small/casio_qv-7000sx.jpg")));
    const QByteArray noDateBytes = ReadAll(noDate);
    const QDateTime noDateTime = QFileInfo(noDate).lastModified();
    const QString png = folder + QStringLiteral("20171025_171952_Rom.png");
    ASSERT_TRUE(QImage(16, 16, QImage::Format_RGB32).save(png));
    const QByteArray pngBytes = ReadAll(png);
    const QString rom =
        CopyInto(dir.path(), RealFile(QStringLiteral("jpeg_camera_small/canon_ixus-400_small.jpg")),
                 QStringLiteral("20171025_171952_Rom.jpg"));

    // Source: Exif capture date. The scan has none: listed, untouched.
    TRedateSettings s;
    // With the Exif capture date as source, a picture that has no such date fails with a message
    // and is left unchanged.
    s.choice.source = ts_ExifOrig;
    s.targets = tv_DateTimeOriginal | tv_FileTime | tv_FileName;
    TRedateOutcome out = Job(s).Run({noDate});
    // One failure line, "path: reason".
    EXPECT_EQ(out.failures, QStringList{noDate + QStringLiteral(": Datumsinfo fehlt")});
    EXPECT_EQ(ReadAll(noDate), noDateBytes);
    EXPECT_EQ(QFileInfo(noDate).lastModified(), noDateTime);

    // Source: the file name, with every target. The PNG keeps its bytes (no Exif, no
    // message) but gets time and name; the JPEG's name exists already (it is its own).
    s.choice.source = ts_FileName;
    s.targets = tv_DateTimeOriginal | tv_DateTimeDigitized | tv_DateTime | tv_FileTime | tv_FileName;
    s.suffix = QStringLiteral("_Rom");
    out = Job(s).Run({png, rom});
    EXPECT_TRUE(out.failures.isEmpty()) << out.failures.join(u'\n').toStdString();
    const QString newPng = folder + QStringLiteral("20171025_171952_Rom_01.png");
    const QString newRom = folder + QStringLiteral("20171025_171952_Rom_01.jpg");
    ASSERT_TRUE(QFileInfo::exists(newPng));
    ASSERT_TRUE(QFileInfo::exists(newRom));
    EXPECT_FALSE(QFileInfo::exists(png));
    EXPECT_FALSE(QFileInfo::exists(rom));
    // The PNG has no Exif, so its bytes stay the same and no failure is listed, but it still gets
    // the time and the name.
    EXPECT_EQ(ReadAll(newPng), pngBytes);
    const QDateTime expected(QDate(2017, 10, 25), QTime(17, 19, 52));
    EXPECT_EQ(QFileInfo(newPng).lastModified(), expected);
    EXPECT_EQ(QFileInfo(newRom).lastModified(), expected);
    // The JPEG's digitized Exif date now holds the date taken from its name.
    const auto date = ReadExifDate(newRom, ds_Digitized);
    ASSERT_TRUE(date.has_value());
    EXPECT_EQ(*date, expected);
}

TEST_F(Redate, FailuresAreListedAndABrokenPictureEndsTheRun) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::red);
    // The six-digit name 171025 gives 2017-10-25 at midnight, and the new name is 20171025.jpg
    // without a time part.
    const QString first = folder + QStringLiteral("171025_a.jpg");
    WriteAll(first, EncodeJpeg(img, 90));
    // This file is never written, so opening it fails and its rename fails too.
    const QString gone = folder + QStringLiteral("171026_b.png"); // deleted after it was listed
    const QString refused = folder + QStringLiteral("171027_c.png");
    ASSERT_TRUE(img.save(refused));
    const QString broken = folder + QStringLiteral("171028_d.jpg");
    // Text with a .jpg name: the job stops here and reports the file in out.error.
    WriteAll(broken, "kein JPEG, nur Text");
    const QString after = folder + QStringLiteral("171029_e.jpg");
    WriteAll(after, EncodeJpeg(img, 90));
    const QByteArray afterBytes = ReadAll(after);
    // Ownership of fs passes to SetFileSystem, which hands back the services that were installed
    // before.
    TRefusingRenames* fs = new TRefusingRenames;
    fs->refused = refused;
    const std::unique_ptr<TFileSystemServices> previous =
        SetFileSystem(std::unique_ptr<TFileSystemServices>(fs));

    TRedateSettings s;
    s.choice.source = ts_FileName;
    s.targets = tv_DateTimeOriginal | tv_FileTime | tv_FileName;
    QStringList progress;
    const TRedateOutcome out =
        Job(s).Run({first, gone, refused, broken, after}, [&](int i, const QString& f) {
            progress << QString::number(i) + u' ' + f;
            return true;
        });
    // Default services go back right after the run so later code renames normally.
    SetFileSystem(std::make_unique<TFileSystemServices>());
    // Only the file that cannot be opened is listed as a failure; the refused rename shows up only
    // as a renamer message.
    EXPECT_EQ(out.failures, QStringList{gone + QStringLiteral(": kann nicht geöffnet werden")});
    // Message format with \r between the parts: "Umbenennen von", old path, "in", new path,
    // "gescheitert".
    const auto notice = [](const QString& from, const QString& to) {
        return QStringLiteral("Umbenennen von\r") + from + QStringLiteral("\rin\r") + to +
               QStringLiteral("\rgescheitert");
    };
    EXPECT_EQ(renameNotices, (QStringList{notice(gone, folder + QStringLiteral("20171026.png")),
                                          notice(refused, folder + QStringLiteral("20171027.png"))}));
    EXPECT_TRUE(QFileInfo::exists(refused)) << "a failed rename keeps the name";
    // The refused file still gets the time from its name, so the time is set before the rename is
    // tried.
    EXPECT_EQ(QFileInfo(refused).lastModified(), QDateTime(QDate(2017, 10, 27), QTime(0, 0)))
        << "its time is set";
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("20171025.jpg")));
    EXPECT_TRUE(out.error.contains(QStringLiteral("171028_d.jpg"))) << out.error.toStdString();
    // Three results and four progress calls: the callback ran for the broken picture as well, but
    // that picture ended the run.
    EXPECT_EQ(out.results.size(), 3u);
    EXPECT_EQ(progress.size(), 4);
    // The picture after the broken one is never processed.
    EXPECT_EQ(ReadAll(after), afterBytes) << "the run ended before the next picture";
    EXPECT_TRUE(QFileInfo::exists(broken));
    EXPECT_TRUE(QFileInfo::exists(after));
}

TEST_F(Redate, TheStopEndsBetweenPictures) {
    QImage img(16, 16, QImage::Format_RGB32);
    img.fill(Qt::blue);
    QStringList files;
    for (int i = 0; i < 3; ++i) {
        files << folder + QStringLiteral("17102%1.jpg").arg(i + 1);
        WriteAll(files.back(), EncodeJpeg(img, 90));
    }
    TRedateSettings s;
    s.choice.source = ts_FileName;
    s.targets = tv_FileName;
    // The callback returns true for indices 0 and 1 and false for 2, so the third file is not
    // handled and stays 171023.jpg.
    const TRedateOutcome out = Job(s).Run(files, [](int i, const QString&) { return i < 2; });
    EXPECT_TRUE(out.stopped);
    EXPECT_EQ(Names(folder), (QStringList{QStringLiteral("171023.jpg"), QStringLiteral("20171021.jpg"),
                                          QStringLiteral("20171022.jpg")}));
}

TEST(RedateTexts, QuestionAndFailureList) {
    const struct {
        TTimevalues targets;
        const char* expected;
    } cases[] = {
        {tv_DateTimeOriginal, "3 Bilder:\rDatumsangabe(n) ändern?"},
        {tv_FileTime, "3 Bilder:\rDatumsangabe(n) ändern?"},
        {tv_FileName, "3 Bilder:\rumbenennen?"},
        {tv_DateTime | tv_FileName, "3 Bilder:\rDatumsangabe(n) ändern und umbenennen?"},
        {0, "3 Bilder:\r?"},
    };
    // Date targets (Exif or file time) ask "Datumsangabe(n) ändern", the name target asks
    // "umbenennen", and both together are joined by "und"; no target leaves only the count and
    // "?".
    for (const auto& c : cases)
        EXPECT_EQ(RedateQuestion(3, c.targets), QString::fromUtf8(c.expected)) << c.targets;
    // The header ends in \r, and each entry is followed by \r\n, including the last.
    EXPECT_EQ(FailureListText({QStringLiteral("/a.jpg: Datumsinfo fehlt"), QStringLiteral("/b.jpg: x")}),
              QStringLiteral("Fehler bei:\r/a.jpg: Datumsinfo fehlt\r\n/b.jpg: x\r\n"));
}
