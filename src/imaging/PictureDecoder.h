#pragma once

#include <QColor>
#include <QImage>
#include <QSize>
#include <QString>
#include <atomic>

namespace lumo {

// BMP, GIF (first frame), PNG and ICO through Qt's image readers. Throws ELumoError with a
// German message when the file cannot be read.
QImage ReadQtPicture(const QString& path);

// The size a metafile is rendered at for the display: as wide as the screen area, or as
// high when that would be too high, keeping the nominal aspect (sides below 1 count as 1).
QSize MetafileRenderSize(QSize nominal, const QSize& screen);

struct TDisplayDecodeOptions {
    QColor background = Qt::white;    // behind GIF, PNG and metafile pictures
    QSize screen = QSize(1920, 1080); // the full-screen area metafiles are fitted to
    // Where the picture is shown fitted: a JPEG is decoded reduced as far as it still fills
    // this box (DCT scaling). Empty: full pixels.
    QSize fitInto;
};

// A picture decoded for the display.
struct TDisplayDecoded {
    QImage image;       // null: not decoded (see `error`), or cancelled
    QSize pictureSize;  // the picture's own size; larger than `image` when reduced
    int scaleDenom = 1; // 1: full pixels; 2, 4 or 8: a JPEG reduced by DCT scaling
    bool cancelled = false;
    QString error;
};

// Decodes a picture file into a 32-bit bitmap for the display: JPEG at full size or, with
// `fitInto`, reduced by DCT scaling; BMP as it is; GIF's first frame and PNG over the
// background at their own size; metafiles rendered to fit the screen over the background.
// A null image for other types, missing or empty files and any failure (the caller shows
// the empty state), with the reason in `error`. A set `cancel` stops a JPEG decode early.
// Safe on worker threads.
TDisplayDecoded DecodeForDisplay(const QString& path, const TDisplayDecodeOptions& options,
                                 const std::atomic<bool>* cancel = nullptr);

// The same at full size, the image alone; `error` receives the reason of a null image.
QImage DecodePictureForDisplay(const QString& path, const TDisplayDecodeOptions& options,
                               QString* error = nullptr);

} // namespace lumo
