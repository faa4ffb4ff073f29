#pragma once

namespace lumo {

// The widths of the navigation panel's three columns: folder tree, grid, album tree.
struct TNavWidths {
    int folder = 250;
    int grid = 0;
    int album = 0;
    bool operator==(const TNavWidths&) const = default;
};

// What each pane needs at least, and the fixed pieces of the main window's row.
struct TPaneLimits {
    int cellSize = 106;      // a grid cell: thumbnail size + 6
    int scrollBarWidth = 16; // the grid's vertical scroll bar
    int minFolder = 120;     // the folder tree still shows the start of its names
    int minAlbum = 100;      // the album tree likewise
    int minPages = 200;      // the page control with the display
    int handle = 6;          // the splitter handle between panel (or strip) and pages
    int strip = 14;          // the switch strip that stands for the hidden panel

    // One whole column of cells and the scroll bar.
    int MinGrid() const { return cellSize + scrollBarWidth; }
    int MinPanel() const { return minFolder + MinGrid() + minAlbum; }
};

// Whole cells for the grid column: n = max(1, (width − scroll bar) div cell), the width
// becomes n · cell + scroll bar.
int SnapGridWidth(int width, int cellSize, int scrollBarWidth);

// Fits the columns into a panel at least `limits.MinPanel()` wide: the folder column as
// wanted but leaving one grid column and the album minimum, the grid as wanted in whole cells
// but leaving the album minimum, the album column the rest. A panel narrower than the
// minimum is treated as the minimum.
TNavWidths FitNavWidths(int panelWidth, TNavWidths wanted, const TPaneLimits& limits);

} // namespace lumo
