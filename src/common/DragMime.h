#pragma once

namespace lumo {

// The program's own drag data between its views.
// A picture dragged from the grid: its index in the picture list, as decimal text.
inline constexpr const char* kGridPictureMime = "application/x-lumo-grid-picture";
// An album dragged within the album tree (the tree knows which).
inline constexpr const char* kAlbumMime = "application/x-lumo-album";
// A folder dragged from the folder tree: its path in UTF-8.
inline constexpr const char* kFolderMime = "application/x-lumo-folder";

} // namespace lumo
