#pragma once

#include <QString>

namespace lumo {
class TAlbumNode;
class TAlbumTree;
} // namespace lumo

namespace lumo::tool {

// Loads the album file named on the command line (its folder is the base folder); false,
// after the message, when it is missing or broken.
bool LoadAlbumFileArg(const QString& arg, TAlbumTree& tree);
// The album named on the command line by its path or its name; nothing, after the message,
// when there is none or the name is not unique.
TAlbumNode* AlbumArg(const TAlbumTree& tree, const QString& name);

} // namespace lumo::tool
