#pragma once

#include <QPoint>
#include <QRect>

namespace lumo {

// Where a cell is hit: the small hot zones of a thumbnail cell.
enum class TCellZone { None, Picture, ClassA, Exif, Album, Rename };

// The thumbnail grid's arithmetic: square cells of S + 6 pixels, as many columns as fit,
// picture i in row i div k and column i mod k.
class TGridGeometry {
public:
    TGridGeometry() = default;
    TGridGeometry(int thumbSize, int clientWidth, int clientHeight, int count)
        : FThumbSize(thumbSize), FWidth(clientWidth), FHeight(clientHeight), FCount(count) {}

    int ThumbSize() const { return FThumbSize; }
    int CellSize() const { return FThumbSize + 6; }
    int Count() const { return FCount; }
    // Columns k: whole cells that fit the width, at least one.
    int Columns() const;
    // Rows for the pictures, at least one.
    int Rows() const;
    // Whole rows visible in the client height, at least one.
    int VisibleRows() const;

    int IndexOf(int row, int column) const { return row * Columns() + column; }
    int RowOf(int index) const { return index / Columns(); }
    int ColumnOf(int index) const { return index % Columns(); }

    // The cell rectangle of an index with `topRow` scrolled to the top.
    QRect CellRect(int index, int topRow) const;
    // The cell index under a point (it may lie beyond the list); −1 outside the columns.
    int CellAt(const QPoint& p, int topRow) const;
    // Which zone of its cell a point lies in.
    TCellZone ZoneAt(const QPoint& p, int topRow) const;

    // The top row that brings `row` into view: unchanged when visible, otherwise so that
    // the row becomes the last visible one.
    int TopRowShowing(int row, int topRow) const;
    // The top row that brings `row` into view for editing: unchanged when visible, the row
    // itself when it lies above, so that it becomes the last visible one when below.
    int TopRowRevealing(int row, int topRow) const;
    // Where the in-place name editor of a cell lies: the cell's width, its bottom edge 2
    // pixels above the cell's bottom.
    QRect RenameEditorRect(int index, int topRow, int editorHeight) const;
    // The grid height cut to whole rows.
    int WholeRowsHeight(int height) const { return height / CellSize() * CellSize(); }

private:
    int FThumbSize = 100;
    int FWidth = 0;
    int FHeight = 0;
    int FCount = 0;
};

} // namespace lumo
