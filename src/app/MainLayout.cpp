#include "app/MainLayout.h"

#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/FolderTreeView.h"
#include "browse/NavigationPanel.h"
#include "browse/PictureDisplay.h"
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

// The grid column keeps the grid to whole rows and the labels below it.
class TGridColumn : public QWidget {
public:
    std::function<void()> onEmptyClick; // a click below the grid's whole rows

    TGridColumn(TThumbGrid* grid, QWidget* bottom, std::function<int()> cellSize)
        : FGrid(grid), FBottom(bottom), FCellSize(std::move(cellSize)) {
        grid->setParent(this);
        bottom->setParent(this);
    }
    void Fit() {
        const int bottomHeight = FBottom->sizeHint().height();
        const int cell = FCellSize();
        const int rows = std::max(1, (height() - bottomHeight) / cell);
        FGrid->setGeometry(0, 0, width(), rows * cell);
        FBottom->setGeometry(0, rows * cell, width(), bottomHeight);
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

} // namespace

TMainLayout::TMainLayout(QMainWindow& window, TBrowseController& browse, TPictureDisplay& display,
                         QWidget* albumView)
    : QObject(&window), FWindow(window), FBrowse(browse) {
    FSplitter = new QSplitter(Qt::Horizontal, &window);
    FSplitter->setObjectName(QStringLiteral("Splitter1"));
    FSplitter->setChildrenCollapsible(false);

    FGrid = new TThumbGrid(browse);
    FDisplay = new TDisplayView(display);
    FNav = new TNavigationPanel(MakeFolderColumn(), MakeGridColumn(), albumView, FSplitter);
    FNav->SetCellSize(browse.ThumbSize() + 6, FGrid->verticalScrollBar()->sizeHint().width());

    FNaviSwitch = new QPushButton(QStringLiteral("»"), FSplitter);
    FNaviSwitch->setObjectName(QStringLiteral("NaviSwitch"));
    FNaviSwitch->setToolTip(QStringLiteral("Navigationspaneel einblenden"));
    FNaviSwitch->setMaximumWidth(14);
    // A narrow strip the full height of the window.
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
    window.setCentralWidget(FSplitter);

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
    connect(FSplitter, &QSplitter::splitterMoved, this, &TMainLayout::StorePanelWidth);
    connect(FNav, &TNavigationPanel::ColumnsResized, this, &TMainLayout::StoreWidths);
    connect(FNav, &TNavigationPanel::PanelWidthRequested, this, [this](int width) {
        QList<int> sizes = FSplitter->sizes();
        const int total = sizes[0] + sizes[2];
        sizes[0] = std::min(width, total - 50);
        sizes[2] = total - sizes[0];
        FSplitter->setSizes(sizes);
        StorePanelWidth();
    });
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
    layout->addWidget(FOverviewDisplayHost);
    layout->addWidget(FFolderLabel);
    layout->addWidget(FFolderTree, 1);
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
    FNav->SetCellSize(FBrowse.ThumbSize() + 6, FGrid->verticalScrollBar()->sizeHint().width());
    static_cast<TGridColumn*>(FGridColumn)->Fit();
    FMore->setText(FBrowse.MoreBelow() ? QStringLiteral("mehr...") : QString());
}

QString TMainLayout::LayoutSection() const {
    if (FOverview)
        return QString::fromLatin1(keys::kLayoutBrowseSection);
    return QString::fromLatin1(keys::kLayoutPageSectionPrefix) + QString::number(FPages->currentIndex());
}

void TMainLayout::ApplyLayout() {
    const QString section = LayoutSection();
    TUserSettings& s = Settings();
    const int designGrid = 2 * (FBrowse.ThumbSize() + 6) + FGrid->verticalScrollBar()->sizeHint().width();
    const int panel = FOverview ? FSplitter->width()
                                : s.readInteger(section, QString::fromLatin1(keys::kLayoutP1Width), 600);
    const int folder = s.readInteger(section, QString::fromLatin1(keys::kLayoutWidFolder), 250);
    const int grid = s.readInteger(section, QString::fromLatin1(keys::kLayoutWidThumbs), designGrid);
    const bool shown = FOverview || s.readBool(section, QString::fromLatin1(keys::kLayoutShowNavi), true);
    const bool starting = FStarting;
    FStarting = true;
    if (!FOverview) {
        const int total = std::max(FSplitter->width(), panel + 100);
        FSplitter->setSizes({panel, 0, total - panel});
    }
    FNav->SetColumnWidths(folder, grid);
    FNaviShown = !shown; // so the call below applies it
    SetNaviShown(shown);
    FStarting = starting;
    FitGridHeight();
}

void TMainLayout::StorePanelWidth() {
    if (FStarting || FOverview || !FNaviShown)
        return;
    Settings().writeInteger(LayoutSection(), QString::fromLatin1(keys::kLayoutP1Width),
                            FSplitter->sizes().value(0));
}

void TMainLayout::StoreWidths() {
    const TNavWidths w = FNav->Widths();
    Settings().writeInteger(LayoutSection(), QString::fromLatin1(keys::kLayoutWidFolder), w.folder);
    Settings().writeInteger(LayoutSection(), QString::fromLatin1(keys::kLayoutWidThumbs), w.grid);
}

void TMainLayout::SetNaviShown(bool shown) {
    if (shown == FNaviShown)
        return;
    FNaviShown = shown;
    FNav->setVisible(shown);
    FNaviSwitch->setVisible(!shown);
    if (shown && FSplitter->sizes().value(0) < 5) {
        QList<int> sizes = FSplitter->sizes();
        sizes[0] = 200;
        FSplitter->setSizes(sizes);
    }
    if (!FStarting)
        Settings().writeBool(LayoutSection(), QString::fromLatin1(keys::kLayoutShowNavi), shown);
    emit NaviShownChanged(shown);
}

void TMainLayout::SetOverview(bool on) {
    if (on == FOverview)
        return;
    if (on)
        FWidthBeforeOverview = FSplitter->sizes().value(0);
    FOverview = on;
    if (on) {
        FPages->hide();
        FOverviewDisplayHost->layout()->addWidget(FDisplay);
        FOverviewDisplayHost->show();
        FSplitter->setSizes({FSplitter->width(), 0, 0});
    } else {
        FOverviewDisplayHost->hide();
        FPages->show();
        FPages->setCurrentIndex(pgDisplay);
        PlaceDisplay(pgDisplay);
        FSplitter->setSizes(
            {FWidthBeforeOverview, 0, std::max(100, FSplitter->width() - FWidthBeforeOverview)});
    }
    ApplyLayout();
    emit OverviewChanged(on);
}

void TMainLayout::PlaceDisplay(int page) {
    if (FOverview || (page != pgDisplay && page != pgExtras))
        return;
    FPageLayouts[page]->addWidget(FDisplay, 1);
    FDisplay->show();
}

void TMainLayout::SetFormatPageAvailable(bool available) {
    FPages->setTabVisible(pgFormat, available);
}

void TMainLayout::SetOverviewPageAvailable(bool available) {
    FPages->setTabVisible(pgOverview, available);
    FPages->setTabEnabled(pgOverview, available);
}

} // namespace lumo
