#pragma once

#include "browse/PaneLayout.h"

#include <QObject>

class QLabel;
class QMainWindow;
class QSplitter;
class QTabWidget;
class QVBoxLayout;
class QWidget;

namespace lumo {

class TAlbumTreeView;
class TBrowseController;
class TDisplayView;
class TFolderTreeView;
class TNavigationPanel;
class TPictureDisplay;
class TSearchPanel;
class TThumbGrid;

// The main window's widgets and their arrangement: the navigation panel (folder tree, grid,
// album tree) beside the page control, the display that moves to whichever page shows it,
// the overview layout, the hidden-panel switch, the status bar panels, and the pane widths
// remembered per view. The widths themselves are worked out by TPaneLayout.
class TMainLayout : public QObject {
    Q_OBJECT
public:
    enum TPage { pgDisplay = 0, pgFormat, pgExif, pgOverview, pgLabels, pgExtras, kPageCount };

    TMainLayout(QMainWindow& window, TBrowseController& browse, TPictureDisplay& display, QWidget* albumView);

    TFolderTreeView* FolderTree() const { return FFolderTree; }
    TThumbGrid* Grid() const { return FGrid; }
    TDisplayView* Display() const { return FDisplay; }
    TNavigationPanel* Navigation() const { return FNav; }
    QTabWidget* Pages() const { return FPages; }
    QLabel* Status1() const { return FStatus1; }
    QLabel* Status2() const { return FStatus2; }
    QLabel* MoreLabel() const { return FMore; }
    // Below the folder tree; docked above the grid in the overview layout.
    TSearchPanel* SearchPanel() const { return FSearchPanel; }

    // The settings section of the pane widths of the view in force.
    QString LayoutSection() const;
    void ApplyLayout();
    // From now on a resize of the panel is remembered.
    void EndStartup() { FStarting = false; }

    bool Overview() const { return FPanes.Overview(); }
    void SetOverview(bool on);
    bool NaviShown() const { return FPanes.Shown(); }
    void SetNaviShown(bool shown);
    const TPaneLayout& Panes() const { return FPanes; }
    // The display is hosted by the display page or by "Extras", whichever is shown.
    void PlaceDisplay(int page);
    // The page "Formatieren, Scannen" has nothing to offer for metafiles.
    void SetFormatPageAvailable(bool available);
    // The page "Übersicht" is offered only for folders of videos.
    void SetOverviewPageAvailable(bool available);
    // Puts a feature's widget onto one of the pages.
    void AddPage(TPage page, QWidget* content, int stretch = 1);
    // Puts a row of buttons at the top of a page.
    void AddToolbar(TPage page, QWidget* bar);
    // The grid column keeps whole rows of cells.
    void FitGridHeight();

signals:
    void OverviewChanged(bool on);
    void NaviShownChanged(bool shown);

private:
    QWidget* MakeGridColumn();
    QWidget* MakeFolderColumn();
    // The limits follow the thumbnail size; true when they changed.
    bool UpdateLimits();
    // Gives every pane the width the layout works out for the row.
    void ApplyPanes();
    void SectionDragged(int section, int width);
    void StoreWidths();
    void StorePanelWidth();

    QMainWindow& FWindow;
    TBrowseController& FBrowse;
    QSplitter* FSplitter = nullptr;
    TNavigationPanel* FNav = nullptr;
    QWidget* FNaviSwitch = nullptr;
    TFolderTreeView* FFolderTree = nullptr;
    QWidget* FOverviewDisplayHost = nullptr;
    QVBoxLayout* FFolderColumnLayout = nullptr;
    TSearchPanel* FSearchPanel = nullptr;
    TThumbGrid* FGrid = nullptr;
    QWidget* FGridColumn = nullptr;
    TDisplayView* FDisplay = nullptr;
    QTabWidget* FPages = nullptr;
    QVBoxLayout* FPageLayouts[kPageCount] = {};
    QLabel* FFolderLabel = nullptr;
    QLabel* FCountLabel = nullptr;
    QLabel* FMore = nullptr;
    QLabel* FPictureName = nullptr;
    QLabel* FStatus1 = nullptr;
    QLabel* FStatus2 = nullptr;
    TPaneLayout FPanes;
    bool FStarting = true;
    bool FApplyingPanes = false;
};

} // namespace lumo
