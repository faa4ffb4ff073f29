#include "browse/GridKeys.h"

#include <Qt>

namespace lumo {

std::optional<int> GridKeyTarget(int key, bool ctrl, int current, int columns, int count) {
    switch (key) {
    case Qt::Key_Left:
        return current - 1;
    case Qt::Key_Right:
        return current + 1;
    case Qt::Key_Up:
        return current - columns;
    case Qt::Key_Down:
        return current + columns;
    case Qt::Key_Home:
        return ctrl ? 0 : current / columns * columns;
    case Qt::Key_End:
        return ctrl ? count - 1 : current / columns * columns + columns - 1;
    default:
        return std::nullopt;
    }
}

} // namespace lumo
