#pragma once

#include <QByteArray>
#include <QString>

namespace lumo {

// Writes a whole file crash-safely: the bytes go to a temporary file in the same folder,
// which then replaces the original by a rename, so a crash or a full disk never leaves a
// half-written file. An existing file keeps its permissions. On failure the original is
// untouched and `error` (when given) receives the reason.
bool WriteFileAtomically(const QString& path, const QByteArray& data, QString* error = nullptr);

} // namespace lumo
