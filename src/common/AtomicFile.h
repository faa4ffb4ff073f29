#pragma once

#include <QByteArray>
#include <QString>

namespace lumo {

// Writes a whole file crash-safely: the bytes go to a temporary file in the same folder
// (see TTemporaryFile), are put on the disk and then replace the original by a rename, so a
// crash or a full disk never leaves a half-written file. An existing file keeps its
// permissions; a symbolic link stays and the file it points to is rewritten. Leftovers of
// earlier runs in the folder are removed first (once per run). On failure the original is
// untouched, no temporary file stays and `error` (when given) receives the German reason.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace lumo
