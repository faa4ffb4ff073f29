#include "browse/FolderTreeView.h"

#include "common/FileNames.h"

#include <QCursor>
#include <QDir>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMouseEvent>
#include <QScrollBar>

namespace lumo {

TFolderTreeView::TFolderTreeView(QWidget* parent) : QTreeView(parent), FModel(new QFileSystemModel(this)) {
    setObjectName(QStringLiteral("ShellTreeView1"));
    FModel->setFilter(QDir::AllDirs | QDir::NoDotAndDotDot | QDir::Drives);
    FModel->setReadOnly(false);
    FModel->setRootPath(QDir::rootPath());
    // The row to keep in place is taken before the view forgets where its rows were, and
    // put back after the view has laid them out anew.
    connect(FModel, &QAbstractItemModel::rowsAboutToBeInserted, this, &TFolderTreeView::HoldAnchor);
    connect(FModel, &QAbstractItemModel::rowsAboutToBeRemoved, this, &TFolderTreeView::HoldAnchor);
    connect(FModel, &QAbstractItemModel::layoutAboutToBeChanged, this, &TFolderTreeView::HoldAnchor);
    setModel(FModel);
    for (int column = 1; column < FModel->columnCount(); ++column)
        hideColumn(column);
    setHeaderHidden(true);
    // Rows are kept in place to the pixel while the file system changes.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setAcceptDrops(true);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!FSelecting && current.isValid())
            emit FolderSelected(SelectedPath());
    });
    // A folder shown by asking for its path directly would otherwise show its hidden parents.
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TFolderTreeView::HideDotFolders);
    connect(FModel, &QAbstractItemModel::rowsInserted, this, &TFolderTreeView::RestoreAnchor);
    connect(FModel, &QAbstractItemModel::rowsRemoved, this, &TFolderTreeView::RestoreAnchor);
    connect(FModel, &QAbstractItemModel::layoutChanged, this, &TFolderTreeView::RestoreAnchor);
    connect(FModel, &QFileSystemModel::fileRenamed, this,
            [this](const QString& path, const QString& oldName, const QString& newName) {
                emit FolderRenamed(IncludeTrailingSeparator(path) + oldName,
                                   IncludeTrailingSeparator(path) + newName);
            });
}

QString TFolderTreeView::SelectedPath() const {
    const QModelIndex current = currentIndex();
    if (!current.isValid())
        return {};
    const QString path = FModel->filePath(current);
    return path.isEmpty() ? QString() : IncludeTrailingSeparator(path);
}

bool TFolderTreeView::SelectPath(const QString& folder) {
    const QModelIndex index = FModel->index(ExcludeTrailingSeparator(QDir::fromNativeSeparators(folder)));
    if (!index.isValid())
        return false;
    for (QModelIndex i = index; i.isValid(); i = i.parent())
        if (FModel->fileName(i).startsWith(u'.'))
            return false; // the tree does not show it
    FSelecting = true;
    setCurrentIndex(index);
    expand(index);
    scrollTo(index);
    FSelecting = false;
    return true;
}

void TFolderTreeView::RefreshFromRoot(const QString& folder) {
    FSelecting = true;
    collapseAll();
    // A fresh root makes the model read the folders again.
    FModel->setRootPath(QString());
    FModel->setRootPath(QDir::rootPath());
    collapseAll();
    FSelecting = false;
    SelectPath(folder);
    scrollTo(currentIndex(), QAbstractItemView::PositionAtTop);
}

QString TFolderTreeView::FolderAt(const QPoint& viewportPos) const {
    const QModelIndex index = indexAt(viewportPos);
    return index.isValid() ? IncludeTrailingSeparator(FModel->filePath(index)) : QString();
}

void TFolderTreeView::HideDotFolders(const QModelIndex& parent, int first, int last) {
    for (int row = first; row <= last; ++row)
        if (FModel->fileName(FModel->index(row, 0, parent)).startsWith(u'.'))
            setRowHidden(row, parent, true);
}

void TFolderTreeView::HoldAnchor() {
    if (FChanging++ > 0)
        return;
    // The row the user points at; else the selected row if it is in view; else the top row.
    const QPoint mouse = viewport()->mapFromGlobal(QCursor::pos());
    QModelIndex anchor;
    if (viewport()->underMouse() && viewport()->rect().contains(mouse))
        anchor = indexAt(mouse);
    if (!anchor.isValid() && currentIndex().isValid() &&
        viewport()->rect().intersects(visualRect(currentIndex())))
        anchor = currentIndex();
    if (!anchor.isValid())
        anchor = indexAt(QPoint(1, 1));
    FAnchor = anchor;
    FAnchorY = anchor.isValid() ? visualRect(anchor).top() : 0;
}

void TFolderTreeView::RestoreAnchor() {
    if (FChanging == 0 || --FChanging > 0 || !FAnchor.isValid())
        return;
    executeDelayedItemsLayout();
    const QRect now = visualRect(FAnchor);
    if (!now.isValid())
        return; // its parent was collapsed or hidden meanwhile
    QScrollBar* bar = verticalScrollBar();
    bar->setValue(bar->value() + now.top() - FAnchorY);
}

void TFolderTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    emit Clicked();
}

} // namespace lumo
