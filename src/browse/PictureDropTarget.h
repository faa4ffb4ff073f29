#pragma once

#include <QString>
#include <Qt>

namespace lumo {

// Where pictures dragged from the grid go when they are dropped onto a folder of the tree.
class TPictureDropTarget {
public:
    virtual ~TPictureDropTarget() = default;
    // The mouse is over `folder`: the status text follows; whether a drop is allowed there.
    virtual bool DragOverFolder(const QString& folder) = 0;
    virtual void DropPicturesOnFolder(const QString& folder, Qt::KeyboardModifiers modifiers) = 0;
};

} // namespace lumo
