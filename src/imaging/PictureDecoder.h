#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>

namespace lumo {

// BMP, GIF (first frame), PNG and ICO through Qt's image readers. Throws ELumoError with a
// German message when the file cannot be read.
QImage ReadQtPicture(const QString& path);

// The size a metafile is rendered at for the display: as wide as the screen area, or as
// high when that would be too high, keeping the nominal aspect (sides below 1 count as 1).
QSize MetafileRenderSize(QSize nominal, const QSize& screen);

struct TDisplayDecodeOptions {
    QColor background = Qt::white; // behind GIF, PNG and metafile pictures
    QSize screen = QSize(1920, 1080); // the full-screen area metafiles are fitted to
};

// Decodes a picture file at full size into a 32-bit bitmap for the display: JPEG fully,
// BMP as it is, GIF's first frame and PNG over the background, metafiles rendered to fit
// the screen over the background. A null image for other types, missing or empty files
// and any failure (the caller shows the empty state); `error` receives the reason.
QImage DecodePictureForDisplay(const QString& path, const TDisplayDecodeOptions& options, QString* error = nullptr);

} // namespace lumo
