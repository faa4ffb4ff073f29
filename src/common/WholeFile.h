#pragma once

#include <QByteArray>
#include <QString>

namespace lumo {

// The whole content of a file; a file that cannot be opened or read throws ELumoError with a
// German message naming it, so a short read is never taken for a truncated picture.
QByteArray ReadWholeFile(const QString& path);

} // namespace lumo
