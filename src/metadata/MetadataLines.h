#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

namespace lumo {

class TExifDataEx;

// The lines one picture contributes to its folder's metadata cache, in the order
// T A D K C S M R DO TS, each present only with a value; "DO=1" stands in when the picture
// has none of T..DO. Throws ELumoError when the picture's metadata cannot be read.
QStringList ReadPictureMetadataLines(const QString& path);
// The same from a record already read (`path` gives the name date and the file time).
QStringList PictureMetadataLines(const QString& path, const TExifDataEx* record);

// A cache value on one line: cut at the first NUL, blanks trimmed, LF removed, CR as U+0005.
QString SingleLineValue(const QString& text);
// Back to a multi-line text (U+0005 as CR LF).
QString MultiLineValue(const QString& value);

// Last-write times as Windows file times (100 ns units since 1601, UTC) in 16 hex digits.
quint64 WindowsFileTime(const QDateTime& t);
QString WindowsFileTimeText(const QDateTime& t);
QString FileTimeStampText(const QString& path);

} // namespace lumo
