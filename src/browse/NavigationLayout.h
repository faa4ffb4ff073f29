#pragma once

namespace lumo {

// The widths of the navigation panel's three columns: folder tree, grid, album tree.
struct TNavWidths {
    int folder = 250;
    int grid = 0;
    int album = 0;
    bool operator==(const TNavWidths&) const = default;
};

// Whole cells for the grid column: n = max(1, (width − scroll bar) div cell), the width
// becomes n · cell + scroll bar.
int SnapGridWidth(int width, int cellSize, int scrollBarWidth);

// Fits the columns into the panel: the grid snapped to whole cells, the folder column at most
// panel width − 4, then the grid and the album column shortened to what is left; the album
// column takes the rest.
TNavWidths FitNavWidths(int panelWidth, TNavWidths wanted, int cellSize, int scrollBarWidth);

} // namespace lumo
