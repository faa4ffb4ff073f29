#pragma once

#include <optional>

namespace lumo {

// The picture a navigation key in the grid aims at, from the current index and the number
// of columns: Left/Right ±1, Up/Down ±k, Home/End the row's first and last cell (with Ctrl
// the first and last picture). The target may lie outside the list (the key then does
// nothing but is still consumed). Nothing for other keys.
std::optional<int> GridKeyTarget(int key, bool ctrl, int current, int columns, int count);

} // namespace lumo
