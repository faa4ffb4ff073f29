#include "common/AtomicFile.h"

#include "common/FileNames.h"
#include "common/SystemErrors.h"
#include "common/TemporaryFiles.h"

#include <QFileInfo>

namespace lumo {

bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error) {
    const auto fail = [error](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // A link stays a link: what it points to is rewritten.
    const QFileInfo given(path);
    const QString target = given.isSymLink() ? given.symLinkTarget() : path;
    const QFileInfo existing(target);
    const bool keepPermissions = existing.exists();
    // Only the owner, group and other bits: the "user" bits say what this process may do (the
    // superuser may write anything), and setting them would set the owner's bits.
    const QFileDevice::Permissions userBits =
        QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser;
    const auto permissions =
        keepPermissions ? existing.permissions() & ~userBits : QFileDevice::Permissions();
    if (keepPermissions && !existing.isWritable())
        return fail(QStringLiteral("Die Datei ist schreibgeschützt."));
    RemoveTemporaryLeftoversOnce(ExtractFilePath(target));
    TTemporaryFile temp(target);
    if (!temp.IsOpen())
        return fail(temp.ErrorText());
    if (temp.File().write(data) != data.size()) {
        temp.Failed(LastErrorNumber());
        return fail(temp.ErrorText());
    }
    if (keepPermissions)
        temp.File().setPermissions(permissions);
    if (!temp.Commit())
        return fail(temp.ErrorText());
    return true;
}

} // namespace lumo
