#pragma once

#include <QPersistentModelIndex>
#include <QTimer>
#include <QTreeView>

namespace lumo {

class TAlbumTree;
class TAlbumNode;
class TAlbumTreeModel;
class TAlbumTreeController;
class TAlbumDropTarget;
struct TAlbumDrag;

// The album tree at the side of the main window. It draws the model, keeps the tree's
// selection and expanded state in step with the view, edits names in place and shows the
// controller's context menu. Albums are dragged within it; pictures from the grid, albums
// and folders dragged over it highlight the album under the mouse, a collapsed one opens
// after resting on it for a second, and the drop target decides what is taken.
class TAlbumTreeView : public QTreeView {
    Q_OBJECT
public:
    TAlbumTreeView(TAlbumTreeController& controller, QWidget* parent = nullptr);
    ~TAlbumTreeView() override;

    TAlbumTreeModel& Model() const { return *FModel; }
    // The icon of the context menu entry with that index.
    static QIcon AlbumIcon(int index);
    void SetDropTarget(TAlbumDropTarget* target) { FDropTarget = target; }
    // The album highlighted as the drop target; nothing when none.
    TAlbumNode* DropAlbum() const;
    static constexpr int kExpandDelayMs = 1000;

signals:
    // The user pressed on an album: it is to be shown.
    void ShowAlbumRequested(lumo::TAlbumNode* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void ApplyTreeState();
    void StartEdit(TAlbumNode* node);
    void FinishEdit();
    // What a drag event carries, if it is one the albums take at all.
    bool DragOf(const QDropEvent* event, TAlbumDrag& drag) const;
    void SetDropRow(const QModelIndex& index);
    void EndDrag();
    void ExpandRestingNode();

    TAlbumTreeController& FController;
    TAlbumTree& FTree;
    TAlbumTreeModel* FModel;
    bool FApplying = false;
    TAlbumDropTarget* FDropTarget = nullptr;
    TAlbumNode* FDraggingAlbumNode = nullptr; // the album dragged from this tree
    QPersistentModelIndex FDropRow;           // highlighted drop target
    QPersistentModelIndex FNodeMouseOver;     // the album the mouse rests on while dragging
    QPoint FDragPos;
    QTimer FTimerTreeOpen;
};

} // namespace lumo
