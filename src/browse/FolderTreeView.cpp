#include "browse/FolderTreeView.h"

#include "browse/ThumbGrid.h"
#include "common/DragMime.h"
#include "common/FileNames.h"

#include <QCursor>
#include <QDir>
#include <QDrag>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QMimeData>
#include <QMouseEvent>
#include <QScrollBar>

namespace lumo {

namespace {

bool IsGridPictureDrag(const QMimeData* mime) {
    return mime && mime->hasFormat(QString::fromLatin1(TThumbGrid::kPictureMime));
}

} // namespace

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
    setDragEnabled(true);
    FExpandTimer.setSingleShot(true);
    FExpandTimer.setInterval(kExpandDelayMs);
    connect(&FExpandTimer, &QTimer::timeout, this, &TFolderTreeView::ExpandRestingNode);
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

QString TFolderTreeView::DropFolder() const {
    return FDropRow.isValid() ? IncludeTrailingSeparator(FModel->filePath(FDropRow)) : QString();
}

void TFolderTreeView::SetDropRow(const QModelIndex& index) {
    if (index == FDropRow)
        return;
    FDropRow = index;
    viewport()->update();
}

void TFolderTreeView::EndPictureDrag() {
    FExpandTimer.stop();
    ShellNodeMouseOver = QPersistentModelIndex();
    SetDropRow(QModelIndex());
}

void TFolderTreeView::ExpandRestingNode() {
    if (ShellNodeMouseOver.isValid() && indexAt(FDragPos) == ShellNodeMouseOver)
        expand(ShellNodeMouseOver);
}

// Only pictures dragged from the grid are taken here; files from the file manager go on to
// the main window, which drops them into the folder under the mouse.
void TFolderTreeView::dragEnterEvent(QDragEnterEvent* event) {
    if (FDropTarget && IsGridPictureDrag(event->mimeData()))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFolderTreeView::dragMoveEvent(QDragMoveEvent* event) {
    if (!FDropTarget || !IsGridPictureDrag(event->mimeData())) {
        event->ignore();
        return;
    }
    FDragPos = event->position().toPoint();
    const QModelIndex index = indexAt(FDragPos);
    SetDropRow(index);
    if (!index.isValid()) {
        ShellNodeMouseOver = QPersistentModelIndex();
        FExpandTimer.stop();
        event->ignore(viewport()->rect());
        return;
    }
    if (isExpanded(index)) {
        ShellNodeMouseOver = QPersistentModelIndex();
        FExpandTimer.stop();
    } else if (index != ShellNodeMouseOver) {
        ShellNodeMouseOver = index;
        FExpandTimer.start();
    }
    // Asked again at every move: the answer belongs to the row, not to the whole tree.
    if (FDropTarget->DragOverFolder(FolderAt(FDragPos)))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TFolderTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    EndPictureDrag();
    event->accept();
}

void TFolderTreeView::dropEvent(QDropEvent* event) {
    const QString folder = FolderAt(event->position().toPoint());
    EndPictureDrag();
    if (!FDropTarget || !IsGridPictureDrag(event->mimeData()) || folder.isEmpty()) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The files are handled once the drag has ended, so its questions do not run inside it.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    QTimer::singleShot(0, this, [this, folder, modifiers] {
        if (FDropTarget)
            FDropTarget->DropPicturesOnFolder(folder, modifiers);
    });
}

void TFolderTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const {
    if (FDropRow.isValid() && index == FDropRow) {
        QStyleOptionViewItem highlighted(option);
        highlighted.state |= QStyle::State_Selected;
        QTreeView::drawRow(painter, highlighted, index);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

void TFolderTreeView::startDrag(Qt::DropActions) {
    const QString folder = SelectedPath();
    if (folder.isEmpty())
        return;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kFolderMime), folder.toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::LinkAction);
}

void TFolderTreeView::mousePressEvent(QMouseEvent* event) {
    QTreeView::mousePressEvent(event);
    emit Clicked();
}

} // namespace lumo
