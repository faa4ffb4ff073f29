/*
 * Works out a picture's new date and new name for re-dating. getNewDate takes a date from the
 * chosen source (an Exif date, the file's time, the date at the start of its name or the manual
 * date), held as wall clock in a UTC QDateTime. It then moves the date by the relative difference.
 * DateFileBase and DateFileName turn the date into a file name that is not taken, and
 * SetFileWallTime writes it back as the file's time through LocalInstant, which maps the wall
 * clock to the local zone.
 */
#include "workflows/DateTools.h"

#include "common/FileNameDate.h"
#include "common/FileNames.h"
#include "metadata/ExifFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <algorithm>

namespace lumo {

QString TimeSourceText(TTimeSource source) {
    switch (source) {
    case ts_ExifOrig:
        return QStringLiteral("Exif-Info: DateTimeOrig ");
    case ts_ExifDigitized:
        return QStringLiteral("Exif-Info: DateTimeDigitized");
    case ts_ExifDateTime:
        return QStringLiteral("Exif-Info: DateTime");
    case ts_FileDate:
        return QStringLiteral("Datei-Änderungsdatum");
    case ts_FileName:
        return QStringLiteral("Dateiname (falls jjmmdd...)");
    case ts_manuell:
        return QStringLiteral("manuell angegebenes Datum");
    }
    // A value outside the enum falls past the switch and gives an empty text.
    return {};
}

TTimeSource TimeSourceFromSetting(int value) {
    // Example: 5 stays manual, while 4 and any value such as 7 or -1 give the file name.
    if ((value >= 0 && value <= 3) || value == 5)
        return TTimeSource(value);
    return ts_FileName;
}

QDateTime WallClock(const QDate& date, const QTime& time) {
    // Either part invalid makes the result invalid, which getNewDate takes as "no date".
    if (!date.isValid() || !time.isValid())
        return {};
    // Rebuilt from hour, minute and second so that milliseconds drop: 12:34:56.789 becomes
    // 12:34:56.
    const QTime whole(time.hour(), time.minute(), time.second());
    return QDateTime(date, whole, Qt::UTC);
}

QDateTime WallClock(const QDateTime& any) {
    // date() and time() keep the fields also of a local time in a daylight-saving gap.
    return WallClock(any.date(), any.time());
}

QDateTime FileWallTime(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    // The time is read in local time so that the wall clock shows the local fields, not the UTC
    // ones.
    return WallClock(info.lastModified().toLocalTime());
}

namespace {

// The instant a wall-clock date of the local zone stands for. A time in the gap of a
// change to summer time counts in the zone's offset before the change (02:30 becomes
// 03:30 summer time), as the clock would have shown it without the change.
QDateTime LocalInstant(const QDateTime& wall) {
    const QDateTime local(wall.date(), wall.time(), Qt::LocalTime);
    if (local.isValid())
        return local;
    // The same clock time a day earlier gives the offset before the change; if that is invalid
    // too, offset 0 reads the wall clock as UTC. Example with offset 3600: 02:30 as UTC minus 3600
    // s is 01:30 UTC.
    const QDateTime before(wall.date().addDays(-1), wall.time(), Qt::LocalTime);
    const int offset = before.isValid() ? before.offsetFromUtc() : 0;
    return QDateTime(wall.date(), wall.time(), Qt::UTC).addSecs(-offset).toLocalTime();
}

} // namespace

bool SetFileWallTime(const QString& path, const QDateTime& wall, bool* openFailed) {
    // The flag is cleared first so that it speaks only of this call.
    if (openFailed)
        *openFailed = false;
    QFile file(path);
    // A folder or a missing path counts as an open failure, just like a file that cannot be opened
    // for writing.
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadWrite)) {
        if (openFailed)
            *openFailed = true;
        return false;
    }
    // Returns what setFileTime reports, so a refused change gives false while openFailed stays
    // false.
    return file.setFileTime(LocalInstant(wall), QFileDevice::FileModificationTime);
}

QDateTime ApplyDifference(const QDateTime& date, const TDateDifference& diff) {
    const int sign = diff.earlier ? -1 : 1;
    // The time of day counts as a span: 01:30 is 5400 s. Example: 2 days and 01:30 earlier move
    // day 10 at 12:00 to day 8 at 10:30.
    const qint64 secs = qint64(QTime(0, 0).secsTo(diff.time));
    // In zone UTC there is no daylight saving: days and seconds add as on the wall clock.
    return date.addDays(sign * qint64(diff.days)).addSecs(sign * secs);
}

namespace {

QDateTime SourceDate(TTimeSource source, const QString& fn, const QDateTime& manual) {
    switch (source) {
    case ts_ExifOrig:
    case ts_ExifDigitized:
    case ts_ExifDateTime: {
        // Indexed by the source's ordinal, so the three Exif sources map to these in turn.
        static const TExifDateSource order[3] = {ds_Original, ds_Digitized, ds_Modified};
        const auto d = ReadExifDate(fn, order[int(source)]);
        return d ? WallClock(*d) : QDateTime();
    }
    case ts_FileDate:
        return FileWallTime(fn);
    case ts_FileName: {
        const TFileNameDate n = ParseFileNameDate(fn);
        if (!n.hasDate())
            return {};
        // A month or day of 0 becomes 1, so a name with only a year gives that year's first day.
        return WallClock(QDate(n.year, n.month == 0 ? 1 : n.month, n.day == 0 ? 1 : n.day),
                         QTime(n.hour, n.minute, n.second));
    }
    case ts_manuell:
        return WallClock(manual);
    }
    return {};
}

} // namespace

QDateTime getNewDate(const TDateChoice& choice, const QString& fn, QStringList* failList) {
    QDateTime d = SourceDate(choice.source, fn, choice.manual);
    if (d.isValid() && d.date() < QDate(1, 1, 1))
        d = {};
    // Missing and too-early dates take the same path: one line with the native path, and an
    // invalid result.
    if (!d.isValid()) {
        if (failList)
            failList->append(NativePath(fn) + QStringLiteral(": Datumsinfo fehlt"));
        return {};
    }
    // The difference never applies to a manual date, even when relative is set.
    if (choice.source != ts_manuell && choice.relative)
        d = ApplyDifference(d, choice.diff);
    return d;
}

QDateTime getNewDate(int timeSrc, const QString& fn, QStringList* failList, const TDateChoice& rest) {
    // Checked before the cast so that an unknown number is reported as an unknown source rather
    // than as missing date info.
    if (timeSrc < 0 || timeSrc >= kTimeSourceCount) {
        if (failList)
            failList->append(NativePath(fn) + QStringLiteral(": Datumsquelle nicht vorgesehen"));
        return {};
    }
    // The source is set on a copy, so the caller's choice keeps its own.
    TDateChoice choice = rest;
    choice.source = TTimeSource(timeSrc);
    return getNewDate(choice, fn, failList);
}

QString DateFileBase(const QDateTime& date) {
    const QTime t = date.time();
    // Only exactly 00:00:00 drops the time; milliseconds play no part. For example, 14:03:07
    // appends "_140307".
    const bool midnight = t.hour() == 0 && t.minute() == 0 && t.second() == 0;
    return date.date().toString(QStringLiteral("yyyyMMdd")) +
           (midnight ? QString() : t.toString(QStringLiteral("_hhmmss")));
}

QString DateFileName(const QString& file, const QDateTime& date, const QString& suffix,
                     const std::function<bool(const QString&)>& exists) {
    // File names compare ignoring ASCII case: "x.JPG" takes the name "x.jpg" too, so no two
    // pictures of a folder differ in case only.
    QStringList entries;
    // The folder is listed at most once, on the first name the exact check misses, and the list is
    // reused for every later candidate.
    bool listed = false;
    const auto taken = [&](const QString& path) {
        // With an injected check, the folder is never looked at.
        if (exists)
            return exists(path);
        // An exact hit needs no listing; the listing catches names that differ only in case.
        if (QFileInfo::exists(path))
            return true;
        if (!listed) {
            entries = QDir(ExtractFilePath(path)).entryList(QDir::AllEntries | QDir::Hidden | QDir::System);
            listed = true;
        }
        const QString name = ExtractFileName(path);
        return std::any_of(entries.begin(), entries.end(),
                           [&](const QString& e) { return SameFileName(e, name); });
    };
    // The stem is the folder, the date base and the suffix; the extension keeps its case from
    // `file`.
    const QString stem = ExtractFilePath(file) + DateFileBase(date) + suffix;
    const QString ext = ExtractFileExt(file);
    if (!taken(stem + ext))
        return stem + ext;
    for (int i = 1;; ++i) {
        // The counter is padded to two digits: 1 gives "_01" and 100 gives "_100"; the loop counts
        // on until a name is free.
        const QString candidate = stem + QStringLiteral("_%1").arg(i, 2, 10, QLatin1Char('0')) + ext;
        if (!taken(candidate))
            return candidate;
    }
}

std::optional<QString> CenturyFileName(const QString& name) {
    // A name that already starts with a century gets nothing.
    if (name.startsWith(QLatin1String("20")) || name.startsWith(QLatin1String("19")))
        return std::nullopt;
    QString n = name;
    // Only names longer than six characters get the separator: "990101123000.jpg" becomes
    // "990101_123000.jpg", while a six-character name stays as it is.
    if (n.size() > 6 && n[6] != u'_')
        n.insert(6, u'_');
    // The first character decides by code unit: "0" to "4" give "20", anything else, letters
    // included, gives "19"; an empty name gives "19".
    return (!n.isEmpty() && n[0] < u'5' ? QStringLiteral("20") : QStringLiteral("19")) + n;
}

} // namespace lumo
