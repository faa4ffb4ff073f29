#pragma once

#include <QDateTime>
#include <QString>
#include <cstdint>

namespace lumo {

// A file's last-modification time in local time, packed as a DOS date-time:
// bits 31-25 year - 1980, 24-21 month, 20-16 day, 15-11 hour, 10-5 minute,
// 4-0 seconds / 2. Kept in picture records and thumbnail files.
using TFileStamp = int32_t;

inline constexpr TFileStamp kNoFileStamp = -1;

// The stamp of a file; -1 when it is missing, unreadable or dated outside 1980..2107.
TFileStamp FileStamp(const QString& path);

// Packs a local date-time; -1 outside 1980..2107. Odd seconds are rounded down.
TFileStamp DateTimeToFileStamp(const QDateTime& local);

// Unpacks a stamp into a local date-time; invalid for -1 or impossible fields.
QDateTime FileStampToDateTime(TFileStamp stamp);

} // namespace lumo
