#pragma once

#include <QAbstractItemModel>
#include <QColor>
#include <QIcon>

namespace lumo {

class TAlbumTree;
class TAlbumNode;

// The album tree as a Qt item model: one column of album names, editable in place (not
// while the album check runs). Albums whose own list holds the picture shown in the main
// window are drawn red on beige.
class TAlbumTreeModel : public QAbstractItemModel {
    Q_OBJECT
public:
    static inline const QColor kMarkText = QColor(255, 0, 0);
    static inline const QColor kMarkBackground = QColor(240, 224, 192);

    explicit TAlbumTreeModel(TAlbumTree& tree, QObject* parent = nullptr);

    TAlbumTree& Tree() const { return FTree; }
    TAlbumNode* NodeOf(const QModelIndex& index) const;
    QModelIndex IndexOf(const TAlbumNode* node) const;

    void SetShownPicture(const QString& path);
    const QString& ShownPicture() const { return FShownPicture; }
    void SetAlbumIcon(const QIcon& icon) { FAlbumIcon = icon; }

    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    bool setData(const QModelIndex& index, const QVariant& value, int role) override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

private:
    void NodeDataChanged(const TAlbumNode* node);
    void AllDataChanged();

    TAlbumTree& FTree;
    QString FShownPicture;
    QIcon FAlbumIcon;
};

} // namespace lumo
