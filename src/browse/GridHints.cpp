#include "browse/GridHints.h"

#include "catalogue/FolderListing.h"
#include "common/FileNameDate.h"
#include "common/FileNames.h"
#include "common/Texts.h"

#include <QFileInfo>

namespace lumo {

QString AlbumZoneHint(const QStringList& albumPaths) {
    if (albumPaths.isEmpty())
        return {};
    if (albumPaths.size() == 1)
        return QStringLiteral("enthalten im Album \r") + albumPaths.front();
    return QStringLiteral("enthalten in folgenden Alben:\r") + albumPaths.join(u'\r');
}

QString ClassAZoneHint(bool inList, const QString& listFileName) {
    QString name = ExtractFileName(listFileName);
    const QString ext = ExtractFileExt(name);
    name.chop(ext.size());
    const QString list = QStringLiteral("Auswahlliste \"") + name + QStringLiteral("\" dieses Ordners");
    return inList ? QStringLiteral("aus der ") + list + QStringLiteral(" entfernen")
                  : QStringLiteral("zur Auswahlliste der ") + list + QStringLiteral(" hinzufügen");
}

QString PictureInfoHint(const QString& path) {
    QString hint = NativePath(path);
    const QFileInfo info(path);
    if (!info.exists() || info.size() == 0)
        return hint + QStringLiteral("\r(nicht auffindbar)");
    const QSize size = GetPictureSize(path);
    hint += QStringLiteral("\r%1 x %2, ").arg(size.width()).arg(size.height()) + SizeText(info.size()) +
            QStringLiteral("yte");
    hint += QStringLiteral("\rzuletzt geändert: ") + FileTimeText(info.lastModified());
    const QString date = FileNameDateText(ExtractFileName(path), false, true);
    if (!date.isEmpty())
        hint += QStringLiteral("\rentstanden: ") + date;
    return hint;
}

} // namespace lumo
