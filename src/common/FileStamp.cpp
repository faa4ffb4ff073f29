#include "common/FileStamp.h"

#include <QFileInfo>

namespace lumo {

TFileStamp DateTimeToFileStamp(const QDateTime& local) {
    if (!local.isValid())
        return kNoFileStamp;
    const QDateTime t = local.toLocalTime();
    const QDate d = t.date();
    const QTime tm = t.time();
    if (d.year() < 1980 || d.year() > 2107)
        return kNoFileStamp;
    const uint32_t packed = (uint32_t(d.year() - 1980) << 25) | (uint32_t(d.month()) << 21) |
                            (uint32_t(d.day()) << 16) | (uint32_t(tm.hour()) << 11) |
                            (uint32_t(tm.minute()) << 5) | uint32_t(tm.second() / 2);
    return TFileStamp(packed);
}

QDateTime FileStampToDateTime(TFileStamp stamp) {
    if (stamp == kNoFileStamp)
        return {};
    const uint32_t v = uint32_t(stamp);
    const QDate d(int(v >> 25) + 1980, int((v >> 21) & 0xF), int((v >> 16) & 0x1F));
    const QTime t(int((v >> 11) & 0x1F), int((v >> 5) & 0x3F), int(v & 0x1F) * 2);
    if (!d.isValid() || !t.isValid())
        return {};
    return QDateTime(d, t, Qt::LocalTime);
}

TFileStamp FileStamp(const QString& path) {
    const QFileInfo info(path);
    if (!info.exists() || !info.isFile())
        return kNoFileStamp;
    return DateTimeToFileStamp(info.lastModified());
}

} // namespace lumo
