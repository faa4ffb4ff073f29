#pragma once

#include "browse/BrowseController.h"
#include "browse/PictureDropTarget.h"

#include <QTimer>
#include <QTreeView>

class QFileSystemModel;

namespace lumo {

// The folder tree: the file system's folders from the root, without folders whose name
// begins with ".", with in-place renaming. It follows changes of the file system without
// moving the row the user points at, or else the selected or the top row.
class TFolderTreeView : public QTreeView, public TFolderTreeAccess {
    Q_OBJECT
public:
    explicit TFolderTreeView(QWidget* parent = nullptr);

    QString SelectedPath() const override;
    bool SelectPath(const QString& folder) override;
    void RefreshFromRoot(const QString& folder) override;
    bool IsShown() const override { return isVisible(); }
    // The folder of the node at a point of the viewport; empty when none.
    QString FolderAt(const QPoint& viewportPos) const;
    // Pictures dragged from the grid: the folder under the mouse is highlighted, a
    // collapsed one opens after resting on it for a second, the drop goes to `target`.
    void SetPictureDropTarget(TPictureDropTarget* target) { FDropTarget = target; }
    // The folder highlighted as the drop target; empty when none.
    QString DropFolder() const;
    static constexpr int kExpandDelayMs = 1000;

signals:
    // The user chose another folder.
    void FolderSelected(const QString& folder);
    // A folder was renamed in place: old and new full paths.
    void FolderRenamed(const QString& oldPath, const QString& newPath);
    // A click into the tree (reloads its folder when an album or search result is shown).
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;
    // A folder dragged from the tree goes to the album tree (its pictures into an album).
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void drawRow(QPainter* painter, const QStyleOptionViewItem& option,
                 const QModelIndex& index) const override;

private:
    void HideDotFolders(const QModelIndex& parent, int first, int last);
    // The row that is to stay in its place while the model changes, and its place.
    void HoldAnchor();
    void RestoreAnchor();
    void SetDropRow(const QModelIndex& index);
    void EndPictureDrag();
    void ExpandRestingNode();

    QFileSystemModel* FModel;
    bool FSelecting = false;
    QPersistentModelIndex FAnchor;
    int FAnchorY = 0;
    int FChanging = 0; // nesting of model changes under way
    TPictureDropTarget* FDropTarget = nullptr;
    QPersistentModelIndex FDropRow;           // highlighted drop target
    QPersistentModelIndex ShellNodeMouseOver; // the collapsed node the mouse rests on
    QPoint FDragPos;                          // the mouse during a drag, in the viewport
    QTimer FExpandTimer;
};

} // namespace lumo
