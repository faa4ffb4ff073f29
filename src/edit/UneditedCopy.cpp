/*
 * Keep does not overwrite a copy of the same file; loading another file, or Clear, drops it.
 */
#include "edit/UneditedCopy.h"

namespace lumo {

void TUneditedCopy::Keep(const QString& file, const QImage& picture) {
    if (IsOf(file))
        return;
    FImage = picture;
    FFile = file;
}

void TUneditedCopy::PictureLoaded(const QString& file) {
    if (file != FFile)
        Clear();
}

void TUneditedCopy::Clear() {
    FImage = QImage();
    FFile.clear();
}

} // namespace lumo
