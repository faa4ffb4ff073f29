#include "platform/UserId.h"

#ifdef Q_OS_WIN
#include <QDir>
#include <QStandardPaths>
#else
#include <unistd.h>
#endif

namespace lumo {

QString CurrentUserId() {
#ifdef Q_OS_WIN
    // No numeric id: the profile folder is unique per user.
    const QString home = QDir::homePath();
    return QString::number(qHash(home), 16);
#else
    return QString::number(uint(::getuid()));
#endif
}

} // namespace lumo
