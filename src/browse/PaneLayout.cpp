#include "browse/PaneLayout.h"

#include <algorithm>

namespace lumo {

TPaneWidths TPaneLayout::Widths() const {
    TPaneWidths w;
    const TPaneLimits& l = FLimits;
    if (FOverview) {
        w.pagesShown = false;
        w.panel = std::max(FRowWidth, l.MinPanel());
    } else if (!FWanted.shown) {
        w.panelShown = false;
        w.stripShown = true;
        w.strip = l.strip;
        w.pages = std::max(0, FRowWidth - l.strip - l.handle);
        return w;
    } else {
        // The display gives way first, but never below its minimum; the panel never below
        // its own.
        const int room = FRowWidth - l.handle;
        w.panel = std::max(l.MinPanel(), std::min(FWanted.panel, room - l.minPages));
        w.pages = std::max(0, room - w.panel);
    }
    const TNavWidths columns = FitNavWidths(w.panel, {FWanted.folder, FWanted.grid, 0}, l);
    w.folder = columns.folder;
    w.grid = columns.grid;
    w.album = columns.album;
    return w;
}

int TPaneLayout::MinRowWidth() const {
    if (FOverview)
        return FLimits.MinPanel();
    if (!FWanted.shown)
        return FLimits.strip + FLimits.handle + FLimits.minPages;
    return FLimits.MinPanel() + FLimits.handle + FLimits.minPages;
}

void TPaneLayout::PanelDragged(int width) {
    if (FOverview || !FWanted.shown)
        return;
    FWanted.panel = width;
    FWanted.panel = Widths().panel;
}

void TPaneLayout::SectionDragged(int section, int width) {
    const TPaneWidths now = Widths();
    if (!now.panelShown)
        return;
    if (section == 0) {
        FWanted.folder = width;
        FWanted.folder = Widths().folder;
    } else if (section == 1) {
        FWanted.grid = width;
        FWanted.grid = Widths().grid;
    } else if (!FOverview) {
        // The panel becomes the sum of the three columns.
        PanelDragged(now.folder + now.grid + std::max(width, FLimits.minAlbum));
    }
}

} // namespace lumo
