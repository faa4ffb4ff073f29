#include "albums/AlbumTreeView.h"

#include "albums/AlbumDrop.h"
#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"
#include "albums/AlbumTreeModel.h"
#include "common/DragMime.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDrag>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace lumo {

namespace {

// An album holding the shown picture keeps its red on beige also while it is selected.
class TMarkDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.data(Qt::ForegroundRole).value<QColor>() == TAlbumTreeModel::kMarkText)
            option->state &= ~QStyle::State_Selected;
    }
};

} // namespace

TAlbumTreeView::TAlbumTreeView(TAlbumTreeController& controller, QWidget* parent)
    : QTreeView(parent), FController(controller), FTree(controller.Tree()),
      FModel(new TAlbumTreeModel(controller.Tree(), this)) {
    setObjectName(QStringLiteral("TreeViewAlbum"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    FModel->SetAlbumIcon(AlbumIcon(0));
    setModel(FModel);
    setItemDelegate(new TMarkDelegate(this));
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(false);
    FTimerTreeOpen.setSingleShot(true);
    FTimerTreeOpen.setInterval(kExpandDelayMs);
    connect(&FTimerTreeOpen, &QTimer::timeout, this, &TAlbumTreeView::ExpandRestingNode);

    connect(FModel, &QAbstractItemModel::modelReset, this, &TAlbumTreeView::ApplyTreeState);
    connect(this, &QTreeView::expanded, this, [this](const QModelIndex& i) {
        if (!FApplying)
            FTree.SetExpanded(FModel->NodeOf(i), true);
    });
    connect(this, &QTreeView::collapsed, this, [this](const QModelIndex& i) {
        if (!FApplying)
            FTree.SetExpanded(FModel->NodeOf(i), false);
    });
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex& current) {
        if (!FApplying)
            FTree.SetSelected(FModel->NodeOf(current));
    });
    connect(&FTree, &TAlbumTree::SelectionChanged, this, [this](TAlbumNode* node) {
        const QModelIndex i = FModel->IndexOf(node);
        if (i != currentIndex()) {
            FApplying = true;
            setCurrentIndex(i);
            FApplying = false;
        }
    });
    connect(&FTree, &TAlbumTree::NodeChanged, this, [this](TAlbumNode* node) {
        const QModelIndex i = FModel->IndexOf(node);
        if (i.isValid() && isExpanded(i) != node->Expanded()) {
            FApplying = true;
            setExpanded(i, node->Expanded());
            FApplying = false;
        }
    });
    connect(&FTree, &TAlbumTree::EditNameRequested, this, &TAlbumTreeView::StartEdit);
    connect(&FTree, &TAlbumTree::CloseEditRequested, this, &TAlbumTreeView::FinishEdit);
    ApplyTreeState();
}

TAlbumTreeView::~TAlbumTreeView() = default;

QIcon TAlbumTreeView::AlbumIcon(int index) {
    struct TIconChoice {
        const char* theme;
        QStyle::StandardPixmap fallback;
    };
    static const TIconChoice choices[] = {
        {"folder-new", QStyle::SP_FileDialogNewFolder},     // 0 new sub-album
        {"folder-new", QStyle::SP_FileDialogNewFolder},     // 1 new sibling
        {"document-export", QStyle::SP_DialogSaveButton},   // 2 export
        {"document-import", QStyle::SP_DialogOpenButton},   // 3 import
        {"view-sort-ascending", QStyle::SP_ArrowDown},      // 4 sort
        {"edit-delete", QStyle::SP_TrashIcon},              // 5 remove album
        {"list-remove", QStyle::SP_DialogCancelButton},     // 6 remove picture
        {"list-add", QStyle::SP_DialogApplyButton},         // 7 add picture
        {"edit-rename", QStyle::SP_FileDialogDetailedView}, // 8 rename
    };
    if (index < 0 || index >= static_cast<int>(std::size(choices)))
        return {};
    const TIconChoice& c = choices[index];
    return QIcon::fromTheme(QString::fromLatin1(c.theme), QApplication::style()->standardIcon(c.fallback));
}

void TAlbumTreeView::ApplyTreeState() {
    FApplying = true;
    FTree.ForEach([this](TAlbumNode& n) { setExpanded(FModel->IndexOf(&n), n.Expanded()); });
    setCurrentIndex(FModel->IndexOf(FTree.Selected()));
    FApplying = false;
}

void TAlbumTreeView::StartEdit(TAlbumNode* node) {
    const QModelIndex i = FModel->IndexOf(node);
    if (!i.isValid())
        return;
    scrollTo(i);
    setCurrentIndex(i);
    edit(i);
}

void TAlbumTreeView::FinishEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = QApplication::focusWidget();
    if (editor && viewport()->isAncestorOf(editor)) {
        commitData(editor);
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    }
}

void TAlbumTreeView::mousePressEvent(QMouseEvent* event) {
    const QModelIndex hit = indexAt(event->position().toPoint());
    FTree.SetPopUpNode(FModel->NodeOf(hit));
    QTreeView::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (FTree.AlbumCount() == 1)
        emit ShowAlbumRequested(FTree.First());
    else if (hit.isValid() && visualRect(hit).contains(event->position().toPoint()))
        emit ShowAlbumRequested(FTree.Selected());
}

// -- dragging

void TAlbumTreeView::startDrag(Qt::DropActions) {
    TAlbumNode* node = FModel->NodeOf(currentIndex());
    if (!node)
        return;
    FDraggingAlbumNode = node;
    auto* mime = new QMimeData;
    mime->setData(QString::fromLatin1(kAlbumMime), node->Path().toUtf8());
    auto* drag = new QDrag(this);
    drag->setMimeData(mime);
    drag->exec(Qt::MoveAction);
    FDraggingAlbumNode = nullptr;
}

bool TAlbumTreeView::DragOf(const QDropEvent* event, TAlbumDrag& drag) const {
    const QMimeData* mime = event->mimeData();
    if (!mime)
        return false;
    if (mime->hasFormat(QString::fromLatin1(kGridPictureMime))) {
        bool ok = false;
        drag.source = TAlbumDrag::GridPicture;
        drag.pictureIndex = mime->data(QString::fromLatin1(kGridPictureMime)).toInt(&ok);
        return ok;
    }
    if (mime->hasFormat(QString::fromLatin1(kAlbumMime))) {
        // Only an album of this very tree can be moved in it.
        drag.source = TAlbumDrag::Album;
        drag.album = event->source() == this ? FDraggingAlbumNode : nullptr;
        return drag.album && FTree.Contains(drag.album);
    }
    if (mime->hasFormat(QString::fromLatin1(kFolderMime))) {
        drag.source = TAlbumDrag::Folder;
        drag.folder = QString::fromUtf8(mime->data(QString::fromLatin1(kFolderMime)));
        return !drag.folder.isEmpty();
    }
    return false;
}

TAlbumNode* TAlbumTreeView::DropAlbum() const {
    return FDropRow.isValid() ? FModel->NodeOf(FDropRow) : nullptr;
}

void TAlbumTreeView::SetDropRow(const QModelIndex& index) {
    if (index == FDropRow)
        return;
    FDropRow = index;
    viewport()->update();
}

void TAlbumTreeView::EndDrag() {
    FTimerTreeOpen.stop();
    FNodeMouseOver = QPersistentModelIndex();
    SetDropRow(QModelIndex());
    if (FDropTarget)
        FDropTarget->DragLeftAlbums();
}

void TAlbumTreeView::ExpandRestingNode() {
    if (FNodeMouseOver.isValid() && indexAt(FDragPos) == FNodeMouseOver)
        expand(FNodeMouseOver);
}

void TAlbumTreeView::dragEnterEvent(QDragEnterEvent* event) {
    TAlbumDrag drag;
    if (FDropTarget && DragOf(event, drag))
        event->acceptProposedAction();
    else
        event->ignore();
}

void TAlbumTreeView::dragMoveEvent(QDragMoveEvent* event) {
    TAlbumDrag drag;
    if (!FDropTarget || !DragOf(event, drag)) {
        event->ignore();
        return;
    }
    FDragPos = event->position().toPoint();
    const QModelIndex index = indexAt(FDragPos);
    // A new album under the mouse restarts the wait before it opens.
    if (index != FNodeMouseOver) {
        FNodeMouseOver = index;
        FTimerTreeOpen.stop();
        if (index.isValid() && !isExpanded(index))
            FTimerTreeOpen.start();
    }
    TAlbumNode* target = FModel->NodeOf(index);
    if (FDropTarget->DragOverAlbum(drag, target)) {
        SetDropRow(index);
        event->acceptProposedAction();
    } else {
        SetDropRow(QModelIndex());
        event->ignore();
    }
}

void TAlbumTreeView::dragLeaveEvent(QDragLeaveEvent* event) {
    EndDrag();
    event->accept();
}

void TAlbumTreeView::dropEvent(QDropEvent* event) {
    TAlbumDrag drag;
    const bool taken = FDropTarget && DragOf(event, drag);
    TAlbumNode* target = FModel->NodeOf(indexAt(event->position().toPoint()));
    EndDrag();
    if (!taken) {
        event->ignore();
        return;
    }
    event->acceptProposedAction();
    // The drop is handled once the drag has ended, so its questions do not run inside it.
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    QTimer::singleShot(0, this, [this, drag, target, modifiers] {
        if (!FDropTarget || (target && !FTree.Contains(target)) ||
            (drag.album && !FTree.Contains(drag.album)))
            return;
        FDropTarget->DropOnAlbum(drag, target, modifiers);
    });
}

void TAlbumTreeView::drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                             const QModelIndex& index) const {
    if (FDropRow.isValid() && index == FDropRow) {
        QStyleOptionViewItem highlighted(option);
        highlighted.state |= QStyle::State_Selected;
        QTreeView::drawRow(painter, highlighted, index);
        return;
    }
    QTreeView::drawRow(painter, option, index);
}

void TAlbumTreeView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex hit = indexAt(event->pos());
    if (event->reason() != QContextMenuEvent::Mouse)
        FTree.SetPopUpNode(FModel->NodeOf(currentIndex()));
    else
        FTree.SetPopUpNode(FModel->NodeOf(hit));
    const std::vector<TAlbumMenuItem> items = FController.DoPopup();
    if (items.empty())
        return;
    QMenu menu(this);
    for (const TAlbumMenuItem& item : items) {
        if (item.separator) {
            menu.addSeparator();
            continue;
        }
        QAction* action = menu.addAction(AlbumIcon(item.icon), item.text);
        action->setEnabled(item.enabled);
        const TAlbumCommand command = item.command;
        connect(action, &QAction::triggered, this, [this, command] { FController.Execute(command); });
    }
    menu.exec(event->globalPos());
}

} // namespace lumo
