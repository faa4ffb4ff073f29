#include "common/WholeFile.h"

#include "common/Errors.h"
#include "common/FileNames.h"

#include <QFile>

namespace lumo {

QByteArray ReadWholeFile(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht geöffnet werden: %2")
                             .arg(NativePath(path), f.errorString()));
    QByteArray data = f.readAll();
    if (f.error() != QFileDevice::NoError)
        throw ELumoError(QStringLiteral("Die Datei \"%1\" kann nicht gelesen werden: %2")
                             .arg(NativePath(path), f.errorString()));
    return data;
}

} // namespace lumo
