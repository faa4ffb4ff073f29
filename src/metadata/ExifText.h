#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <optional>

// The text encodings of the Exif tags the program reads and writes.
namespace lumo {

// XP tags: UTF-16LE text followed by one NUL character (two zero bytes).
QString DecodeXpBytes(const QByteArray& bytes);
QByteArray EncodeXpBytes(const QString& text);

// ASCII tags: 8-bit text up to the NUL. Files from other programs often hold UTF-8 there;
// valid UTF-8 is read as such, anything else as Windows-1252 (as this program writes it).
QString DecodeAsciiBytes(const QByteArray& bytes);

// UserComment: 8 bytes naming the character code, then the text. "UNICODE\0" is UTF-16
// (in whichever byte order the text shows; the file's order when undecidable), "ASCII\0\0\0"
// 8-bit text; any other code, or 9 bytes or fewer, give an empty text. Trailing bytes below
// 33 are dropped.
QString DecodeUserComment(const QByteArray& bytes, bool fileIsBigEndian);
// "UNICODE\0" and the UTF-16 text in the file's byte order, as the Exif rules want it.
QByteArray EncodeUserComment(const QString& text, bool bigEndian);

// Exif dates "YYYY:MM:DD HH:MM:SS"; nothing for an invalid date or one before the year 1.
std::optional<QDateTime> ParseExifDateText(const QString& text);
QString ExifDateTextOf(const QDateTime& t);

} // namespace lumo
