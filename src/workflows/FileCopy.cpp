/*
 * Copies a file into a target that must not exist yet, through QSaveFile so the target appears
 * only on commit, then gives the copy the source's modification time. Each failure goes through
 * fail, which stores the reason when error is non-null and returns cr_Failed.
 */
#include "workflows/FileCopy.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace lumo {

TCopyResult CopyPictureFile(const QString& source, const QString& target, QString* error) {
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return cr_Failed;
    };
    if (QFileInfo::exists(target))
        return fail(QStringLiteral("Die Zieldatei gibt es schon."));
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return fail(in.errorString());
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return fail(out.errorString());
    // Read in blocks of 65536 bytes until read returns 0.
    char buffer[1 << 16];
    for (;;) {
        const qint64 n = in.read(buffer, sizeof buffer);
        if (n < 0)
            return fail(in.errorString());
        if (n == 0)
            break;
        if (out.write(buffer, n) != n)
            return fail(out.errorString());
    }
    if (!out.commit())
        return fail(out.errorString());
    // If the copy cannot be reopened, its time stays unset and the result is still cr_Done.
    QFile copied(target);
    if (copied.open(QIODevice::ReadWrite))
        copied.setFileTime(QFileInfo(source).lastModified(), QFileDevice::FileModificationTime);
    return cr_Done;
}

} // namespace lumo
