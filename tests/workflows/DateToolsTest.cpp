/*
 * Checks the date helpers against tables of cases. getNewDate picks a picture's new date from an
 * Exif field, the file time, the file name or a manual value, and can shift it. The local
 * file-time setter and reader are checked under several time zones, and DateFileName and
 * CenturyFileName are checked as they build new names. Stored source numbers are mapped to
 * sources. Fixture JPEGs get their Exif dates through TExifDataEx before a table runs. The
 * time-zone tests change TZ through TScopedZone, so each expected wall time depends on the zone in
 * force during the call.
 */
#include "workflows/DateTools.h"

#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QSet>
#include <QTemporaryDir>
#include <ctime>
#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Builds a wall-clock value through WallClock, so expected dates compare as local times. Hour,
// minute and second default to zero, so W(2017, 10, 25) is midnight.
QDateTime W(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return WallClock(QDate(y, mo, d), QTime(h, mi, s));
}

// Renders a date as "yyyy-MM-dd hh:mm:ss", or "0" for an invalid one, so EXPECT_EQ compares
// readable text and a missing date has a value of its own.
std::string Text(const QDateTime& d) {
    return d.isValid() ? d.toString(QStringLiteral("yyyy-MM-dd hh:mm:ss")).toStdString() : "0";
}

// A small JPEG with the given Exif dates (an invalid one is left out).
void MakeJpeg(const QString& path, const QDateTime& orig, const QDateTime& digitized,
              const QDateTime& modified) {
    QImage img(32, 24, QImage::Format_RGB32);
    img.fill(Qt::darkCyan);
    // The picture is encoded and written first, and Exif dates are loaded and stored only
    // afterwards. With no valid date the early return leaves the plain encoder output, which the
    // no-Exif rows rely on.
    WriteAll(path, EncodeJpeg(img, 90));
    if (!orig.isValid() && !digitized.isValid() && !modified.isValid())
        return;
    TExifDataEx record;
    record.LoadFromFile(path);
    if (orig.isValid())
        record.SetDate(TExifDate::Original, orig);
    if (digitized.isValid())
        record.SetDate(TExifDate::Digitized, digitized);
    if (modified.isValid())
        record.SetDate(TExifDate::Modified, modified);
    (void)StoreExif(path, record);
}

// The local zone for the lifetime of the guard.
class TScopedZone {
public:
    // Setting TZ through TScopedEnv and then calling tzset makes the C library reread the zone, so
    // local-time conversions in the code under test follow it.
    explicit TScopedZone(const char* zone) : FEnv("TZ", zone) { tzset(); }
    ~TScopedZone() { tzset(); }

private:
    TScopedEnv FEnv;
};

} // namespace

TEST(DateTools, NewDateBySourceShiftAndMissingDates) {
    QTemporaryDir dir;
    const QString all = dir.filePath(QStringLiteral("alle.jpg"));
    MakeJpeg(all, W(2017, 10, 25, 17, 19, 52), W(2017, 10, 26, 8, 0, 1), W(2018, 1, 2, 3, 4, 5));
    const QString onlyModified = dir.filePath(QStringLiteral("nur_datetime.jpg"));
    MakeJpeg(onlyModified, {}, {}, W(2018, 1, 2, 3, 4, 5));
    const QString onlyOrig = dir.filePath(QStringLiteral("nur_orig.jpg"));
    MakeJpeg(onlyOrig, W(2017, 10, 25, 17, 19, 52), {}, {});
    const QString noExif = dir.filePath(QStringLiteral("scan.jpg"));
    MakeJpeg(noExif, {}, {}, {});
    const QString png = dir.filePath(QStringLiteral("20171025_171952_Rom.png"));
    QImage(8, 8, QImage::Format_RGB32).save(png);
    const QString named = dir.filePath(QStringLiteral("20171025_171952_Rom.jpg"));
    QFile::copy(noExif, named);
    const QString shortNamed = dir.filePath(QStringLiteral("171025 Rom.jpg"));
    QFile::copy(noExif, shortNamed);
    // The time 2016-02-29 23:59:58 is late on a leap day, so the 60-day earlier shift below
    // crosses both February and the year end.
    ASSERT_TRUE(SetFileWallTime(noExif, W(2016, 2, 29, 23, 59, 58)));

    // The third field sets the direction: false adds the days and time, true subtracts them.
    // Applied to 2017-10-25 17:19:52, 'later' gives 2017-10-26 19:49:52 and 'earlier' gives
    // 2017-10-24 14:49:52.
    const TDateDifference later{1, QTime(2, 30), false};
    const TDateDifference earlier{1, QTime(2, 30), true};
    const QDateTime manual = W(2001, 2, 3, 4, 5, 6);
    const struct {
        const char* what;
        int source;
        QString file;
        bool relative;
        TDateDifference diff;
        QDateTime expected;  // invalid: none
        const char* failure; // the failure line's end, or nothing
    } cases[] = {
        {"capture date first", ts_ExifOrig, all, false, {}, W(2017, 10, 25, 17, 19, 52), nullptr},
        {"digitizing date first", ts_ExifDigitized, all, false, {}, W(2017, 10, 26, 8, 0, 1), nullptr},
        {"modification date first", ts_ExifDateTime, all, false, {}, W(2018, 1, 2, 3, 4, 5), nullptr},
        {"capture date missing: modification date",
         ts_ExifOrig,
         onlyModified,
         false,
         {},
         W(2018, 1, 2, 3, 4, 5),
         nullptr},
        {"digitizing missing: capture date",
         ts_ExifDigitized,
         onlyOrig,
         false,
         {},
         W(2017, 10, 25, 17, 19, 52),
         nullptr},
        {"modification missing: capture date",
         ts_ExifDateTime,
         onlyOrig,
         false,
         {},
         W(2017, 10, 25, 17, 19, 52),
         nullptr},
        {"no Exif date", ts_ExifOrig, noExif, false, {}, {}, ": Datumsinfo fehlt"},
        {"no Exif date, relative", ts_ExifOrig, noExif, true, later, {}, ": Datumsinfo fehlt"},
        {"a PNG has no Exif date", ts_ExifDigitized, png, false, {}, {}, ": Datumsinfo fehlt"},
        {"missing file",
         ts_ExifOrig,
         dir.filePath(QStringLiteral("weg.jpg")),
         false,
         {},
         {},
         ": Datumsinfo fehlt"},
        {"file time", ts_FileDate, noExif, false, {}, W(2016, 2, 29, 23, 59, 58), nullptr},
        {"file time of a missing file",
         ts_FileDate,
         dir.filePath(QStringLiteral("weg.jpg")),
         false,
         {},
         {},
         ": Datumsinfo fehlt"},
        {"file name", ts_FileName, named, false, {}, W(2017, 10, 25, 17, 19, 52), nullptr},
        {"file name of a PNG", ts_FileName, png, false, {}, W(2017, 10, 25, 17, 19, 52), nullptr},
        {"short file name date", ts_FileName, shortNamed, false, {}, W(2017, 10, 25), nullptr},
        {"file name without date", ts_FileName, all, false, {}, {}, ": Datumsinfo fehlt"},
        {"manual", ts_manuell, all, false, {}, manual, nullptr},
        {"manual is never shifted", ts_manuell, all, true, later, manual, nullptr},
        {"relative later", ts_ExifOrig, all, true, later, W(2017, 10, 26, 19, 49, 52), nullptr},
        {"relative earlier", ts_FileName, named, true, earlier, W(2017, 10, 24, 14, 49, 52), nullptr},
        {"relative off: difference ignored", ts_FileName, named, false, earlier, W(2017, 10, 25, 17, 19, 52),
         nullptr},
        {"earlier over the turn of the year",
         ts_FileDate,
         noExif,
         true,
         {60, QTime(23, 59, 59), true},
         W(2015, 12, 30, 23, 59, 59),
         nullptr},
        {"999 days later",
         ts_ExifOrig,
         onlyOrig,
         true,
         {999, QTime(0, 0), false},
         W(2020, 7, 20, 17, 19, 52),
         nullptr},
        {"unknown source", 6, all, false, {}, {}, ": Datumsquelle nicht vorgesehen"},
        {"negative source", -1, all, false, {}, {}, ": Datumsquelle nicht vorgesehen"},
    };
    // Every choice carries the manual date, but only the ts_manuell rows return it, and they
    // return it unshifted even when relative is on.
    for (const auto& c : cases) {
        TDateChoice choice;
        choice.relative = c.relative;
        choice.diff = c.diff;
        choice.manual = manual;
        QStringList failures;
        // This overload takes the source apart from the choice. Trace of the year-end row:
        // 2016-02-29 23:59:58 minus 60 days is 2015-12-31 23:59:58, and minus 23:59:59 more it is
        // 2015-12-30 23:59:59.
        const QDateTime d = getNewDate(c.source, c.file, &failures, choice);
        EXPECT_EQ(Text(d), Text(c.expected)) << c.what;
        // A failing call adds exactly one line, the file path followed by the row's text. A row
        // without a failure must leave the list empty.
        if (c.failure)
            EXPECT_EQ(failures, QStringList{c.file + QString::fromUtf8(c.failure)}) << c.what;
        else
            EXPECT_TRUE(failures.isEmpty()) << c.what;
        // Without a list the same date, and nothing else to tell.
        EXPECT_EQ(Text(getNewDate(c.source, c.file, nullptr, choice)), Text(c.expected)) << c.what;
    }
}

// A manual date in the year before 1 comes back invalid, with the same "Datumsinfo fehlt" line as
// a missing date. 0001-01-01 00:00:00 is still returned as it stands.
TEST(DateTools, DatesBeforeTheYearOneCountAsNone) {
    TDateChoice choice;
    choice.source = ts_manuell;
    choice.manual = WallClock(QDate(0, 12, 31), QTime(12, 0)); // the year before 1 (proleptic)
    QStringList failures;
    EXPECT_FALSE(getNewDate(choice, QStringLiteral("/x/a.jpg"), &failures).isValid());
    EXPECT_EQ(failures, QStringList{QStringLiteral("/x/a.jpg: Datumsinfo fehlt")});
    choice.manual = W(1, 1, 1, 0, 0, 0);
    EXPECT_EQ(Text(getNewDate(choice, QStringLiteral("/x/a.jpg"))), "0001-01-01 00:00:00");
}

// File times are local wall-clock times: set and read back across the changes of daylight
// saving time, in zones on both halves of the earth.
TEST(DateTools, FileTimesAcrossTimeZonesAndDaylightSavingChanges) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("a.jpg"));
    WriteAll(file, "x");
    const struct {
        const char* zone;
        QDateTime set;
        QDateTime readBack;
        qint64 utcSeconds; // the instant stored in the file system
    } cases[] = {
        {"Europe/Berlin", W(2017, 7, 1, 12, 0, 0), W(2017, 7, 1, 12, 0, 0), 1498903200},
        {"Europe/Berlin", W(2017, 1, 1, 12, 0, 0), W(2017, 1, 1, 12, 0, 0), 1483268400},
        // 02:30 on the day summer time begins does not exist: it counts in winter time.
        {"Europe/Berlin", W(2017, 3, 26, 2, 30, 0), W(2017, 3, 26, 3, 30, 0), 1490491800},
        // 02:30 on the day summer time ends happens twice; it stays 02:30.
        {"Europe/Berlin", W(2017, 10, 29, 2, 30, 0), W(2017, 10, 29, 2, 30, 0), -1},
        {"America/New_York", W(2017, 3, 12, 2, 30, 0), W(2017, 3, 12, 3, 30, 0), 1489303800},
        {"America/New_York", W(2017, 7, 4, 9, 15, 42), W(2017, 7, 4, 9, 15, 42), 1499174142},
        {"Australia/Sydney", W(2017, 1, 15, 10, 0, 0), W(2017, 1, 15, 10, 0, 0), 1484434800},
        {"UTC", W(2017, 3, 26, 2, 30, 0), W(2017, 3, 26, 2, 30, 0), 1490495400},
    };
    // The stored instants follow the zone's offset. 12:00 on 2017-01-01 in Berlin winter time is
    // 11:00 UTC, 1483268400. The missing 02:30 on 2017-03-26, taken as winter time, is 01:30 UTC,
    // 1490491800, and reads back as 03:30 summer time. For the 02:30 that happens twice, -1 skips
    // the instant check.
    for (const auto& c : cases) {
        // A fresh guard per row means each row's set and read both run in that row's zone.
        TScopedZone zone(c.zone);
        ASSERT_TRUE(SetFileWallTime(file, c.set)) << c.zone;
        EXPECT_EQ(Text(FileWallTime(file)), Text(c.readBack)) << c.zone << " " << Text(c.set);
        struct stat st {};
        // stat gives the raw mtime in seconds since the epoch, which does not depend on TZ, so
        // this checks what was stored and not what FileWallTime reports.
        ASSERT_EQ(stat(QFile::encodeName(file).constData(), &st), 0);
        if (c.utcSeconds >= 0) {
            EXPECT_EQ(qint64(st.st_mtime), c.utcSeconds) << c.zone << " " << Text(c.set);
        }
    }
}

// Shifts add calendar days to the wall time. One day after 2017-03-25 12:00 in Berlin is
// 2017-03-26 12:00, though only 23 hours pass. A 1:30 shift from 01:00 that day lands on 02:30,
// which does not exist locally, and the result keeps it as written.
TEST(DateTools, ShiftsCountCalendarDaysOverDaylightSavingChanges) {
    TScopedZone zone("Europe/Berlin");
    QTemporaryDir dir;
    const struct {
        const char* what;
        QDateTime fileTime;
        TDateDifference diff;
        QDateTime expected;
    } cases[] = {
        {"one day over the spring change",
         W(2017, 3, 25, 12, 0, 0),
         {1, QTime(0, 0), false},
         W(2017, 3, 26, 12, 0, 0)},
        {"one day back over the autumn change",
         W(2017, 10, 30, 12, 0, 0),
         {1, QTime(0, 0), true},
         W(2017, 10, 29, 12, 0, 0)},
        {"into the spring gap", W(2017, 3, 26, 1, 0, 0), {0, QTime(1, 30), false}, W(2017, 3, 26, 2, 30, 0)},
    };
    for (const auto& c : cases) {
        // The same file is rewritten and given a new time in each row, so each shift starts from
        // that row's file time.
        const QString file = dir.filePath(QStringLiteral("f.jpg"));
        WriteAll(file, "x");
        ASSERT_TRUE(SetFileWallTime(file, c.fileTime));
        TDateChoice choice;
        choice.source = ts_FileDate;
        choice.relative = true;
        choice.diff = c.diff;
        EXPECT_EQ(Text(getNewDate(choice, file)), Text(c.expected)) << c.what;
    }
    // A name in the spring gap is a date like any other.
    TDateChoice byName;
    byName.source = ts_FileName;
    EXPECT_EQ(Text(getNewDate(byName, QStringLiteral("/x/20170326_023000.jpg"))), "2017-03-26 02:30:00");
}

// DateFileName builds yyyyMMdd_hhmmss, or yyyyMMdd alone at midnight, then the suffix, then the
// extension as written. When the predicate says a name is taken, it appends the smallest free
// number from _01, in two digits even past nine. A name with another extension never collides.
TEST(DateTools, NamesAfterTheDate) {
    const QString f = QStringLiteral("/b/Rom/");
    const struct {
        const char* what;
        QString file;
        QDateTime date;
        QString suffix;
        QStringList existing; // names in the folder besides the file
        QString expected;
    } cases[] = {
        {"the name is the file's own: _01",
         f + QStringLiteral("20171025_171952_Rom.jpg"),
         W(2017, 10, 25, 17, 19, 52),
         QStringLiteral("_Rom"),
         {},
         f + QStringLiteral("20171025_171952_Rom_01.jpg")},
        {"first of two in the same second",
         f + QStringLiteral("IMG_1.jpg"),
         W(2017, 10, 25, 17, 19, 52),
         {},
         {},
         f + QStringLiteral("20171025_171952.jpg")},
        {"second of two in the same second",
         f + QStringLiteral("IMG_2.jpg"),
         W(2017, 10, 25, 17, 19, 52),
         {},
         {QStringLiteral("20171025_171952.jpg")},
         f + QStringLiteral("20171025_171952_01.jpg")},
        {"the smallest free number",
         f + QStringLiteral("IMG_3.jpg"),
         W(2017, 10, 25, 17, 19, 52),
         {},
         {QStringLiteral("20171025_171952.jpg"), QStringLiteral("20171025_171952_02.jpg")},
         f + QStringLiteral("20171025_171952_01.jpg")},
        {"past nine",
         f + QStringLiteral("IMG_3.jpg"),
         W(2017, 10, 25, 17, 19, 52),
         {},
         {QStringLiteral("20171025_171952.jpg"), QStringLiteral("20171025_171952_01.jpg"),
          QStringLiteral("20171025_171952_02.jpg"), QStringLiteral("20171025_171952_03.jpg"),
          QStringLiteral("20171025_171952_04.jpg"), QStringLiteral("20171025_171952_05.jpg"),
          QStringLiteral("20171025_171952_06.jpg"), QStringLiteral("20171025_171952_07.jpg"),
          QStringLiteral("20171025_171952_08.jpg"), QStringLiteral("20171025_171952_09.jpg")},
         f + QStringLiteral("20171025_171952_10.jpg")},
        {"midnight: the day alone",
         f + QStringLiteral("scan.jpg"),
         W(2017, 10, 25),
         QStringLiteral(" Oma"),
         {},
         f + QStringLiteral("20171025 Oma.jpg")},
        {"one second past midnight",
         f + QStringLiteral("scan.jpg"),
         W(2017, 10, 25, 0, 0, 1),
         {},
         {},
         f + QStringLiteral("20171025_000001.jpg")},
        {"extension as written",
         f + QStringLiteral("IMG_9.JPeg"),
         W(1999, 12, 31, 23, 59, 59),
         {},
         {},
         f + QStringLiteral("19991231_235959.JPeg")},
        {"a PNG",
         f + QStringLiteral("bild.png"),
         W(2017, 10, 25, 17, 19, 52),
         {},
         {},
         f + QStringLiteral("20171025_171952.png")},
        {"another extension does not count",
         f + QStringLiteral("bild.png"),
         W(2017, 10, 25, 17, 19, 52),
         {},
         {QStringLiteral("20171025_171952.jpg")},
         f + QStringLiteral("20171025_171952.png")},
    };
    for (const auto& c : cases) {
        // The file's own path always counts as taken, which is why a file that already carries its
        // date name gets _01. Existing names become full paths in the same folder because the
        // predicate is asked about full paths.
        QSet<QString> taken{c.file};
        for (const QString& name : c.existing)
            taken.insert(f + name);
        EXPECT_EQ(DateFileName(c.file, c.date, c.suffix, [&](const QString& p) { return taken.contains(p); }),
                  c.expected)
            << c.what;
    }
}

// CenturyFileName puts a century in front of the name. When the name is longer than six
// characters, it also puts an underscore after the sixth original character, unless one is already
// there. nullopt means no rename. The rows fix 49 to get 20 and 50 to get 19. IMG_1234 is changed
// without any check for a date. The two names left alone already begin with 20 and 19.
TEST(DateTools, CenturyBeforeNames) {
    const struct {
        const char* name;
        const char* expected; // nullptr: left as it is
    } cases[] = {
        {"1710251719.jpg", "20171025_1719.jpg"},
        {"980101.jpg", "19980101_.jpg"}, // the seventh character is the dot
        {"2017_x.jpg", nullptr},
        {"19980101.jpg", nullptr},
        {"051224_a.jpg", "20051224_a.jpg"}, // an underscore in place stays alone
        {"491231.jpg", "20491231_.jpg"},
        {"500101.jpg", "19500101_.jpg"},
        {"IMG_1234.jpg", "19IMG_12_34.jpg"}, // no date is examined
        {"0a.jpg", "200a.jpg"},              // six characters or fewer: nothing inserted
    };
    for (const auto& c : cases) {
        const auto n = CenturyFileName(QString::fromUtf8(c.name));
        if (c.expected)
            EXPECT_EQ(n.value_or(QStringLiteral("<unverändert>")), QString::fromUtf8(c.expected)) << c.name;
        else
            EXPECT_FALSE(n.has_value()) << c.name;
    }
}

// Stored settings 0 to 5 map to the sources in enum order, and 6, -1 and 99 fall back to
// ts_FileName. The Exif label ends in a space, and the comparison keeps it.
TEST(DateTools, SourcesAsStoredAndShown) {
    const int stored[] = {0, 1, 2, 3, 4, 5, 6, -1, 99};
    const TTimeSource expected[] = {ts_ExifOrig, ts_ExifDigitized, ts_ExifDateTime, ts_FileDate, ts_FileName,
                                    ts_manuell,  ts_FileName,      ts_FileName,     ts_FileName};
    for (size_t i = 0; i < std::size(stored); ++i)
        EXPECT_EQ(TimeSourceFromSetting(stored[i]), expected[i]) << stored[i];
    EXPECT_EQ(TimeSourceText(ts_ExifOrig), QStringLiteral("Exif-Info: DateTimeOrig "));
    EXPECT_EQ(TimeSourceText(ts_FileName), QStringLiteral("Dateiname (falls jjmmdd...)"));
}
