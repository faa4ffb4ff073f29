/*
 * Checks the survey of an import source and the texts and folders derived from it.
 * SurveyImportSource counts a folder's JPEGs, lists those dated from a chosen day on, and records
 * the earliest and latest file times. ImportCountText, ImportBrowseText and ImportTargetInfo turn
 * folders into dialog texts, while ImportAutoDir and DeepestExistingFolder derive target paths.
 * The last test drives TPhotoImport's dialog state through Activate, SetSince, SetTargetDir and
 * SetSource. The helpers write files that are not real pictures, so everything checked here rests
 * on file names and modification times alone.
 */
#include "workflows/ImportSurvey.h"

#include "support/TestSupport.h"
#include "workflows/PhotoImport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// These two straddle midnight between 23 and 24 October, one second apart, to pin down where a
// since day begins.
const QDateTime kOct23Late(QDate(2017, 10, 23), QTime(23, 59, 59));
const QDateTime kOct24Midnight(QDate(2017, 10, 24), QTime(0, 0, 0));
const QDateTime kOct25(QDate(2017, 10, 25), QTime(17, 19, 52));

// One file to make: its name relative to the folder and its modification time.
struct TFileSpec {
    const char* name;
    QDateTime time;
};

// Parent folders are made first so that names with subfolders, such as DCIM/100CANON/..., work;
// the time is set after the write, which would otherwise update it.
void MakeFile(const QString& path, const QDateTime& time) {
    QDir().mkpath(QFileInfo(path).path());
    WriteAll(path, "not really a picture");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(time, QFileDevice::FileModificationTime));
}

// Returns the folder with a trailing slash, which callers rely on when appending names.
QString MakeFolder(const QTemporaryDir& dir, const QString& name, std::initializer_list<TFileSpec> files) {
    const QString folder = dir.path() + u'/' + name + u'/';
    QDir().mkpath(folder);
    for (const TFileSpec& f : files)
        MakeFile(folder + QString::fromUtf8(f.name), f.time);
    return folder;
}

} // namespace

// In the first case only a.JPG, B.jpg and c.Jpg count, because .jpeg, .png, a trailing .bak and a
// leading-dot name do not. In the last case, comparing as text without case gives IMG_9 > Img_100
// > img_10, since '9' sorts above '1' and img_100 extends img_10.
TEST(ImportSurvey, TakesJpgInAnyCaseOnlyInDescendingNameOrderAndFromTheDayChosen) {
    QTemporaryDir dir;
    const struct {
        const char* what;
        std::initializer_list<TFileSpec> files;
        // nullopt takes every photo.
        std::optional<QDate> since;
        // Counts every JPG of the folder, whatever its date; picts keeps only those from the since
        // day on, sorted by name in descending order and ignoring case.
        int count;
        QStringList picts;
        // These span every counted photo, including those before since.
        QDateTime earliest, latest;
    } cases[] = {
        {"mixed extensions: .jpeg, .png, .JPG.bak, hidden files and folders do not count",
         {{"a.JPG", kOct25},
          {"B.jpg", kOct24Midnight},
          {"c.Jpg", kOct23Late},
          {"d.jpeg", kOct25},
          {"e.png", kOct25},
          {"f.JPG.bak", kOct25},
          {".hidden.JPG", kOct25}},
         std::nullopt,
         3,
         {"c.Jpg", "B.jpg", "a.JPG"},
         kOct23Late,
         kOct25},
        {"from 24.10.2017: a file of 23.10. 23:59:59 counts but is not copied, 00:00:00 is",
         {{"IMG_0001.JPG", kOct23Late}, {"IMG_0002.JPG", kOct24Midnight}, {"IMG_0003.JPG", kOct25}},
         QDate(2017, 10, 24),
         3,
         {"IMG_0003.JPG", "IMG_0002.JPG"},
         kOct23Late,
         kOct25},
        {"a day after every photo: all counted, none to copy",
         {{"IMG_0001.JPG", kOct23Late}, {"IMG_0002.JPG", kOct25}},
         QDate(2017, 10, 26),
         2,
         {},
         kOct23Late,
         kOct25},
        {"numbers sort as text, ignoring case",
         {{"img_10.jpg", kOct25}, {"IMG_9.JPG", kOct24Midnight}, {"Img_100.JPG", kOct23Late}},
         std::nullopt,
         3,
         {"IMG_9.JPG", "Img_100.JPG", "img_10.jpg"},
         kOct23Late,
         kOct25},
    };
    // A separate folder per case keeps one case's files out of the next survey.
    int n = 0;
    for (const auto& c : cases) {
        const QString folder = MakeFolder(dir, QStringLiteral("case%1").arg(n++), c.files);
        // A folder whose name ends in .JPG must not be counted as a photo.
        QDir().mkpath(folder + QStringLiteral("folder.JPG")); // a folder is no photo
        const TImportSurvey s = SurveyImportSource(folder, c.since);
        EXPECT_EQ(s.jpegCount, c.count) << c.what;
        EXPECT_EQ(s.picts, c.picts) << c.what;
        // Every case has at least one counted file, so both times must be set before they are
        // dereferenced.
        ASSERT_TRUE(s.earliest && s.latest) << c.what;
        EXPECT_EQ(*s.earliest, c.earliest) << c.what;
        EXPECT_EQ(*s.latest, c.latest) << c.what;
    }
}

// Compares the dialog's own count text with the folder dialog's text, which adds how many photos
// would be copied from the since day on.
TEST(ImportSurvey, CountTextsForTheDialogAndForTheFolderDialog) {
    QTemporaryDir dir;
    // x.jpeg is not counted, hence the singular 1 JPG-Bild.
    const QString one =
        MakeFolder(dir, QStringLiteral("one"), {{"IMG_0001.JPG", kOct25}, {"x.jpeg", kOct23Late}});
    // Two photos an hour apart on one day show a single date instead of a range.
    const QString sameDay = MakeFolder(dir, QStringLiteral("sameDay"),
                                       {{"IMG_0001.JPG", kOct25}, {"IMG_0002.JPG", kOct25.addSecs(-3600)}});
    const QString days = MakeFolder(
        dir, QStringLiteral("days"),
        {{"IMG_0001.JPG", kOct23Late}, {"IMG_0002.JPG", kOct24Midnight}, {"IMG_0003.JPG", kOct25}});
    // The only JPG lies two levels down in DCIM/100CANON, which earns the text about subfolders
    // with pictures.
    const QString card = MakeFolder(dir, QStringLiteral("card"), {{"readme.txt", kOct25}});
    MakeFile(card + QStringLiteral("DCIM/100CANON/IMG_0001.jpg"), kOct25);
    // Only .jpeg files, even in nested subfolders, so the plain no-JPG text follows: a .jpeg does
    // not count as a picture in subfolders either.
    const QString noPictures = MakeFolder(dir, QStringLiteral("none"), {{"x.jpeg", kOct25}});
    MakeFile(noPictures + QStringLiteral("sub/deeper/y.jpeg"), kOct25);
    const QString empty = MakeFolder(dir, QStringLiteral("empty"), {});

    const struct {
        QString folder;
        std::optional<QDate> since;
        QString own, browse;
    } cases[] = {
        {one, std::nullopt, "Der Ordner enthält 1 JPG-Bild (25.10.17)", "1 JPG-Bild, 1 Bilder zu kopieren"},
        {sameDay, std::nullopt, "Der Ordner enthält 2 JPG-Bilder (25.10.17)",
         "2 JPG-Bilder, 2 Bilder zu kopieren"},
        {days, QDate(2017, 10, 24), "Der Ordner enthält 3 JPG-Bilder (23.10.17 bis 25.10.17)",
         "3 JPG-Bilder, 2 Bilder zu kopieren"},
        {card, std::nullopt, "enthält keine JPG-Bilder, hat aber Unterordner mit Bildern.",
         "enthält keine JPG-Bilder, hat aber Unterordner mit Bildern., 0 Bilder zu kopieren"},
        {noPictures, std::nullopt, "enthält keine JPG-Bilder",
         "enthält keine JPG-Bilder, 0 Bilder zu kopieren"},
        {empty, std::nullopt, "enthält keine JPG-Bilder", "enthält keine JPG-Bilder, 0 Bilder zu kopieren"},
    };
    for (const auto& c : cases) {
        const TImportSurvey s = SurveyImportSource(c.folder, c.since);
        EXPECT_EQ(ImportCountText(s, true), c.own) << c.folder.toStdString();
        // ImportBrowseText surveys the folder itself; with since 24.10. the days folder counts 3
        // but copies 2.
        EXPECT_EQ(ImportBrowseText(c.folder, c.since), c.browse) << c.folder.toStdString();
    }
}

TEST(ImportSurvey, TargetTextsTellWhatTheFolderHoldsOrThatItWillBeMade) {
    QTemporaryDir dir;
    // Four files, two of them JPG in any case (b.jpeg does not count), plus two subfolders made
    // below.
    const QString full = MakeFolder(
        dir, QStringLiteral("full"),
        {{"20171025_171952.jpg", kOct25}, {"a.JPG", kOct25}, {"b.jpeg", kOct25}, {"notes.txt", kOct25}});
    QDir().mkpath(full + QStringLiteral("sub1"));
    QDir().mkpath(full + QStringLiteral("sub2"));
    const QString plain = MakeFolder(dir, QStringLiteral("plain"), {{"notes.txt", kOct25}});

    TImportTargetInfo info = ImportTargetInfo(full);
    EXPECT_TRUE(info.exists);
    // Only direct entries are counted: both subfolders and all four files.
    EXPECT_EQ(info.text, QStringLiteral("Ordner enthält direkt 2 Unterordner und 4 Dateien"));
    // The warning counts JPG files only.
    EXPECT_EQ(info.warning, QStringLiteral("Der Zielordner enthält bereits 2 JPG-Bilder."));

    info = ImportTargetInfo(plain);
    EXPECT_EQ(info.text, QStringLiteral("Ordner enthält direkt 0 Unterordner und 1 Dateien"));
    EXPECT_EQ(info.warning, QString()) << "no JPEG: no warning";

    // For a folder that does not exist yet there are no counts, only a hint that it will be made;
    // the hint carries a \r between its two parts.
    info = ImportTargetInfo(dir.path() + QStringLiteral("/2017/10/25/"));
    EXPECT_FALSE(info.exists);
    EXPECT_EQ(info.text, QStringLiteral("Ordner existiert noch nicht"));
    EXPECT_EQ(
        info.hint,
        QStringLiteral("Der Ordner wird automatisch angelegt,\rwenn der Kopiervorgang gestartet wird."));

    // The automatic folder is year/month/day relative to the album; without a date there is none.
    EXPECT_EQ(ImportAutoDir(kOct24Midnight), QStringLiteral("2017/10/24/"));
    EXPECT_EQ(ImportAutoDir(std::nullopt), QString());
    const QString album = dir.path() + u'/';
    // The path below full does not exist, so the search climbs back to full. An existing folder
    // comes back unchanged, and an empty path gives the album passed as the second argument.
    EXPECT_EQ(DeepestExistingFolder(full + QStringLiteral("2017/10/"), album), full);
    EXPECT_EQ(DeepestExistingFolder(full, album), full);
    EXPECT_EQ(DeepestExistingFolder(QString(), album), album);
}

// The dialog's state: the target follows the earliest photo until the user chooses one, a
// survey puts it back, and copying keeps what the user chose.
TEST(PhotoImportState, TheTargetFollowsTheEarliestPhotoBelowTheAlbumFolder) {
    QTemporaryDir dir;
    const QString album = dir.path() + QStringLiteral("/Bilder/");
    // The earliest photo is the one of 23.10. at 23:59:59, and it dates the automatic target.
    const QString card =
        MakeFolder(dir, QStringLiteral("card"), {{"IMG_0001.JPG", kOct23Late}, {"IMG_0002.JPG", kOct25}});
    QDir().mkpath(album);
    TPhotoImport import;
    import.Activate(album, dir.path() + QStringLiteral("/gone/"));
    // Activating with a source that no longer exists leaves no source, the album as target, empty
    // texts and nothing to copy.
    EXPECT_EQ(import.SrcDir(), QString()) << "a stored source that is gone counts as none";
    EXPECT_EQ(import.TargetDir(), album);
    EXPECT_EQ(import.CountText(), QString());
    EXPECT_EQ(import.CopyText(), QString());
    EXPECT_FALSE(import.CanCopy());

    import.Activate(album, card);
    EXPECT_EQ(import.SrcDir(), card);
    // AutoDir comes from the earliest file time, 23.10.2017 23:59:59, giving 2017/10/23/.
    EXPECT_EQ(import.AutoDir(), QStringLiteral("2017/10/23/"));
    EXPECT_EQ(import.TargetDir(), album + QStringLiteral("2017/10/23/"));
    EXPECT_EQ(import.CopyText(), QStringLiteral("2 Bilder zu kopieren"));
    EXPECT_TRUE(import.CanCopy());
    // The chooser opens at the deepest existing part of the target; once 2017 is made below the
    // album, it opens there.
    EXPECT_EQ(import.TargetChooserStart(), album) << "nothing of the target exists: the album folder";
    QDir().mkpath(album + QStringLiteral("2017"));
    EXPECT_EQ(import.TargetChooserStart(), album + QStringLiteral("2017/"));

    import.SetSince(QDate(2017, 10, 24));
    // From 24.10. on only IMG_0002 is left to copy, yet the target keeps the date of the earliest
    // photo in the whole folder.
    EXPECT_EQ(import.PictsToCopy(), QStringList{QStringLiteral("IMG_0002.JPG")});
    EXPECT_EQ(import.TargetDir(), album + QStringLiteral("2017/10/23/"))
        << "dated by every photo of the folder";

    const QString mine = dir.path() + QStringLiteral("/Mine/");
    import.SetTargetDir(mine);
    // A hand-chosen target goes into the job unchanged.
    EXPECT_EQ(import.Job().targetFolder, mine) << "copying keeps the folder chosen by hand";
    import.SetSource(card);
    // Setting the source again surveys it anew and replaces the hand-chosen target with the dated
    // one.
    EXPECT_EQ(import.TargetDir(), album + QStringLiteral("2017/10/23/")) << "a new survey dates it again";
    import.SetSource(QString());
    // Without a source the target falls back to the album and copying is not possible.
    EXPECT_EQ(import.TargetDir(), album);
    EXPECT_FALSE(import.CanCopy());
}
