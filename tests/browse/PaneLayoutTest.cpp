#include "browse/PaneLayout.h"

#include <gtest/gtest.h>
#include <vector>

using namespace lumo;

namespace lumo {
// Failures show the widths, not their bytes.
void PrintTo(const TPaneWidths& w, std::ostream* out) {
    *out << "panel " << (w.panelShown ? "" : "hidden ") << w.panel << " = " << w.folder << " + " << w.grid
         << " + " << w.album << ", strip " << w.strip << ", pages " << (w.pagesShown ? "" : "hidden ")
         << w.pages;
}
} // namespace lumo

namespace {

enum class TOp { Row, Hide, Show, Overview, Normal, DragPanel, DragSection, Thumbs };

struct TStep {
    TOp op;
    int a = 0; // the row width, the dragged width, the section or the thumbnail size
    int b = 0; // the dragged section's width
    TPaneWidths expected;
};

TPaneWidths Panel(int panel, int folder, int grid, int album, int pages) {
    return {true, false, true, panel, folder, grid, album, 0, pages};
}
TPaneWidths Strip(int pages) {
    return {false, true, true, 0, 0, 0, 0, 14, pages};
}
TPaneWidths Whole(int panel, int folder, int grid, int album) {
    return {true, false, false, panel, folder, grid, album, 0, 0};
}

void Apply(TPaneLayout& layout, const TStep& step) {
    switch (step.op) {
    case TOp::Row:
        layout.SetRowWidth(step.a);
        break;
    case TOp::Hide:
        layout.SetShown(false);
        break;
    case TOp::Show:
        layout.SetShown(true);
        break;
    case TOp::Overview:
        layout.SetOverview(true);
        break;
    case TOp::Normal:
        layout.SetOverview(false);
        break;
    case TOp::DragPanel:
        layout.PanelDragged(step.a);
        break;
    case TOp::DragSection:
        layout.SectionDragged(step.a, step.b);
        break;
    case TOp::Thumbs: {
        TPaneLimits limits = layout.Limits();
        limits.cellSize = step.a + 6;
        layout.SetLimits(limits);
        break;
    }
    }
}

// What holds after every step: every pane shown has at least its minimum, the grid whole
// cells, and the row is filled exactly.
void ExpectEveryPaneUsable(const TPaneLayout& layout, const TPaneWidths& w) {
    const TPaneLimits& l = layout.Limits();
    if (w.panelShown) {
        EXPECT_GE(w.folder, l.minFolder);
        EXPECT_GE(w.album, l.minAlbum);
        EXPECT_GE(w.grid, l.MinGrid());
        EXPECT_EQ((w.grid - l.scrollBarWidth) % l.cellSize, 0) << "whole cells";
        EXPECT_EQ(w.folder + w.grid + w.album, w.panel);
    }
    EXPECT_NE(w.panelShown, w.stripShown);
    if (layout.RowWidth() < layout.MinRowWidth())
        return;
    if (w.pagesShown) {
        EXPECT_GE(w.pages, l.minPages);
        EXPECT_EQ((w.panelShown ? w.panel : w.strip) + l.handle + w.pages, layout.RowWidth());
    } else {
        EXPECT_EQ(w.panel, layout.RowWidth());
    }
}

} // namespace

// Limits as in the window: cells of 106 pixels, a 16-pixel scroll bar, a 6-pixel handle;
// the folder tree keeps 120, the album tree 100, the display 200 pixels. Chosen at start:
// panel 600, folder column 250, grid two cells (228).
TEST(PaneLayout, WindowWidthsHidingAndDraggingKeepEveryPaneUsable) {
    const struct {
        const char* what;
        std::vector<TStep> steps;
    } cases[] = {
        {"the chosen widths, the display takes the rest",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::Row, 1280, 0, Panel(600, 250, 228, 122, 674)}}},
        {"hiding and showing gives back the same widths",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::Hide, 0, 0, Strip(1900)},
          {TOp::Show, 0, 0, Panel(600, 250, 228, 122, 1314)}}},
        {"shrinking to 800 squeezes the albums, growing back restores",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::Row, 800, 0, Panel(594, 250, 228, 116, 200)},
          {TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)}}},
        {"a very narrow window: the grid keeps one column, the folder tree gives way",
         {{TOp::Row, 600, 0, Panel(394, 172, 122, 100, 200)},
          {TOp::Row, 548, 0, Panel(342, 120, 122, 100, 200)},
          {TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)}}},
        {"a wide grid chosen: extra width on growing goes to the display, the columns come back",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::DragPanel, 1000, 0, Panel(1000, 250, 228, 522, 914)},
          {TOp::DragSection, 1, 660, Panel(1000, 250, 546, 204, 914)},
          {TOp::Row, 1280, 0, Panel(1000, 250, 546, 204, 274)},
          {TOp::Row, 800, 0, Panel(594, 250, 228, 116, 200)},
          {TOp::Row, 1000, 0, Panel(794, 250, 440, 104, 200)},
          {TOp::Row, 1920, 0, Panel(1000, 250, 546, 204, 914)}}},
        {"hidden while the window changes, shown at full width",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::Hide, 0, 0, Strip(1900)},
          {TOp::Row, 800, 0, Strip(780)},
          {TOp::Row, 1920, 0, Strip(1900)},
          {TOp::Show, 0, 0, Panel(600, 250, 228, 122, 1314)}}},
        {"shown again while narrow, then grown",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::Hide, 0, 0, Strip(1900)},
          {TOp::Row, 800, 0, Strip(780)},
          {TOp::Show, 0, 0, Panel(594, 250, 228, 116, 200)},
          {TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)}}},
        {"the splitter dragged too far either way",
         {{TOp::Row, 1280, 0, Panel(600, 250, 228, 122, 674)},
          {TOp::DragPanel, 1200, 0, Panel(1074, 250, 228, 596, 200)},
          {TOp::DragPanel, 100, 0, Panel(342, 120, 122, 100, 932)},
          {TOp::Row, 1920, 0, Panel(342, 120, 122, 100, 1572)}}},
        {"the album section's edge moves the panel's edge",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::DragSection, 2, 300, Panel(778, 250, 228, 300, 1136)},
          {TOp::DragSection, 2, 10, Panel(578, 250, 228, 100, 1336)}}},
        {"the folder column dragged wide takes from the albums, then the grid",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::DragSection, 0, 272, Panel(600, 272, 228, 100, 1314)},
          {TOp::DragSection, 0, 400, Panel(600, 378, 122, 100, 1314)},
          {TOp::DragSection, 0, 20, Panel(600, 120, 228, 252, 1314)}}},
        {"the overview layout spans the row; hiding is not available there",
         {{TOp::Row, 1920, 0, Panel(600, 250, 228, 122, 1314)},
          {TOp::Overview, 0, 0, Whole(1920, 250, 228, 1442)},
          {TOp::DragSection, 1, 1000, Whole(1920, 250, 970, 700)},
          {TOp::Row, 800, 0, Whole(800, 250, 440, 110)},
          {TOp::Row, 1920, 0, Whole(1920, 250, 970, 700)},
          {TOp::Hide, 0, 0, Whole(1920, 250, 970, 700)},
          {TOp::Normal, 0, 0, Panel(600, 250, 228, 122, 1314)}}},
        {"big thumbnails: one column is wider",
         {{TOp::Thumbs, 160, 0, Panel(0, 0, 0, 0, 0)},
          {TOp::Row, 1920, 0, Panel(600, 250, 182, 168, 1314)},
          {TOp::Row, 600, 0, Panel(402, 120, 182, 100, 192)}}},
    };
    for (const auto& c : cases) {
        TPaneLayout layout;
        int n = 0;
        for (const TStep& step : c.steps) {
            SCOPED_TRACE(testing::Message() << c.what << ", step " << ++n);
            Apply(layout, step);
            if (step.op == TOp::Thumbs)
                continue;
            const TPaneWidths w = layout.Widths();
            EXPECT_EQ(w, step.expected);
            ExpectEveryPaneUsable(layout, w);
        }
    }
}

TEST(PaneLayout, TheChosenWidthsChangeOnlyByTheUsersDrags) {
    TPaneLayout layout;
    layout.SetRowWidth(1920);
    const TPaneWanted chosen = layout.Wanted();
    for (int row : {800, 640, 1024, 3000, 1920}) {
        layout.SetRowWidth(row);
        layout.SetShown(false);
        layout.SetShown(true);
    }
    EXPECT_EQ(layout.Wanted(), chosen);
    layout.SectionDragged(1, 500); // not on this panel: 600 − 250 − 100 leaves 250
    EXPECT_EQ(layout.Wanted().grid, 228);
}
