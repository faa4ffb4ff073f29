#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumo {

// Text files the user keeps (album files, name lists): a byte-order mark selects UTF-8 or
// UTF-16; without one, valid UTF-8 is taken as such and anything else as Windows-1252.
QString DecodeTextBytes(QByteArrayView bytes);

// Splits at CR LF, LF or CR; a final line break does not start another line.
QStringList SplitTextLines(QStringView text);

// Reads and decodes a whole text file; nothing when it cannot be read (`error` says why).
std::optional<QStringList> ReadTextFileLines(const QString& path, QString* error = nullptr);

// Lines joined with CR LF after each, in Windows-1252 when every character fits, otherwise
// in UTF-8 with a byte-order mark, so no name is ever lost to the code page.
QByteArray EncodeTextLines(const QStringList& lines);

} // namespace lumo
