#pragma once

#include "print/OverviewLayout.h"

#include <QImage>
#include <QString>
#include <functional>

class QPainter;
class QPaintDevice;

namespace lumo {

// Everything one overview sheet shows, drawn onto any QPainter in the layout's device
// pixels: the header, and lines of pictures each with its date caption underneath.
struct TOverviewContent {
    TOverviewSettings settings;
    QString folder; // named in the header
    int pictureCount = 0;
    // The picture to draw into a cell of the given size (a null image leaves the cell empty).
    std::function<QImage(int index, QSize cell)> picture;
    // The caption under a picture: the date and time in its file name.
    std::function<QString(int index)> caption;
};

// The fonts of the sheet: Arial 12 pt for the header, 6 pt for the captions.
QFont OverviewHeaderFont();
QFont OverviewCaptionFont();

// The layout for a page of `device` (the printer, or anything with its resolution).
TOverviewLayout MeasureOverviewOn(QPaintDevice& device, const TPageGeometry& page,
                                  const TOverviewSettings& settings);

// Draws printed page `range` (header, its pictures in lines) and returns nothing; a
// picture source that throws ends the drawing with that error.
void DrawOverviewPage(QPainter& painter, const TOverviewLayout& layout, const TOverviewContent& content,
                      const TOverviewPageRange& range);

// The preview of the first page: the page outline, the header, and as many lines as the
// page holds, from the first picture.
void DrawOverviewPreview(QPainter& painter, const TOverviewLayout& layout, const TOverviewContent& content);

} // namespace lumo
