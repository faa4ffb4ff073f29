#include "albums/AlbumTreeModel.h"

#include "albums/AlbumTree.h"

namespace lumo {

TAlbumTreeModel::TAlbumTreeModel(TAlbumTree& tree, QObject* parent)
    : QAbstractItemModel(parent), FTree(tree) {
    connect(&tree, &TAlbumTree::StructureAboutToChange, this, &TAlbumTreeModel::beginResetModel);
    connect(&tree, &TAlbumTree::StructureChanged, this, &TAlbumTreeModel::endResetModel);
    connect(&tree, &TAlbumTree::NodeChanged, this, &TAlbumTreeModel::NodeDataChanged);
    // Changes reported by the album check arrive queued; the album may be gone by then.
    connect(&tree, &TAlbumTree::NotifyChangeNodeContents, this, [this](TAlbumNode* node) {
        if (node && FTree.Contains(node))
            NodeDataChanged(node);
        else
            AllDataChanged();
    });
}

TAlbumNode* TAlbumTreeModel::NodeOf(const QModelIndex& index) const {
    return index.isValid() ? static_cast<TAlbumNode*>(index.internalPointer()) : nullptr;
}

QModelIndex TAlbumTreeModel::IndexOf(const TAlbumNode* node) const {
    if (!node)
        return {};
    return createIndex(node->Index(), 0, const_cast<TAlbumNode*>(node));
}

void TAlbumTreeModel::SetShownPicture(const QString& path) {
    if (path == FShownPicture)
        return;
    FShownPicture = path;
    AllDataChanged();
}

QModelIndex TAlbumTreeModel::index(int row, int column, const QModelIndex& parent) const {
    const TAlbumNode* owner = parent.isValid() ? NodeOf(parent) : FTree.Root();
    if (column != 0 || row < 0 || row >= owner->Count())
        return {};
    return createIndex(row, 0, owner->Child(row));
}

QModelIndex TAlbumTreeModel::parent(const QModelIndex& child) const {
    const TAlbumNode* node = NodeOf(child);
    return node ? IndexOf(node->Parent()) : QModelIndex();
}

int TAlbumTreeModel::rowCount(const QModelIndex& parent) const {
    if (parent.column() > 0)
        return 0;
    const TAlbumNode* owner = parent.isValid() ? NodeOf(parent) : FTree.Root();
    return owner->Count();
}

int TAlbumTreeModel::columnCount(const QModelIndex&) const {
    return 1;
}

QVariant TAlbumTreeModel::data(const QModelIndex& index, int role) const {
    const TAlbumNode* node = NodeOf(index);
    if (!node)
        return {};
    auto marked = [&] {
        return !FShownPicture.isEmpty() && node->InAlbum(FShownPicture);
    };
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return node->Text();
    case Qt::ToolTipRole:
        return QStringLiteral("%1 (%2)").arg(node->Path()).arg(node->PictureCount());
    case Qt::DecorationRole:
        return FAlbumIcon.isNull() ? QVariant() : QVariant(FAlbumIcon);
    case Qt::ForegroundRole:
        return marked() ? QVariant(kMarkText) : QVariant();
    case Qt::BackgroundRole:
        return marked() ? QVariant(kMarkBackground) : QVariant();
    default:
        return {};
    }
}

bool TAlbumTreeModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    TAlbumNode* node = NodeOf(index);
    if (!node || role != Qt::EditRole)
        return false;
    return FTree.RenameAlbum(node, value.toString());
}

Qt::ItemFlags TAlbumTreeModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags f =
        Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemIsDropEnabled;
    if (!FTree.AlbumChecking())
        f |= Qt::ItemIsEditable;
    return f;
}

void TAlbumTreeModel::NodeDataChanged(const TAlbumNode* node) {
    const QModelIndex i = IndexOf(node);
    if (i.isValid())
        emit dataChanged(i, i);
}

void TAlbumTreeModel::AllDataChanged() {
    FTree.ForEach([this](TAlbumNode& n) { NodeDataChanged(&n); });
}

} // namespace lumo
