#include "albums/AlbumTreeView.h"

#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"
#include "albums/AlbumTreeModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QStyle>

namespace lumo {

TAlbumTreeView::TAlbumTreeView(TAlbumTreeController& controller, QWidget* parent)
    : QTreeView(parent), FController(controller), FTree(controller.Tree()),
      FModel(new TAlbumTreeModel(controller.Tree(), this)) {
    setObjectName(QStringLiteral("TreeViewAlbum"));
    setHeaderHidden(true);
    setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setSelectionMode(QAbstractItemView::SingleSelection);
    FModel->SetAlbumIcon(AlbumIcon(0));
    setModel(FModel);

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
