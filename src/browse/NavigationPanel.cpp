#include "browse/NavigationPanel.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QStandardItemModel>

namespace lumo {

TNavigationPanel::TNavigationPanel(QWidget* folderColumn, QWidget* gridColumn, QWidget* albumColumn,
                                   QWidget* parent)
    : QWidget(parent), FColumns{folderColumn, gridColumn, albumColumn},
      FHeader(new QHeaderView(Qt::Horizontal, this)), FHeaderModel(new QStandardItemModel(0, 3, this)) {
    setObjectName(QStringLiteral("Panel1"));
    FHeaderModel->setHorizontalHeaderLabels({QStringLiteral("Ordner"), QString(), QStringLiteral("Alben")});
    FHeader->setObjectName(QStringLiteral("HeaderControl1"));
    FHeader->setModel(FHeaderModel);
    FHeader->setSectionsClickable(true);
    FHeader->setStretchLastSection(false);
    FHeader->setSectionResizeMode(QHeaderView::Interactive);
    FHeader->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    for (QWidget* column : FColumns)
        column->setParent(this);
    connect(FHeader, &QHeaderView::sectionResized, this, &TNavigationPanel::OnSectionResized);
    // A press within a few pixels of an edge resizes; only a real click focuses the column.
    connect(FHeader, &QHeaderView::sectionClicked, this, [this](int section) {
        FColumns[section]->setFocus();
        if (section == 0)
            emit FolderHeaderClicked();
        else if (section == 1)
            emit GridHeaderClicked();
        else
            emit AlbumHeaderClicked();
    });
    FWidths = {250, 2 * FCellSize + FScrollBarWidth, 0};
}

void TNavigationPanel::SetGridHeaderText(const QString& text) {
    FHeaderModel->setHeaderData(1, Qt::Horizontal, text);
}

QString TNavigationPanel::GridHeaderText() const {
    return FHeaderModel->headerData(1, Qt::Horizontal).toString();
}

void TNavigationPanel::SetCellSize(int cellSize, int scrollBarWidth) {
    FCellSize = cellSize;
    FScrollBarWidth = scrollBarWidth;
    Relayout(FWidths);
}

void TNavigationPanel::SetColumnWidths(int folder, int grid) {
    Relayout({folder, grid, 0});
}

void TNavigationPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout(FWidths);
}

void TNavigationPanel::OnSectionResized(int section, int, int newSize) {
    if (FApplying)
        return;
    if (section == 2) {
        // The album column grows or shrinks the whole panel.
        emit PanelWidthRequested(FWidths.folder + FWidths.grid + newSize);
        return;
    }
    TNavWidths wanted = FWidths;
    (section == 0 ? wanted.folder : wanted.grid) = newSize;
    Relayout(wanted);
    emit ColumnsResized();
}

void TNavigationPanel::Relayout(TNavWidths wanted) {
    FWidths = FitNavWidths(width(), wanted, FCellSize, FScrollBarWidth);
    FApplying = true;
    FHeader->resizeSection(0, FWidths.folder);
    FHeader->resizeSection(1, FWidths.grid);
    FHeader->resizeSection(2, FWidths.album);
    FApplying = false;
    const int headerHeight = FHeader->sizeHint().height();
    FHeader->setGeometry(0, 0, width(), headerHeight);
    const int h = height() - headerHeight;
    const int widths[3] = {FWidths.folder, FWidths.grid, FWidths.album};
    int x = 0;
    for (int i = 0; i < 3; ++i) {
        FColumns[i]->setGeometry(x, headerHeight, widths[i], h);
        FColumns[i]->setVisible(widths[i] > 0);
        x += widths[i];
    }
}

} // namespace lumo
