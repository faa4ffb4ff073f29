#include "platform/FileIdentity.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace lumo {

TFileIdentity TFileIdentity::Of(const QString& path) {
    TFileIdentity identity;
#ifdef Q_OS_UNIX
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode))
        return identity;
    identity.size = qint64(st.st_size);
    identity.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
    identity.device = quint64(st.st_dev);
    identity.inode = quint64(st.st_ino);
#else
    const QFileInfo info(path);
    if (!info.isFile())
        return identity;
    identity.size = info.size();
    identity.modifiedNs = info.lastModified().toMSecsSinceEpoch() * 1000000LL;
#endif
    return identity;
}

bool TFileIdentity::SameFile(const QString& a, const QString& b) {
    const TFileIdentity x = Of(a);
    if (!x.Exists())
        return false;
#ifdef Q_OS_UNIX
    const TFileIdentity y = Of(b);
    return y.Exists() && x.device == y.device && x.inode == y.inode;
#else
    const QString ca = QFileInfo(a).canonicalFilePath(), cb = QFileInfo(b).canonicalFilePath();
    return !ca.isEmpty() && ca.compare(cb, Qt::CaseInsensitive) == 0;
#endif
}

} // namespace lumo
