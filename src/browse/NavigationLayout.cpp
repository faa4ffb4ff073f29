#include "browse/NavigationLayout.h"

#include <algorithm>

namespace lumo {

int SnapGridWidth(int width, int cellSize, int scrollBarWidth) {
    const int n = std::max(1, (width - scrollBarWidth) / cellSize);
    return n * cellSize + scrollBarWidth;
}

TNavWidths FitNavWidths(int panelWidth, TNavWidths wanted, const TPaneLimits& limits) {
    const int panel = std::max(panelWidth, limits.MinPanel());
    TNavWidths w;
    w.folder = std::clamp(wanted.folder, limits.minFolder, panel - limits.MinGrid() - limits.minAlbum);
    const int gridRoom = panel - w.folder - limits.minAlbum;
    w.grid = SnapGridWidth(std::min(wanted.grid, gridRoom), limits.cellSize, limits.scrollBarWidth);
    w.album = panel - w.folder - w.grid;
    return w;
}

} // namespace lumo
