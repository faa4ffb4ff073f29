#pragma once

#include "browse/BrowseController.h"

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

signals:
    // The user chose another folder.
    void FolderSelected(const QString& folder);
    // A folder was renamed in place: old and new full paths.
    void FolderRenamed(const QString& oldPath, const QString& newPath);
    // A click into the tree (reloads its folder when an album or search result is shown).
    void Clicked();

protected:
    void mousePressEvent(QMouseEvent* event) override;

private:
    void HideDotFolders(const QModelIndex& parent, int first, int last);
    // The row that is to stay in its place while the model changes, and its place.
    void HoldAnchor();
    void RestoreAnchor();

    QFileSystemModel* FModel;
    bool FSelecting = false;
    QPersistentModelIndex FAnchor;
    int FAnchorY = 0;
    int FChanging = 0; // nesting of model changes under way
};

} // namespace lumo
