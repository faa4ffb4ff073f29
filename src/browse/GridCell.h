#pragma once

#include <QColor>
#include <QImage>
#include <QRect>
#include <QString>
#include <functional>

class QPainter;

namespace lumo {

// What the grid shows: the pictures of a folder, an album or a search result.
enum TShowMode { sm_Folder, sm_Album, sm_SearchResult };

// The small pictures a cell may carry.
struct TGridIcons {
    QImage oneAlbum;                  // in one album
    QImage severalAlbums;             // in two or more
    QImage exif;                      // a JPEG with metadata
    QImage rotate3, rotate6, rotate8; // the camera's orientation codes
    QImage checkMark;                 // selected

    // The program's own artwork, made once.
    static const TGridIcons& Standard();
};

// Everything one cell of the grid shows about its picture.
struct TCellInfo {
    QImage thumbnail;     // may be null while it is being made
    QString name;         // file name without folder and extension
    bool current = false; // the grid's current cell
    TShowMode mode = sm_Folder;
    bool classA = false; // in the folder's 1A list (folder view only)
    int albums = 0;      // 0, 1 or 2 (two or more)
    bool exif = false;   // a JPEG with metadata
    int rotateInfo = 1;
    int rating = 0; // 0..5
    bool selected = false;
};

// Cell backgrounds by current cell and 1A mark.
QColor CellBackground(bool current, bool classA, const QColor& buttonFace);

// The name as it fits a cell: the pixel size of bold Arial (16, 14 or 12) and the text,
// shortened with "…" when it does not fit even at 12 pixels. `measure` gives a text's
// width at a pixel size.
struct TFittedName {
    int pixelSize = 16;
    QString text;
};
TFittedName FitCellName(const QString& name, int maxWidth,
                        const std::function<int(const QString&, int)>& measure);

// Draws one cell into `cell` (its full S + 6 square).
void DrawGridCell(QPainter& p, const QRect& cell, const TCellInfo& info, const TGridIcons& icons,
                  const QColor& buttonFace);
// The first cell of an empty list: three lines telling that there are no pictures.
void DrawEmptyListCell(QPainter& p, const QRect& cell, TShowMode mode, const QColor& buttonFace);

} // namespace lumo
