#include "app/PictureEditing.h"

#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/FileCommands.h"
#include "browse/JpgQuality.h"
#include "browse/PictureDisplay.h"
#include "catalogue/Thumbnails.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "edit/CameraTurns.h"
#include "edit/FreeRotation.h"
#include "metadata/ExifFile.h"
#include "view/FullScreenLink.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMouseEvent>

namespace lumo {

TPictureEditing::TPictureEditing(TBrowseController& browse, TPictureDisplay& display, TDisplayView& view,
                                 TFullScreenLink& fullScreen, TFileCommands& files, TJpgQuality& quality,
                                 TUneditedCopy& unedited, QObject* parent)
    : QObject(parent), FBrowse(browse), FDisplay(display), FView(view), FFullScreen(fullScreen),
      FFiles(files), FStore([&quality] { return quality.AskJpgQuality(); }), FBmp32LikeFile(unedited) {
    FHelp = new QLabel(&FView);
    FHelp->setObjectName(QStringLiteral("MemoHelp"));
    FHelp->setWordWrap(true);
    FHelp->setAutoFillBackground(true);
    FHelp->setMargin(4);
    FHelp->setStyleSheet(QStringLiteral("background: #ffffe1; color: black; border: 1px solid gray;"));
    FHelp->hide();
    // Before the view's own filter: while a line is expected, the clicks are the line's.
    FView.Surface()->installEventFilter(this);
    // The unedited copy belongs to its picture.
    connect(&FDisplay, &TPictureDisplay::PictureChanged, this,
            [this](const QString& path) { FBmp32LikeFile.PictureLoaded(path); });
}

TPictureEditing::~TPictureEditing() = default;

void TPictureEditing::ExecuteTurn(TOrientationOp op) {
    FBrowse.ShowPendingPicture();
    FBrowse.ExecuteAction4Selected([this, op] { TurnShownPicture(op); });
}

void TPictureEditing::TurnShownPicture(TOrientationOp op) {
    const QString path = FDisplay.FileName();
    if (path.isEmpty() || !FDisplay.HasPicture())
        return;
    // An unedited JPEG is turned on its compressed data where its size allows.
    if (!FDisplay.PictureModified() && GetPictType(path) == pf_jpg) {
        try {
            if (const auto done = FStore.TurnLosslessly(path, op)) {
                AfterStore(path, *done);
                return;
            }
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
            return;
        }
    }
    FDisplay.SetEditedBitmap(ApplyOrientationOp(FDisplay.Bitmap(), op));
    FFullScreen.updateFullForm(true);
    StoreShownPicture();
}

bool TPictureEditing::SavePicture() {
    if (!FDisplay.PictureModified() || FDisplay.FileName().isEmpty())
        return false;
    return StoreShownPicture();
}

bool TPictureEditing::StoreShownPicture() {
    const QString path = FDisplay.FileName();
    TEditStoreResult result;
    try {
        result = FStore.Store(path, FDisplay.Bitmap());
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
        return false;
    }
    if (result.kind == TEditStoreResult::es_Unsupported) {
        MsgBox().Info(result.message);
        return false;
    }
    if (result.kind == TEditStoreResult::es_Cancelled)
        return false; // the picture stays modified in memory
    AfterStore(path, result);
    return true;
}

void TPictureEditing::AfterStore(const QString& oldPath, const TEditStoreResult& result) {
    if (result.path != oldPath)
        FFiles.FollowRenamedPicture(oldPath, result.path);
    if (GetPictType(result.path) != pf_jpg)
        FBmp32LikeFile.Clear();
    // The grid cell, its thumbnail and the display follow the new file; the full screen
    // follows the display once the new decode is there.
    FBrowse.Thumbnails().InvalidateThumb(result.path);
    FBrowse.FollowPictureChange(result.path);
    FDisplay.SetPictureModified(false);
    FDisplay.ReloadCurrent();
    FDisplay.MetadataStored(result.path);
    for (const QString& note : result.notes)
        MsgBox().Info(note);
}

void TPictureEditing::RotateAllLikeCamera() {
    TPicList& list = FBrowse.PicList();
    int count = 0;
    {
        TBusyCursor busy;
        for (int i = 0; i < list.Count(); ++i) {
            TPict& pict = list.Pictures(i);
            pict.FRotateInfo = uint8_t(ReadOrientation(pict.FFileName));
            if (TurnForOrientationTag(pict.FRotateInfo))
                ++count;
        }
    }
    emit GridRepaintNeeded();
    if (count == 0) {
        MsgBox().Info(NoCameraTurnsText());
        return;
    }
    if (MsgBox().YesNo(CameraTurnsQuestion(count)) != mr_Yes)
        return;
    TBusyCursor busy;
    FBrowse.SetCanceling(false);
    for (int i = 0; i < list.Count(); ++i) {
        const auto turn = TurnForOrientationTag(list.Pictures(i).FRotateInfo);
        if (!turn)
            continue;
        FBrowse.GoToPicture(i);
        FBrowse.ShowPendingPicture();
        TurnShownPicture(*turn);
        if (i < list.Count()) {
            list.Pictures(i).FRotateInfo = 1;
            emit GridRepaintNeeded();
        }
        QCoreApplication::processEvents();
        if (FBrowse.Canceling())
            break;
    }
}

void TPictureEditing::StartFreeRotation() {
    if (!FDisplay.HasPicture())
        return;
    FHelp->setText(RotationHelpText().replace(u'\r', u'\n'));
    const int left = 5;
    FHelp->setFixedWidth(std::max(100, FView.width() - left - 5));
    FHelp->adjustSize();
    FHelp->move(left, 5);
    FHelp->raise();
    FHelp->show();
    FDown = false;
}

void TPictureEditing::CancelFreeRotation() {
    FHelp->hide();
    FDown = false;
}

bool TPictureEditing::WaitingForLine() const {
    return FHelp->isVisible();
}

bool TPictureEditing::eventFilter(QObject* watched, QEvent* event) {
    if (watched != FView.Surface() || !WaitingForLine())
        return QObject::eventFilter(watched, event);
    // While a line is expected the display's own clicks (zoom) rest.
    if (event->type() == QEvent::MouseButtonPress) {
        FDownPoint = static_cast<QMouseEvent*>(event)->position().toPoint();
        FDown = true;
        return true;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (FDown) {
            FDown = false;
            LineDrawn(static_cast<QMouseEvent*>(event)->position().toPoint());
        }
        return true;
    }
    if (event->type() == QEvent::MouseButtonDblClick)
        return true;
    return QObject::eventFilter(watched, event);
}

void TPictureEditing::LineDrawn(const QPoint& up) {
    const TRotationLine line = RotationLine(FDownPoint, up);
    if (line.kind == TRotationLine::rl_None)
        return;
    if (line.kind == TRotationLine::rl_TooShort) {
        MsgBox().Info(RotationLineTooShortText());
        return;
    }
    TurnShownPictureBy(line.angle);
    FHelp->hide();
    emit FormatPageWanted();
}

void TPictureEditing::TurnShownPictureBy(double degrees) {
    if (FDisplay.FileName().isEmpty() || !FDisplay.HasPicture())
        return;
    TBusyCursor busy;
    const QImage& current = FDisplay.Bitmap();
    FBmp32LikeFile.Keep(FDisplay.FileName(), current);
    FDisplay.SetEditedBitmap(RotateByAngle(current, degrees));
    FFullScreen.updateFullForm(true);
}

} // namespace lumo
