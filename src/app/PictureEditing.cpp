#include "app/PictureEditing.h"

#include "app/RotationLineOverlay.h"
#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/FileCommands.h"
#include "browse/JpgQuality.h"
#include "browse/PictureDisplay.h"
#include "catalogue/Thumbnails.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/FileNames.h"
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
    FLine = new TRotationLineOverlay(FView.Surface());
    // Before the view's own filter: while a line is expected, the clicks are the line's.
    FView.Surface()->installEventFilter(this);
    // The unedited copy and what is known of the pixels' file belong to their picture.
    connect(&FDisplay, &TPictureDisplay::PictureChanged, this, [this](const QString& path) {
        FBmp32LikeFile.PictureLoaded(path);
        FSource.PictureShown(path, FDisplay.Options().transparentBackground);
    });
    // The first edit keeps the file as the pixels came from it; a store or a return to the
    // file lets it go.
    connect(&FDisplay, &TPictureDisplay::PictureModifiedChanged, this, [this](bool modified) {
        if (modified)
            FSource.EditBegins(FDisplay.ShownFileVersion());
        else
            FSource.Forget();
    });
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
    if (!FDisplay.PictureModified() && TurnShownFile(op))
        return;
    const QImage turned = ApplyOrientationOp(FDisplay.Bitmap(), op);
    FSource.EditBegins(FDisplay.ShownFileVersion()); // the file the full pixels came from
    FDisplay.SetEditedBitmap(turned);
    FSource.Turned(op);
    FFullScreen.updateFullForm(true);
    emit PictureEdited(); // shown turned, also when the quality question is cancelled
    StoreShownPicture();
}

bool TPictureEditing::TurnShownFile(TOrientationOp op) {
    const QString path = FDisplay.FileName();
    const TPictureFormat type = GetPictType(path);
    if (type != pf_jpg && type != pf_png && type != pf_gif && type != pf_bmp)
        return false;
    // The file as the picture shown came from it; while its decode is still on the way the
    // user has not seen it, and the file is turned as it is.
    TPixelOrigin origin;
    if (FDisplay.ShownFileName() == path)
        origin.identity = FDisplay.ShownFileVersion();
    for (;;) {
        std::optional<TEditStoreResult> done;
        try {
            // A JPEG on its compressed data where its size allows; a GIF, PNG or BMP on its own
            // pixels, every frame, palette and alpha channel with it.
            done =
                type == pf_jpg ? FStore.TurnLosslessly(path, op, origin) : FStore.TurnFile(path, op, origin);
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
            return true;
        }
        if (!done)
            return false;
        switch (done->kind) {
        case TEditStoreResult::es_Incomplete:
            if (MsgBox().YesNo(IncompletePictureQuestion(path)) != mr_Yes)
                return true;
            origin.incompleteAccepted = true;
            continue;
        case TEditStoreResult::es_Changed:
            // Nothing was edited yet: the picture as it is now is shown, nothing is turned.
            MsgBox().Info(
                QStringLiteral("Die Datei \"%1\" wurde verändert, seit das Bild angezeigt wurde "
                               "(von einem anderen Programm?). Es wird neu geladen und nicht gedreht.")
                    .arg(NativePath(path)));
            FDisplay.ReloadCurrent();
            return true;
        case TEditStoreResult::es_Stored:
            AfterStore(path, *done);
            return true;
        default:
            return true;
        }
    }
}

bool TPictureEditing::SavePicture() {
    if (!FDisplay.PictureModified() || FDisplay.FileName().isEmpty())
        return false;
    return StoreShownPicture();
}

bool TPictureEditing::StoreShownPicture() {
    const QString path = FDisplay.FileName();
    TPixelOrigin origin = FSource.Origin();
    for (;;) {
        TEditStoreResult result;
        try {
            result = FStore.Store(path, FDisplay.Bitmap(), origin);
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
            return false;
        }
        switch (result.kind) {
        case TEditStoreResult::es_Unsupported:
            MsgBox().Info(result.message);
            return false;
        case TEditStoreResult::es_Cancelled:
            return false; // the picture stays modified in memory
        case TEditStoreResult::es_Incomplete:
            if (MsgBox().YesNo(IncompletePictureQuestion(path)) != mr_Yes)
                return false;
            origin.incompleteAccepted = true;
            continue;
        case TEditStoreResult::es_Changed:
            return StoreAfterFileChanged(path, origin);
        case TEditStoreResult::es_Stored:
            AfterStore(path, result);
            return true;
        }
    }
}

bool TPictureEditing::StoreAfterFileChanged(const QString& path, const TPixelOrigin& origin) {
    switch (MsgBox().YesNoCancel(FileChangedQuestion(path))) {
    case mr_Yes: // the new file; the edits go
        FBmp32LikeFile.Clear();
        FDisplay.SetPictureModified(false);
        FDisplay.ReloadCurrent();
        return false;
    case mr_No: {
        TEditStoreResult result;
        try {
            result = FStore.StoreBeside(FreeNameBeside(path), path, FDisplay.Bitmap(), origin);
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
            return false;
        }
        if (result.kind == TEditStoreResult::es_Unsupported)
            MsgBox().Info(result.message);
        if (result.kind != TEditStoreResult::es_Stored)
            return false;
        // The copy joins the list and is shown; the changed file stays as it is.
        FBmp32LikeFile.Clear();
        FDisplay.SetPictureModified(false);
        FBrowse.UpdateView();
        if (const int index = FBrowse.PicList().FindPictureByFileName(result.path); index >= 0)
            FBrowse.setCurrentPictNrAndSel(index);
        for (const QString& note : result.notes)
            MsgBox().Info(note);
        return true;
    }
    default:
        return false; // the edits stay in memory
    }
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
    FLine->SetLine(QLine());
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
    if (event->type() == QEvent::MouseMove) {
        // The line follows the mouse while the button is held.
        if (FDown)
            FLine->SetLine(QLine(FDownPoint, static_cast<QMouseEvent*>(event)->position().toPoint()));
        return FDown;
    }
    if (event->type() == QEvent::MouseButtonRelease) {
        if (FDown) {
            FDown = false;
            FLine->SetLine(QLine());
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
    FSource.EditBegins(FDisplay.ShownFileVersion());
    FDisplay.SetEditedBitmap(RotateByAngle(current, degrees));
    FSource.RotatedBy(degrees);
    FFullScreen.updateFullForm(true);
    emit PictureEdited();
}

} // namespace lumo
