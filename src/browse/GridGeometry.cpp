#include "browse/GridGeometry.h"

#include <algorithm>

namespace lumo {

int TGridGeometry::Columns() const {
    // Whole cells only: a column narrower than its cell would cut the thumbnails off.
    return std::max(1, FWidth / CellSize());
}

int TGridGeometry::Rows() const {
    const int k = Columns();
    return std::max(1, (FCount + k - 1) / k);
}

int TGridGeometry::VisibleRows() const {
    return std::max(1, FHeight / CellSize());
}

QRect TGridGeometry::CellRect(int index, int topRow) const {
    const int c = CellSize();
    return QRect(ColumnOf(index) * c, (RowOf(index) - topRow) * c, c, c);
}

int TGridGeometry::CellAt(const QPoint& p, int topRow) const {
    if (p.x() < 0 || p.y() < 0)
        return -1;
    const int column = p.x() / CellSize();
    if (column >= Columns())
        return -1;
    return IndexOf(p.y() / CellSize() + topRow, column);
}

TCellZone TGridGeometry::ZoneAt(const QPoint& p, int topRow) const {
    const int index = CellAt(p, topRow);
    if (index < 0)
        return TCellZone::None;
    const QRect r = CellRect(index, topRow);
    const int x = p.x() - r.left();
    const int y = p.y() - r.top();
    const int size = CellSize();
    if (y < 16 && x < 16)
        return TCellZone::ClassA;
    if (y < 16 && x >= size - 16)
        return TCellZone::Exif;
    if (y >= size - 16 && x >= size - 16)
        return TCellZone::Album;
    if (y >= size - 20)
        return TCellZone::Rename;
    return TCellZone::Picture;
}

int TGridGeometry::TopRowShowing(int row, int topRow) const {
    const int visible = VisibleRows();
    if (row >= topRow && row < topRow + visible)
        return topRow;
    return std::max(0, row + 1 - visible);
}

int TGridGeometry::TopRowRevealing(int row, int topRow) const {
    if (row < topRow)
        return row;
    return TopRowShowing(row, topRow);
}

QRect TGridGeometry::RenameEditorRect(int index, int topRow, int editorHeight) const {
    const QRect cell = CellRect(index, topRow);
    return QRect(cell.left(), cell.top() + cell.height() - 2 - editorHeight, cell.width(), editorHeight);
}

} // namespace lumo
