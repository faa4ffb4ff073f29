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
}

void TNavigationPanel::SetGridHeaderText(const QString& text) {
    FHeaderModel->setHeaderData(1, Qt::Horizontal, text);
}

QString TNavigationPanel::GridHeaderText() const {
    return FHeaderModel->headerData(1, Qt::Horizontal).toString();
}

void TNavigationPanel::SetColumnWidths(int folder, int grid) {
    FFolder = folder;
    FGrid = grid;
    Relayout();
}

void TNavigationPanel::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    Relayout();
}

void TNavigationPanel::OnSectionResized(int section, int, int newSize) {
    if (FApplying)
        return;
    // The layout decides what fits and answers with SetColumnWidths; the sections then
    // show the widths in force.
    emit SectionDragged(section, newSize);
    Relayout();
}

void TNavigationPanel::Relayout() {
    FWidths = {FFolder, FGrid, std::max(0, width() - FFolder - FGrid)};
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
