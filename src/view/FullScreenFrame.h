#pragma once

#include "imaging/Bitmap32.h"
#include "view/FullScreenGeometry.h"

#include <QColor>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

class QPainter;

namespace lumo {

// The caption block of the full screen: the parts of the picture's texts the settings let
// through. An author alone draws no caption.
struct TFullScreenCaption {
    QString texts;    // the metadata texts ("TextOnFullScreen")
    QString keywords; // "ExifShowKeywords"
    QString date;     // the picture's date text ("ShowDateFS")
    QString author;   // "ShowAuthorFS"
    int size = 14;    // points ("ExifFontSizeFS")

    bool Drawn() const { return !texts.isEmpty() || !keywords.isEmpty() || !date.isEmpty(); }
    // The parts that the settings "TextOnFullScreen", "ExifShowKeywords", "ShowDateFS" and
    // "ShowAuthorFS" show.
    static TFullScreenCaption FromSettings(const QString& texts, const QString& keywords, const QString& date,
                                           const QString& author, int size);
};

// Everything one composed full-screen frame shows.
struct TFullScreenFrame {
    QSize screen;
    QColor background;  // the bands beside the picture ("FullBG")
    QImage scaleSource; // the visible part of the picture, as large as `target`
    QRect target;       // where it lands on the screen
    TFullScreenCaption caption;
};

// The visible part `srcRect` (picture pixels) of a picture of `pictureSize` whose pixels
// `bitmap` holds, perhaps fewer of them (a reduced decode), resampled to `targetSize` so
// that it is drawn one to one: reduced with `quality` (nearest: picked pixels; draft: block
// average; linear: bilinear), enlarged bilinearly. A null image for an empty part or target.
QImage BuildScaleSource(const QImage& bitmap, const QSize& pictureSize, const TRectEdges& srcRect,
                        const QSize& targetSize, TScalingQuality quality);

// Paints a frame: the background over the whole screen, the visible part at its target and
// the caption block over the whole screen (when it has something to show).
void PaintFullScreenFrame(QPainter& p, const TFullScreenFrame& frame);

// Only the caption block over the whole screen.
void PaintFullScreenCaption(QPainter& p, const QSize& screen, const TFullScreenCaption& caption);

// A 32-bit screen buffer (bytes blue, green, red, alpha; rows without gaps).
QImage NewScreenBuffer(const QSize& size);

} // namespace lumo
