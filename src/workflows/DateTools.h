#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

// Re-dating pictures: where a picture's new date comes from and what its name becomes.
namespace lumo {

// Where the new date of a picture comes from, in the order of the dialog's choices.
enum TTimeSource {
    ts_ExifOrig = 0,      // DateTimeOriginal, then DateTimeDigitized, then DateTime
    ts_ExifDigitized = 1, // DateTimeDigitized, DateTimeOriginal, DateTime
    ts_ExifDateTime = 2,  // DateTime, DateTimeOriginal, DateTimeDigitized
    ts_FileDate = 3,      // the file's last-write time in local time
    ts_FileName = 4,      // the date the file name begins with
    ts_manuell = 5,       // the date set in the dialog
};
inline constexpr int kTimeSourceCount = 6;

// The dialog's text of a source.
QString TimeSourceText(TTimeSource source);
// A stored source: values other than 0..3 and 5 select the file name.
TTimeSource TimeSourceFromSetting(int value);

// What a new date is written to (`TimevaluesToSet`, a bit set).
enum TTimevalue : int {
    tv_DateTimeOriginal = 1,
    tv_DateTimeDigitized = 2,
    tv_DateTime = 4,
    tv_FileTime = 8,
    tv_FileName = 16,
};
using TTimevalues = int;
inline constexpr TTimevalues kExifTargets = tv_DateTimeOriginal | tv_DateTimeDigitized | tv_DateTime;

// Dates here are wall-clock dates: the local date and time of day as a person reads them,
// held in a QDateTime of zone UTC so that the local zone's daylight-saving gaps and
// repeated hours neither invalidate nor move them. Only reading and setting a file's time
// converts between them and the local zone.
QDateTime WallClock(const QDate& date, const QTime& time);
QDateTime WallClock(const QDateTime& any); // the same fields, seconds kept, milliseconds dropped
// A file's last-write time as wall clock in the local zone; invalid for a missing file.
QDateTime FileWallTime(const QString& path);
// Sets a file's last-write time to a wall-clock date of the local zone (a time in the gap
// of a daylight-saving change counts in the zone's time before the change); creation and
// access times stay. The file must be opened first: false with `openFailed` set when it
// cannot be opened for writing, false alone when the time could not be set.
bool SetFileWallTime(const QString& path, const QDateTime& wall, bool* openFailed = nullptr);

// The difference of the relative mode: days and a time of day, later or earlier.
struct TDateDifference {
    int days = 0; // 0..999
    QTime time{0, 0};
    bool earlier = false; // "früher"
};
// `date` moved by the difference, on the wall clock (a day is a calendar day).
QDateTime ApplyDifference(const QDateTime& date, const TDateDifference& diff);

// The dialog's choice of the new date: the source, the relative mode with its difference
// and the manually set date (`handselectedDate`).
struct TDateChoice {
    TTimeSource source = ts_ExifOrig;
    bool relative = false; // `Relative`: the difference is added (not for a manual date)
    TDateDifference diff;  // `DiffTime`
    QDateTime manual;      // wall clock
};

// The new date of one file by the choice; invalid ("0") when there is none. Without a date
// "fn: Datumsinfo fehlt" is added to `failList` (when given). A date before 1 January 0001
// counts as none. Seconds are whole.
QDateTime getNewDate(const TDateChoice& choice, const QString& fn, QStringList* failList = nullptr);
// The same with the source as a plain number (an unknown one adds "fn: Datumsquelle nicht
// vorgesehen").
QDateTime getNewDate(int timeSrc, const QString& fn, QStringList* failList, const TDateChoice& rest);

// "yyyymmdd_hhnnss", or "yyyymmdd" for a date at exactly 00:00:00.
QString DateFileBase(const QDateTime& date);
// The new path of `file` named after `date`: its folder, the date, the suffix (as typed)
// and its extension as written. When that name is taken (also by `file` itself; names
// compare ignoring ASCII case), "_01", "_02", … is put before the extension: the smallest
// number whose name is free. `exists` replaces the look into the folder (tests).
QString DateFileName(const QString& file, const QDateTime& date, const QString& suffix,
                     const std::function<bool(const QString&)>& exists = {});

// "nur "20" bzw. "19" vor Dateinamen setzen" for one name (without folder): nothing for a
// name starting with "20" or "19"; otherwise "_" goes after the sixth character unless the
// seventh is one already, and "20" (first character below "5") or "19" in front.
std::optional<QString> CenturyFileName(const QString& name);

} // namespace lumo
