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
    const auto permissions = keepPermissions ? existing.permissions() : QFileDevice::Permissions();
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
