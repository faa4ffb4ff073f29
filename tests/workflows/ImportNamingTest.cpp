/*
 * Checks how an import names its copies. ImportDateName derives a target name from a JPEG's Exif
 * capture date or, without one, from its modification time. PlanImportNames turns source names,
 * given in the import's descending order, into source and target pairs, using a naming choice, the
 * names already in the target folder and an optional stop callback. SetUp writes seven small JPEGs
 * into a temporary card folder, so every test reads real files, and Names flattens a plan into
 * "source > target" strings so a whole plan is compared in one expectation.
 */
#include "workflows/ImportNaming.h"

#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Both instants are equal, but the dated photos get a file time one day later, so a name wrongly
// taken from the file time would read 20171026 instead of 20171025.
const QDateTime kShot(QDate(2017, 10, 25), QTime(17, 19, 52));
const QDateTime kFileTime(QDate(2017, 10, 25), QTime(17, 19, 52));

// A small JPEG with the capture date given (none: no Exif date at all) and a modification
// time of its own.
void MakePhoto(const QString& path, const std::optional<QDateTime>& captured, const QDateTime& modified) {
    QImage img(64, 48, QImage::Format_RGB32);
    img.fill(QColor(90, 120, 200));
    WriteAll(path, EncodeJpeg(img, 85));
    // Without a capture date no Exif date is written at all, so the name has to come from the file
    // time.
    if (captured) {
        TExifDataEx r;
        r.LoadFromFile(path);
        r.SetDate(TExifDate::Original, *captured);
        ASSERT_TRUE(StoreExif(path, r).isEmpty());
    }
    QFile f(path);
    // The file time is set last because writing the JPEG and its Exif updates the modification
    // time; QFile::setFileTime needs an open file, hence ReadWrite.
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(modified, QFileDevice::FileModificationTime));
}

class ImportNaming : public ::testing::Test {
protected:
    QTemporaryDir dir;
    // This relies on dir being declared first, since members are initialised in declaration order;
    // the trailing slash lets file names be appended directly.
    QString card = dir.path() + QStringLiteral("/card/");

    void SetUp() override {
        // QTemporaryDir makes only its own folder, so the card subfolder is created here.
        QDir().mkpath(card);
        // Two photos of the same second, one a minute later, one at midnight, one without
        // an Exif date, and one with a lower-case extension.
        MakePhoto(card + QStringLiteral("IMG_0001.JPG"), kShot, kFileTime.addDays(1));
        MakePhoto(card + QStringLiteral("IMG_0002.JPG"), kShot, kFileTime.addDays(1));
        // One minute later: 17:19:52 plus 60 s gives the name 20171025_172052.
        MakePhoto(card + QStringLiteral("IMG_0003.JPG"), kShot.addSecs(60), kFileTime.addDays(1));
        // A capture at exactly midnight yields a date-only name, 20171025.
        MakePhoto(card + QStringLiteral("IMG_0004.JPG"), QDateTime(QDate(2017, 10, 25), QTime(0, 0)),
                  kFileTime.addDays(1));
        // No Exif date and an unshifted file time: the name falls back to kFileTime with a
        // two-digit year, 171025_171952.
        MakePhoto(card + QStringLiteral("IMG_0005.JPG"), std::nullopt, kFileTime);
        // Same second as IMG_0001; the lower-case extension is carried into the target name.
        MakePhoto(card + QStringLiteral("img_0006.jpg"), kShot, kFileTime.addDays(1));
        // A third photo of kShot, the greatest of the three same-second names in descending order.
        MakePhoto(card + QStringLiteral("IMG_0007.JPG"), kShot, kFileTime.addDays(1));
    }

    // Each pair becomes one string, so a wrong pair shows both names in the failure message.
    static QStringList Names(const std::vector<TImportItem>& items) {
        QStringList names;
        for (const TImportItem& i : items)
            names << i.sourceName + QStringLiteral(" > ") + i.targetName;
        return names;
    }
};

} // namespace

TEST_F(ImportNaming, DateNamesFromTheCaptureDateElseTheFileTime) {
    const struct {
        const char* file;
        const char* name;
    } cases[] = {
        {"IMG_0001.JPG", "20171025_171952.JPG"},
        {"IMG_0003.JPG", "20171025_172052.JPG"},
        {"IMG_0004.JPG", "20171025.JPG"},
        {"IMG_0005.JPG", "171025_171952.JPG"}, // no Exif date: the file time, two-digit year
        {"img_0006.jpg", "20171025_171952.jpg"},
    };
    // The file name is streamed into the failure message so a failing case can be told apart.
    for (const auto& c : cases)
        EXPECT_EQ(ImportDateName(card + QString::fromUtf8(c.file)), QString::fromUtf8(c.name)) << c.file;
}

TEST_F(ImportNaming, TakenNamesFollowTheChoice) {
    // In descending order IMG_0007 is planned first and gets the plain name; with addition "a" the
    // second gets _a, and the third falls back to the counter _001.
    const QStringList sameSecond = {QStringLiteral("IMG_0007.JPG"), QStringLiteral("IMG_0002.JPG"),
                                    QStringLiteral("IMG_0001.JPG")};
    const struct {
        const char* what;
        QStringList picts; // in the import's descending order
        QStringList taken; // already in the target folder
        // The first field switches renaming by date: in the case with false the sources keep their
        // own names and taken names are not checked.
        TImportNaming naming;
        // For the case-insensitive case, 20171025_171952.jpg blocks the plain name, _A blocks _a
        // and _001 is taken, so the first free counter is _002.
        QStringList expected;
    } cases[] = {
        {"same second, addition \"a\": the greater source name gets the plain name",
         sameSecond,
         {},
         {true, tk_Addition, "a"},
         {"IMG_0007.JPG > 20171025_171952.JPG", "IMG_0002.JPG > 20171025_171952_a.JPG",
          "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"addition \"#\": a counter at once",
         sameSecond,
         {},
         {true, tk_Addition, "#"},
         {"IMG_0007.JPG > 20171025_171952.JPG", "IMG_0002.JPG > 20171025_171952_001.JPG",
          "IMG_0001.JPG > 20171025_171952_002.JPG"}},
        {"addition \"#x\" counts as \"#\"",
         {"IMG_0002.JPG", "IMG_0001.JPG"},
         {},
         {true, tk_Addition, "#x"},
         {"IMG_0002.JPG > 20171025_171952.JPG", "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"empty addition counts as \"#\"",
         {"IMG_0002.JPG", "IMG_0001.JPG"},
         {},
         {true, tk_Addition, ""},
         {"IMG_0002.JPG > 20171025_171952.JPG", "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"taken in the target, ignoring case; the free counter is searched",
         {"IMG_0001.JPG"},
         {"20171025_171952.jpg", "20171025_171952_A.JPG", "20171025_171952_001.JPG"},
         {true, tk_Addition, "a"},
         {"IMG_0001.JPG > 20171025_171952_002.JPG"}},
        {"the longer addition of a history box",
         {"IMG_0001.JPG"},
         {"20171025_171952.JPG"},
         {true, tk_Addition, "Urlaub"},
         {"IMG_0001.JPG > 20171025_171952_Urlaub.JPG"}},
        {"not taken: photos that are there already are left out, the others keep their names",
         {"IMG_0003.JPG", "IMG_0002.JPG", "IMG_0001.JPG"},
         {"20171025_171952.JPG"},
         {true, tk_Skip, "a"},
         {"IMG_0003.JPG > 20171025_172052.JPG"}},
        {"not taken, same second within the run: the photos of one card never clash, each is copied",
         sameSecond,
         {},
         {true, tk_Skip, "a"},
         {"IMG_0007.JPG > 20171025_171952.JPG", "IMG_0002.JPG > 20171025_171952_a.JPG",
          "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"not taken: a name there before leaves the photo out, an addition taken before is passed over",
         {"IMG_0003.JPG", "IMG_0007.JPG", "IMG_0002.JPG"},
         {"20171025_172052.jpg", "20171025_171952_A.JPG"},
         {true, tk_Skip, "a"},
         {"IMG_0007.JPG > 20171025_171952.JPG", "IMG_0002.JPG > 20171025_171952_001.JPG"}},
        {"overwrite: the name is kept",
         {"IMG_0003.JPG", "IMG_0001.JPG"},
         {"20171025_171952.JPG"},
         {true, tk_Overwrite, "a"},
         {"IMG_0003.JPG > 20171025_172052.JPG", "IMG_0001.JPG > 20171025_171952.JPG"}},
        {"overwrite, same second within the run: the addition rule, no photo replaces another",
         sameSecond,
         {},
         {true, tk_Overwrite, "a"},
         {"IMG_0007.JPG > 20171025_171952.JPG", "IMG_0002.JPG > 20171025_171952_a.JPG",
          "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"overwrite, the same card again: every photo gets its name of the first time",
         sameSecond,
         {"20171025_171952.JPG", "20171025_171952_a.JPG", "20171025_171952_001.JPG"},
         {true, tk_Overwrite, "a"},
         {"IMG_0007.JPG > 20171025_171952.JPG", "IMG_0002.JPG > 20171025_171952_a.JPG",
          "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"overwrite with a counter at once: within the run the counter, letter case ignored",
         {"img_0006.jpg", "IMG_0001.JPG"},
         {},
         {true, tk_Overwrite, "#"},
         {"img_0006.jpg > 20171025_171952.jpg", "IMG_0001.JPG > 20171025_171952_001.JPG"}},
        {"no renaming: the own names, nothing checked",
         {"IMG_0002.JPG", "IMG_0001.JPG"},
         {"IMG_0002.JPG"},
         {false, tk_Skip, "a"},
         {"IMG_0002.JPG > IMG_0002.JPG", "IMG_0001.JPG > IMG_0001.JPG"}},
        {"a photo without Exif date beside its dated twin of the same second",
         {"IMG_0005.JPG", "IMG_0001.JPG"},
         {"171025_171952.JPG"},
         {true, tk_Addition, "a"},
         {"IMG_0005.JPG > 171025_171952_a.JPG", "IMG_0001.JPG > 20171025_171952.JPG"}},
    };
    // Every case plans against the same fixture files, and its description labels any failure.
    for (const auto& c : cases)
        EXPECT_EQ(Names(PlanImportNames(card, c.picts, c.taken, c.naming)), c.expected) << c.what;
}

TEST_F(ImportNaming, AStopEndsThePlanBetweenPhotos) {
    int asked = 0;
    // The callback answers false on its first call and true on its second. Getting exactly one
    // item shows that it is asked before each photo, and that a true answer ends the plan with the
    // photos already planned. The empty braces pass no taken names and a default naming, which, as
    // the expected name shows, names by date.
    const auto items = PlanImportNames(card, {QStringLiteral("IMG_0003.JPG"), QStringLiteral("IMG_0001.JPG")},
                                       {}, {}, [&asked] { return ++asked > 1; });
    ASSERT_EQ(items.size(), 1u);
    // The kept item is the first source, IMG_0003, whose capture at 17:20:52 gives this name.
    EXPECT_EQ(items[0].targetName, QStringLiteral("20171025_172052.JPG"));
}
