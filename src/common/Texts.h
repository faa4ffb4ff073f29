#pragma once

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstdint>

namespace lumo {

// The German locale every number and date text of the program uses.
const QLocale& GermanLocale();

// "812 B", "1,500 KB", "3,210 MB": below 1024 bytes the integer, otherwise three
// decimals with a decimal comma in KB, MB, GB or TB.
QString SizeText(int64_t bytes);

// File times in hints: "dd.mm.yy hh:nn:ss".
QString FileTimeText(const QDateTime& t);

// Capture dates: "dd.mm.yyyy hh:mm:ss", or "dd.mm.yyyy" at exactly midnight.
QString CaptureDateText(const QDateTime& t);

// Compact forms for file names: "yyyymmdd_hhmmss" and "yyyymmdd".
QString CompactDateTimeText(const QDateTime& t);
QString CompactDateText(const QDate& d);

// Dates in settings are whole days since 30 December 1899 (day 1 is 31 December 1899).
int32_t DateToDayNumber(const QDate& d);
QDate DayNumberToDate(int32_t dayNumber);

// A date-time as a day count with fraction since 30 December 1899, and back.
double DateTimeToDays(const QDateTime& t);
QDateTime DaysToDateTime(double days);

} // namespace lumo
