#pragma once

#include <QString>
#include <system_error>

class QFileDevice;

namespace lumo {

// German texts for what the operating system reports when a file cannot be read, written,
// renamed or deleted. Every message that names a system error takes its text from here, so
// the user reads "Der Datenträger ist voll." and never the system's English wording.

// The text of an error number of the C library (errno): a full disk, no permission, a
// read-only medium, a missing file, a name too long, a file in use and the other common
// ones; any other number gives "Systemfehler <number>". Ends with a full stop.
QString SystemErrorText(int errorNumber);
QString SystemErrorText(const std::error_code& error);

// The error number the last failing call of this thread left (errno); read it right after
// the call that failed, before anything else can change it.
int LastErrorNumber();

// The reason a file operation on `file` failed: the text of `errorNumber` when it is not 0,
// otherwise a German text for the kind of failure the device recorded (open, read, write,
// rename, remove, ...). For the messages of Qt file operations, whose own texts are English.
QString FileErrorText(const QFileDevice& file, int errorNumber);

} // namespace lumo
