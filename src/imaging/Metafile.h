#pragma once

#include <QImage>
#include <QSize>
#include <QString>
#include <optional>

namespace lumo {

// WMF and EMF pictures. Metafile libraries are fragile on damaged files, so rendering
// happens in the helper program "brimlo-metafile" (beside the executable, or in the
// installed program's helper folder): a damaged file can end that process, never the program.

// The nominal size in pixels at 96 DPI: an EMF's frame, a placeable WMF's bounding box.
// For a WMF without placeable header the helper measures it. Nothing when the file is no
// metafile or cannot be read.
std::optional<QSize> MetafileNominalSize(const QString& path);
// The header part of that, without the helper (nothing for a WMF without placeable header).
std::optional<QSize> MetafileHeaderSize(const QByteArray& head);

// Renders the metafile at `size` over a transparent background. Throws ELumoError (German)
// when the file cannot be rendered.
QImage RenderMetafile(const QString& path, const QSize& size);

// Where the helper program is; the program folder unless set (tests set it).
void SetMetafileHelperPath(const QString& path);
QString MetafileHelperPath();

} // namespace lumo
