#pragma once

#include <QString>
#include <Qt>

namespace lumo {

class TAlbumNode;

// What is being dragged over the album tree.
struct TAlbumDrag {
    enum TSource { GridPicture, Album, Folder };
    TSource source = GridPicture;
    int pictureIndex = -1;       // GridPicture: the index of the picture dragged
    TAlbumNode* album = nullptr; // Album: the album dragged (DraggingAlbumNode)
    QString folder;              // Folder: the folder dragged from the folder tree
};

// Where drags over the album tree are judged and dropped; the tree view only reports them.
class TAlbumDropTarget {
public:
    virtual ~TAlbumDropTarget() = default;
    // The mouse is over `target` (nothing: empty space): whether a drop is taken there.
    virtual bool DragOverAlbum(const TAlbumDrag& drag, TAlbumNode* target) = 0;
    // Called once the drag has ended, so questions do not run inside it.
    virtual void DropOnAlbum(const TAlbumDrag& drag, TAlbumNode* target, Qt::KeyboardModifiers modifiers) = 0;
    // The drag left the tree or ended there.
    virtual void DragLeftAlbums() = 0;
};

} // namespace lumo
