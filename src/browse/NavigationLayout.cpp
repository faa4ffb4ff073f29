#include "browse/NavigationLayout.h"

#include <algorithm>

namespace lumo {

int SnapGridWidth(int width, int cellSize, int scrollBarWidth) {
    const int n = std::max(1, (width - scrollBarWidth) / cellSize);
    return n * cellSize + scrollBarWidth;
}

TNavWidths FitNavWidths(int panelWidth, TNavWidths wanted, int cellSize, int scrollBarWidth) {
    TNavWidths w;
    w.folder = std::clamp(wanted.folder, 0, std::max(0, panelWidth - 4));
    w.grid = std::clamp(SnapGridWidth(wanted.grid, cellSize, scrollBarWidth), 0,
                        std::max(0, panelWidth - w.folder));
    w.album = std::max(0, panelWidth - w.folder - w.grid);
    return w;
}

} // namespace lumo
