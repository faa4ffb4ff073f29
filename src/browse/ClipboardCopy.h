#pragma once

#include <QImage>

class QWidget;

namespace lumo {

// "Bild kopieren": the in-place name editor gives its selected text (or its whole text);
// another text field that has the focus copies its own selection; otherwise the picture
// goes to the clipboard as a 24-bit image. Nothing happens without a picture.
void CopyPictureOrFocusedText(QWidget* focus, const QImage& picture);

} // namespace lumo
