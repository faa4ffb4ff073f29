#include "app/MainLayout.h"

#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/FolderTreeView.h"
#include "browse/NavigationPanel.h"
#include "browse/PictureDisplay.h"
#include "browse/SearchPanel.h"
#include "browse/ThumbGrid.h"
#include "common/FileNames.h"
#include "settings/SettingsKeys.h"
#include "settings/UserSettings.h"

#include <QLabel>
#include <QMainWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

namespace lumo {

namespace {

const QString kPageNames[] = {
    QStringLiteral("Anzeigen/Bearbeiten"), QStringLiteral("Formatieren, Scannen"), QStringLiteral("Exif"),
    QStringLiteral("Übersicht"),           QStringLiteral("Etikettendruck"),       QStringLiteral("Extras"),
};

// A label that reports clicks ("mehr...", the empty grid panel).
class TClickLabel : public QLabel {
public:
    using QLabel::QLabel;
    std::function<void()> onClick;

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onClick)
            onClick();
    }
};

// The grid column keeps the grid to whole rows and the labels below it, below the search
// panel when that is docked here.
class TGridColumn : public QWidget {
public:
    std::function<void()> onEmptyClick; // a click below the grid's whole rows
    QWidget* top = nullptr;

    TGridColumn(TThumbGrid* grid, QWidget* bottom, std::function<int()> cellSize)
        : FGrid(grid), FBottom(bottom), FCellSize(std::move(cellSize)) {
        grid->setParent(this);
        bottom->setParent(this);
    }
    void Fit() {
        const int bottomHeight = FBottom->sizeHint().height();
        const int topHeight = top ? top->sizeHint().height() : 0;
        if (top)
            top->setGeometry(0, 0, width(), topHeight);
        const int cell = FCellSize();
        const int rows = std::max(1, (height() - topHeight - bottomHeight) / cell);
        FGrid->setGeometry(0, topHeight, width(), rows * cell);
        FBottom->setGeometry(0, topHeight + rows * cell, width(), bottomHeight);
    }

protected:
    void resizeEvent(QResizeEvent*) override { Fit(); }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton && onEmptyClick)
            onEmptyClick();
    }

private:
    TThumbGrid* FGrid;
    QWidget* FBottom;
    std::function<int()> FCellSize;
};

// The row of panel and pages; after every resize the layout puts the panes where they belong.
class TMainSplitter : public QSplitter {
public:
    using QSplitter::QSplitter;
    std::function<void()> onResize;

protected:
    void resizeEvent(QResizeEvent* event) override {
        QSplitter::resizeEvent(event);
        if (onResize)
            onResize();
    }
};

} // namespace

TMainLayout::TMainLayout(QMainWindow& window, TBrowseController& browse, TPictureDisplay& display,
                         QWidget* albumView)
    : QObject(&window), FWindow(window), FBrowse(browse) {
    auto* splitter = new TMainSplitter(Qt::Horizontal, &window);
    splitter->onResize = [this] {
        ApplyPanes();
    };
    FSplitter = splitter;
    FSplitter->setObjectName(QStringLiteral("Splitter1"));
    FSplitter->setChildrenCollapsible(false);

    FGrid = new TThumbGrid(browse);
    FDisplay = new TDisplayView(display);
    FNav = new TNavigationPanel(MakeFolderColumn(), MakeGridColumn(), albumView, FSplitter);

    FNaviSwitch = new QPushButton(QStringLiteral("»"), FSplitter);
    FNaviSwitch->setObjectName(QStringLiteral("NaviSwitch"));
    FNaviSwitch->setToolTip(QStringLiteral("Navigationspaneel einblenden"));
    // A narrow strip the full height of the window.
    FNaviSwitch->setFixedWidth(FPanes.Limits().strip);
    FNaviSwitch->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    FNaviSwitch->hide();
    connect(static_cast<QPushButton*>(FNaviSwitch), &QPushButton::clicked, this,
            [this] { SetNaviShown(true); });

    FPages = new QTabWidget(FSplitter);
    FPages->setObjectName(QStringLiteral("PageControl1"));
    for (int i = 0; i < kPageCount; ++i) {
        auto* page = new QWidget;
        FPageLayouts[i] = new QVBoxLayout(page);
        FPageLayouts[i]->setContentsMargins(0, 0, 0, 0);
        FPages->addTab(page, kPageNames[i]);
    }
    FPictureName = new QLabel;
    FPictureName->setObjectName(QStringLiteral("LabelPictureName"));
    FPictureName->setTextInteractionFlags(Qt::TextSelectableByMouse);
    FPageLayouts[pgDisplay]->addWidget(FPictureName);
    FPageLayouts[pgDisplay]->addWidget(FDisplay, 1);
    FPages->setTabVisible(pgOverview, false);

    FSplitter->addWidget(FNav);
    FSplitter->addWidget(FNaviSwitch);
    FSplitter->addWidget(FPages);
    FSplitter->setStretchFactor(2, 1);
    FPages->setMinimumWidth(FPanes.Limits().minPages);
    window.setCentralWidget(FSplitter);
    UpdateLimits();

    FStatus1 = new QLabel;
    FStatus1->setObjectName(QStringLiteral("StatusPanel1"));
    FStatus2 = new QLabel;
    FStatus2->setObjectName(QStringLiteral("StatusPanel2"));
    window.statusBar()->addWidget(FStatus1, 1);
    window.statusBar()->addWidget(FStatus2, 1);

    connect(&browse, &TBrowseController::StatusTextChanged, FStatus1, &QLabel::setText);
    connect(&browse, &TBrowseController::CountTextChanged, FCountLabel, &QLabel::setText);
    connect(&browse, &TBrowseController::FolderLabelChanged, FFolderLabel, &QLabel::setText);
    connect(&browse, &TBrowseController::GridHeaderChanged, FNav, &TNavigationPanel::SetGridHeaderText);
    connect(&display, &TPictureDisplay::PictureChanged, this,
            [this](const QString& path) { FPictureName->setText(NativePath(path)); });
    connect(FSplitter, &QSplitter::splitterMoved, this, [this] {
        if (FApplyingPanes)
            return;
        FPanes.PanelDragged(FSplitter->sizes().value(0));
        ApplyPanes();
        StorePanelWidth();
    });
    connect(FNav, &TNavigationPanel::SectionDragged, this, &TMainLayout::SectionDragged);
    connect(FPages, &QTabWidget::currentChanged, this, &TMainLayout::PlaceDisplay);
}

QWidget* TMainLayout::MakeFolderColumn() {
    auto* column = new QWidget;
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    FOverviewDisplayHost = new QWidget(column);
    FOverviewDisplayHost->setLayout(new QVBoxLayout);
    FOverviewDisplayHost->layout()->setContentsMargins(0, 0, 0, 0);
    FOverviewDisplayHost->setMinimumHeight(200);
    FOverviewDisplayHost->hide();
    FFolderLabel = new QLabel(column);
    FFolderLabel->setObjectName(QStringLiteral("LabelFolder"));
    FFolderTree = new TFolderTreeView(column);
    FSearchPanel = new TSearchPanel(column);
    layout->addWidget(FOverviewDisplayHost);
    layout->addWidget(FFolderLabel);
    layout->addWidget(FFolderTree, 1);
    layout->addWidget(FSearchPanel);
    FFolderColumnLayout = layout;
    return column;
}

QWidget* TMainLayout::MakeGridColumn() {
    auto* bottom = new QWidget;
    auto* row = new QHBoxLayout(bottom);
    row->setContentsMargins(4, 0, 4, 0);
    FCountLabel = new QLabel(bottom);
    FCountLabel->setObjectName(QStringLiteral("LabelCount"));
    auto* more = new TClickLabel(bottom);
    more->setObjectName(QStringLiteral("LabelMore"));
    more->setCursor(Qt::PointingHandCursor);
    more->onClick = [this] {
        FBrowse.ShowNextPage();
    };
    FMore = more;
    row->addWidget(FCountLabel);
    row->addStretch(1);
    row->addWidget(FMore);
    auto* column = new TGridColumn(FGrid, bottom, [this] { return FBrowse.ThumbSize() + 6; });
    column->onEmptyClick = [this] {
        FBrowse.ShowNextPage();
    };
    FGridColumn = column;
    return column;
}

void TMainLayout::FitGridHeight() {
    if (UpdateLimits())
        ApplyPanes();
    static_cast<TGridColumn*>(FGridColumn)->Fit();
    FMore->setText(FBrowse.MoreBelow() ? QStringLiteral("mehr...") : QString());
}

bool TMainLayout::UpdateLimits() {
    TPaneLimits limits = FPanes.Limits();
    limits.cellSize = FBrowse.ThumbSize() + 6;
    limits.scrollBarWidth = FGrid->verticalScrollBar()->sizeHint().width();
    limits.handle = FSplitter->handleWidth();
    if (limits.cellSize == FPanes.Limits().cellSize &&
        limits.scrollBarWidth == FPanes.Limits().scrollBarWidth && limits.handle == FPanes.Limits().handle)
        return false;
    FPanes.SetLimits(limits);
    return true;
}

void TMainLayout::ApplyPanes() {
    if (FApplyingPanes)
        return;
    FApplyingPanes = true;
    FPanes.SetRowWidth(FSplitter->contentsRect().width());
    const TPaneWidths w = FPanes.Widths();
    const TPaneLimits& limits = FPanes.Limits();
    FNav->setMinimumWidth(limits.MinPanel());
    FNav->setVisible(w.panelShown);
    FNaviSwitch->setVisible(w.stripShown);
    FPages->setVisible(w.pagesShown);
    FNav->SetColumnWidths(w.folder, w.grid);
    FSplitter->setSizes({w.panel, w.strip, w.pages});
    FApplyingPanes = false;
}

QString TMainLayout::LayoutSection() const {
    if (FPanes.Overview())
        return QString::fromLatin1(keys::kLayoutBrowseSection);
    return QString::fromLatin1(keys::kLayoutPageSectionPrefix) + QString::number(FPages->currentIndex());
}

void TMainLayout::ApplyLayout() {
    const QString section = LayoutSection();
    TUserSettings& s = Settings();
    UpdateLimits();
    const TPaneLimits& limits = FPanes.Limits();
    const bool wasShown = FPanes.Shown();
    TPaneWanted wanted;
    wanted.panel = s.readInteger(section, QString::fromLatin1(keys::kLayoutP1Width), 600);
    wanted.folder = s.readInteger(section, QString::fromLatin1(keys::kLayoutWidFolder), 250);
    wanted.grid = s.readInteger(section, QString::fromLatin1(keys::kLayoutWidThumbs),
                                2 * limits.cellSize + limits.scrollBarWidth);
    wanted.shown = s.readBool(section, QString::fromLatin1(keys::kLayoutShowNavi), true);
    FPanes.SetWanted(wanted);
    ApplyPanes();
    if (FPanes.Shown() != wasShown)
        emit NaviShownChanged(FPanes.Shown());
    FitGridHeight();
}

void TMainLayout::SectionDragged(int section, int width) {
    if (FApplyingPanes)
        return;
    FPanes.SectionDragged(section, width);
    ApplyPanes();
    if (section == 2)
        StorePanelWidth();
    else
        StoreWidths();
}

void TMainLayout::StorePanelWidth() {
    if (FStarting || FPanes.Overview() || !FPanes.Shown())
        return;
    Settings().writeInteger(LayoutSection(), QString::fromLatin1(keys::kLayoutP1Width),
                            FPanes.Wanted().panel);
}

void TMainLayout::StoreWidths() {
    Settings().writeInteger(LayoutSection(), QString::fromLatin1(keys::kLayoutWidFolder),
                            FPanes.Wanted().folder);
    Settings().writeInteger(LayoutSection(), QString::fromLatin1(keys::kLayoutWidThumbs),
                            FPanes.Wanted().grid);
}

void TMainLayout::SetNaviShown(bool shown) {
    if (FPanes.Overview() || shown == FPanes.Shown())
        return;
    FPanes.SetShown(shown);
    ApplyPanes();
    if (!FStarting)
        Settings().writeBool(LayoutSection(), QString::fromLatin1(keys::kLayoutShowNavi), shown);
    emit NaviShownChanged(shown);
}

void TMainLayout::SetOverview(bool on) {
    if (on == FPanes.Overview())
        return;
    FPanes.SetOverview(on);
    auto* gridColumn = static_cast<TGridColumn*>(FGridColumn);
    if (on) {
        FOverviewDisplayHost->layout()->addWidget(FDisplay);
        FOverviewDisplayHost->show();
        FFolderColumnLayout->removeWidget(FSearchPanel);
        FSearchPanel->setParent(gridColumn);
        FSearchPanel->show();
        gridColumn->top = FSearchPanel;
    } else {
        gridColumn->top = nullptr;
        FFolderColumnLayout->addWidget(FSearchPanel);
        FSearchPanel->show();
        FOverviewDisplayHost->hide();
        FPages->setCurrentIndex(pgDisplay);
        PlaceDisplay(pgDisplay);
    }
    ApplyLayout();
    emit OverviewChanged(on);
}

void TMainLayout::PlaceDisplay(int page) {
    if (FPanes.Overview() || (page != pgDisplay && page != pgExtras))
        return;
    FPageLayouts[page]->addWidget(FDisplay, 1);
    FDisplay->show();
}

void TMainLayout::SetFormatPageAvailable(bool available) {
    FPages->setTabVisible(pgFormat, available);
}

void TMainLayout::AddPage(TPage page, QWidget* content, int stretch) {
    FPageLayouts[page]->addWidget(content, stretch);
}

void TMainLayout::AddToolbar(TPage page, QWidget* bar) {
    FPageLayouts[page]->insertWidget(0, bar);
}

void TMainLayout::SetOverviewPageAvailable(bool available) {
    FPages->setTabVisible(pgOverview, available);
    FPages->setTabEnabled(pgOverview, available);
}

} // namespace lumo
