#pragma once

#include <QString>

namespace lumo {

// Results of copying a picture: done, not copied, or the user ended the whole run.
enum TCopyResult { cr_Done = 0, cr_Failed = 1, cr_CancelAll = 2 };

// Copies a picture to a target that does not exist yet, keeping the source's modification
// time; the copy appears complete or not at all. An existing target is left alone
// (cr_Failed); deciding about existing targets belongs to the copy options.
TCopyResult CopyPictureFile(const QString& source, const QString& target, QString* error = nullptr);

} // namespace lumo
