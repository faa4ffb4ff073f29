#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <QStringList>
#include <functional>

class QPainter;

namespace lumo {

// Where the picture lands on the drawing surface: its own bounds at one to one, otherwise
// fitted into the surface keeping its proportions (enlarged too), centred at zoom 1 and
// from the top-left corner when zoomed.
QRect PictureTargetRect(const QSize& bitmap, const QSize& surface, bool oneToOne, int zoom);

// Paints the display surface: the background, the picture stretched into its target
// (smooth when reduced, fast when enlarged). The target follows the picture's own size
// `pictureSize`; `picture` may be a reduced decode of it. With no picture only the target
// is filled.
void PaintPictureSurface(QPainter& p, const QSize& surface, const QImage& picture, const QSize& pictureSize,
                         bool hasPicture, bool oneToOne, int zoom, const QColor& background);

// The marker line between a caption's texts and its keyword and date lines.
inline const QString kCaptionMarker = QString(QChar(0x0003));

// The caption's lines before breaking: the texts' lines, the marker, the keywords one per
// line (split at "," and ";" except a final one), then an empty line and the date.
QStringList CaptionLines(const QString& texts, const QString& keywords, const QString& date);
// Breaks a line wider than `maxWidth` at blanks or hyphens from the 10th character on.
QStringList BreakCaptionLine(const QString& line, int maxWidth,
                             const std::function<int(const QString&)>& measure);

// The caption block at the bottom left of `rect`: yellow texts above smaller white keyword
// and date lines, the author below them, every line outlined in black. Nothing is drawn when
// texts, keywords and date are all empty.
void DrawCaptionBlock(QPainter& p, const QRect& rect, const QString& texts, int size, const QString& author,
                      const QString& date, const QString& keywords);

// A picture's date text: the capture date from its metadata first (when `exifFirst`), else
// the date its name gives, else (without `exifFirst`) the capture date, dotted.
QString PictureDateText(const QString& file, bool withoutTime, bool dotted, bool exifFirst);

} // namespace lumo
