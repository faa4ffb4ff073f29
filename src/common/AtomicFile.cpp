#include "common/AtomicFile.h"

#include <QFileInfo>
#include <QSaveFile>

namespace lumo {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    QSaveFile file(path);
    // Never fall back to writing the original in place: that is what this guards against.
    file.setDirectWriteFallback(false);
    const QFileInfo existing(path);
    const bool keepPermissions = existing.exists();
    // Only the owner, group and other bits: the "user" bits say what this process may do (the
    // superuser may write anything), and setting them would set the owner's bits.
    const QFileDevice::Permissions userBits =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const auto permissions =
        keepPermissions ? existing.permissions() & ~userBits : QFileDevice::Permissions();
    if (keepPermissions && !existing.isWritable()) {
        if (error)
            *error = QStringLiteral("Die Datei ist schreibgeschützt.");
        return false;
    }
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    if (file.write(data) != data.size()) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    if (keepPermissions)
        file.setPermissions(permissions);
    if (!file.commit()) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
}

} // namespace lumo
