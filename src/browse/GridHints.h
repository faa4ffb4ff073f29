#pragma once

#include <QString>
#include <QStringList>

namespace lumo {

// The hints the grid shows for the hot zones of a cell. Line breaks are "\r".

// The albums holding a picture; empty when there are none.
QString AlbumZoneHint(const QStringList& albumPaths);
// The 1A zone in folder view: adding to or removing from the folder's current list.
QString ClassAZoneHint(bool inList, const QString& listFileName);
// The picture information: path, size in pixels and bytes, modification time and the date
// its name gives.
QString PictureInfoHint(const QString& path);

} // namespace lumo
