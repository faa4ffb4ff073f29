// The commands that make thumbnails again, for pictures changed by other programs.
#include "browse/BrowseController.h"
#include "catalogue/Thumbnails.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"

#include <QCoreApplication>

namespace lumo {

void TBrowseController::RebuildThumbnail(int index) {
    if (index < 0 || index >= FPicList.Count())
        return;
    TPict& pict = FPicList.Pictures(index);
    const QString path = pict.FFileName;
    const bool jpeg = GetPictType(path) == pf_jpg;
    try {
        if (jpeg)
            RefreshEmbeddedThumbnail(path);
        FThumbs->InvalidateThumb(path);
        FThumbs->GetThumbBmp(path, jpeg);
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
    }
    pict.ClearExifFlags();
    FCellMeta.remove(path);
    emit CellChanged(index);
}

void TBrowseController::RebuildThumbnails(bool selectedOnly) {
    TBusyCursor busy;
    FCanceling = false;
    const int n = FPicList.Count();
    for (int i = 0; i < n && !FCanceling; ++i) {
        if (selectedOnly && !FPicList.getSelected(i))
            continue;
        SetStatusText(QStringLiteral("%1 von %2").arg(i + 1).arg(n));
        RebuildThumbnail(i);
        QCoreApplication::processEvents();
    }
    SetStatusText(QString());
}

void TBrowseController::RebuildOutdatedThumbnails() {
    TBusyCursor busy;
    FCanceling = false;
    const int n = FPicList.Count();
    for (int i = 0; i < n && !FCanceling; ++i) {
        SetStatusText(QStringLiteral("%1 von %2").arg(i + 1).arg(n));
        QCoreApplication::processEvents();
        const QString path = FPicList.Pictures(i).FFileName;
        if (GetPictType(path) != pf_jpg)
            continue;
        const auto frame = JpegFileFrameSize(path);
        if (!frame)
            continue;
        const QImage embedded = GetEmbeddedThumbnail(path);
        const bool portrait = frame->width() < frame->height();
        if (embedded.isNull() || (embedded.width() < embedded.height()) != portrait)
            RebuildThumbnail(i);
    }
    SetStatusText(QString());
}

} // namespace lumo
