#pragma once

#include <QTreeView>

namespace lumo {

class TAlbumTree;
class TAlbumNode;
class TAlbumTreeModel;
class TAlbumTreeController;

// The album tree at the side of the main window. It draws the model, keeps the tree's
// selection and expanded state in step with the view, edits names in place and shows the
// controller's context menu.
class TAlbumTreeView : public QTreeView {
    Q_OBJECT
public:
    TAlbumTreeView(TAlbumTreeController& controller, QWidget* parent = nullptr);
    ~TAlbumTreeView() override;

    TAlbumTreeModel& Model() const { return *FModel; }
    // The icon of the context menu entry with that index.
    static QIcon AlbumIcon(int index);

signals:
    // The user pressed on an album: it is to be shown.
    void ShowAlbumRequested(lumo::TAlbumNode* node);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    void ApplyTreeState();
    void StartEdit(TAlbumNode* node);
    void FinishEdit();

    TAlbumTreeController& FController;
    TAlbumTree& FTree;
    TAlbumTreeModel* FModel;
    bool FApplying = false;
};

} // namespace lumo
