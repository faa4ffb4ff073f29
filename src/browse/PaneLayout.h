#pragma once

#include "browse/NavigationLayout.h"

namespace lumo {

// The pane widths the user chose for one view ("P1Width", "WidFolder", "WidThumbs",
// "ShowNavi" of its layout section).
struct TPaneWanted {
    int panel = 600;
    int folder = 250;
    int grid = 2 * 106 + 16;
    bool shown = true;
    bool operator==(const TPaneWanted&) const = default;
};

// Where the main window's row puts its panes: the navigation panel with its three columns,
// or the switch strip in its place, and the page control with the display.
struct TPaneWidths {
    bool panelShown = true;
    bool stripShown = false;
    bool pagesShown = true;
    int panel = 0;
    int folder = 0;
    int grid = 0;
    int album = 0;
    int strip = 0;
    int pages = 0;
    bool operator==(const TPaneWidths&) const = default;
};

// The arithmetic of the main window's row, without a window. The widths the user chose are
// kept apart from the widths that fit the window at the moment: a window too narrow for them
// squeezes the panes down to their minimums (the display first, then the album column, the
// grid and the folder column), and growing it again gives back exactly what was chosen,
// with the extra width going to the display. In the overview layout the panel is the whole
// row and the album column takes the rest. Hiding the panel leaves the switch strip; showing
// it again brings back the same widths.
class TPaneLayout {
public:
    void SetLimits(const TPaneLimits& limits) { FLimits = limits; }
    const TPaneLimits& Limits() const { return FLimits; }
    // The widths of the view now in force (its layout section was read).
    void SetWanted(const TPaneWanted& wanted) { FWanted = wanted; }
    const TPaneWanted& Wanted() const { return FWanted; }
    void SetOverview(bool on) { FOverview = on; }
    bool Overview() const { return FOverview; }
    // The room of the whole row.
    void SetRowWidth(int width) { FRowWidth = width; }
    int RowWidth() const { return FRowWidth; }
    // Hiding is not available in the overview layout.
    void SetShown(bool shown) {
        if (!FOverview)
            FWanted.shown = shown;
    }
    bool Shown() const { return FOverview || FWanted.shown; }

    // The user dragged the edge between panel and pages; the panel's new width is what
    // fits of it.
    void PanelDragged(int width);
    // The user dragged the right edge of a header section (0 folder, 1 grid, 2 albums). The
    // album section's edge is the panel's edge.
    void SectionDragged(int section, int width);

    TPaneWidths Widths() const;
    // The narrowest row that gives every pane its minimum.
    int MinRowWidth() const;

private:
    TPaneLimits FLimits;
    TPaneWanted FWanted;
    bool FOverview = false;
    int FRowWidth = 0;
};

} // namespace lumo
