/*
 * Connects the album tree to the picture list. The album tree can be shown as the list through
 * TBrowseController::ShowList, and drops onto albums add, move or remove pictures. Album names can
 * be written into picture keywords, and albums can be exported. FCurAlbumNode remembers the album
 * last shown and is cleared once the tree no longer contains it. The slide-show test and the
 * export dialog are injected callbacks; each is used only when it has been set.
 */
#include "browse/AlbumOperations.h"

#include "albums/AlbumKeywords.h"
#include "albums/AlbumSession.h"
#include "albums/AlbumTree.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "common/BusyCursor.h"
#include "common/DialogService.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "platform/AppFolders.h"
#include "settings/Setting.h"

namespace lumo {

namespace {

QString AlbumPlaceText(const TAlbumNode& node) {
    return QStringLiteral("Album \"") + node.Text() + u'"';
}

} // namespace

TAlbumOperations::TAlbumOperations(TBrowseController& browse, TPictureDisplay& display,
                                   TAlbumSession& session, QObject* parent)
    : QObject(parent), FBrowse(browse), FDisplay(display), FSession(session) {}

TAlbumTree& TAlbumOperations::Tree() const {
    return FSession.Tree();
}

// -- showing albums

void TAlbumOperations::SelectAlbumNode(TAlbumNode* node) {
    if (!node)
        return;
    const QString place = AlbumPlaceText(*node);
    // The place text serves as both the status location and the grid header; the ShowSubAlb
    // setting decides whether sub-album pictures are included.
    FBrowse.ShowList(sm_Album, AlbumPicturesToShow(*node, ReadSetting(keys::ShowSubAlb)), place, place);
    FCurAlbumNode = node;
}

void TAlbumOperations::AlbumContentsChanged(TAlbumNode* node) {
    // The album is shown again only when album mode is active and the changed album is the
    // selected one; the grid marks are repainted in every case.
    if (FBrowse.ShowMode() == sm_Album && node && node == Tree().Selected())
        SelectAlbumNode(node);
    emit GridRepaintNeeded();
}

void TAlbumOperations::AlbumStructureChanged() {
    if (FCurAlbumNode && !Tree().Contains(FCurAlbumNode))
        FCurAlbumNode = nullptr;
}

void TAlbumOperations::ChooseAlbumFolder() {
    QString proposal = ReadSetting(keys::AlbumsDir, QString());
    // Without a stored folder, the proposal is the "Album" subfolder of the user's pictures
    // folder.
    if (proposal.isEmpty())
        proposal = IncludeTrailingSeparator(PicturesFolder()) + QStringLiteral("Album");
    const auto folder = Dialogs().PickFolder(QStringLiteral("Ordner der Albumdatei..."), proposal);
    // A cancelled picker leaves the session's folder unchanged.
    if (!folder)
        return;
    FSession.SetAlbumFolder(*folder);
    emit AlbumFolderChanged(FSession.AlbumFolder());
    // The folder tree follows when it can show the folder; otherwise it stays where it is.
    if (FBrowse.FolderTree())
        FBrowse.FolderTree()->SelectPath(FSession.AlbumFolder());
    emit GridRepaintNeeded();
}

// -- dragging onto the album tree

bool TAlbumOperations::DragOverAlbum(const TAlbumDrag& drag, TAlbumNode* target) {
    // While a slide show is playing, no drop target is accepted.
    if (FSlideShowRunning && FSlideShowRunning())
        return false;
    // An empty text makes SetStatusText fall back to the picture count line.
    FBrowse.SetStatusText(target ? target->Path() : QString());
    switch (drag.source) {
    case TAlbumDrag::GridPicture: {
        TPicList& list = FBrowse.PicList();
        // A grid picture is accepted only if its index is valid and the target album does not
        // already hold that file.
        return target && drag.pictureIndex >= 0 && drag.pictureIndex < list.Count() &&
               !target->InAlbum(list.Pictures(drag.pictureIndex).FFileName);
    }
    case TAlbumDrag::Album:
        // An album cannot be dropped onto itself or onto one of its own descendants, which would
        // make it its own ancestor.
        return drag.album && drag.album != target && !drag.album->IsAncestorOf(target);
    case TAlbumDrag::Folder:
        return target != nullptr;
    }
    return false;
}

void TAlbumOperations::DragLeftAlbums() {
    FBrowse.SetStatusText(QString());
}

QString TAlbumOperations::AddFolderQuestion(const QString& folder, const QString& albumPath, int j, int i) {
    return QStringLiteral("Von den Bildern des Ordners \r  ") + NativePath(folder) + QStringLiteral("\r") +
           QStringLiteral("sind im Album \"") + albumPath + QStringLiteral("\"\r") + QString::number(j) +
           QStringLiteral(" Bilder bereits drin,\r") + QString::number(i) +
           QStringLiteral(" Bilder sind noch nicht drin.\r\r") +
           QStringLiteral("Sollen letztere dem Album hinzugefügt werden?");
}

QString TAlbumOperations::RemoveFolderQuestion(const QString& folder, const QString& albumPath) {
    return QStringLiteral("Alle Bildern des Ordners \r  ") + NativePath(folder) + QStringLiteral("\r") +
           QStringLiteral("sind bereits im Album \"") + albumPath + QStringLiteral("\"\r\r") +
           QStringLiteral("Sollen sie alle aus diesem Album entfernt werden?");
}

void TAlbumOperations::DropOnAlbum(const TAlbumDrag& drag, TAlbumNode* target,
                                   Qt::KeyboardModifiers modifiers) {
    TPicList& list = FBrowse.PicList();
    switch (drag.source) {
    case TAlbumDrag::GridPicture: {
        if (!target || drag.pictureIndex < 0 || drag.pictureIndex >= list.Count())
            return;
        const QString dragged = list.Pictures(drag.pictureIndex).FFileName;
        TAlbumNode* shown = Tree().Selected();
        // Shift in album view moves the picture: it is deleted from the shown album, added to the
        // target, and the shown album is listed again.
        if (FBrowse.ShowMode() == sm_Album && (modifiers & Qt::ShiftModifier)) {
            // Moved from the album on display to the target.
            if (Tree().checking())
                return;
            if (shown)
                shown->DelFromAnyAlbum(dragged);
            target->Add(dragged, false);
            SelectAlbumNode(shown);
            FBrowse.ShowPictureAtGridCurrent();
        } else if (list.GetSelectCount() > 1) {
            // All selected file names are collected first, then added one by one.
            QStringList selected;
            for (int i : list.SelectedIndexes())
                selected << list.Pictures(i).FFileName;
            for (const QString& path : selected)
                target->Add(path, false);
        } else {
            target->Add(dragged, false);
        }
        break;
    }
    case TAlbumDrag::Album:
        if (drag.album && drag.album != target)
            Tree().MoveAlbum(drag.album, target);
        break;
    case TAlbumDrag::Folder: {
        if (!target)
            return;
        QStringList pictures;
        for (int n = 0; n < list.Count(); ++n)
            pictures << list.Pictures(n).FFileName;
        // Counts how many of the listed pictures the target already holds. With 12 pictures and 9
        // already in the album, the question offers to add the 3 missing ones.
        int inAlbum = 0;
        for (const QString& path : pictures)
            if (target->InAlbum(path))
                ++inAlbum;
        const int missing = int(pictures.size()) - inAlbum;
        const QString folder = FBrowse.Directory();
        // When none are missing, including a list with no pictures, the removal question is asked
        // instead.
        if (missing > 0) {
            if (MsgBox().YesNo(AddFolderQuestion(folder, target->Path(), inAlbum, missing)) == mr_Yes)
                for (const QString& path : pictures)
                    target->Add(path, false);
        } else if (MsgBox().YesNo(RemoveFolderQuestion(folder, target->Path())) == mr_Yes) {
            for (const QString& path : pictures)
                target->Del(path);
        }
        break;
    }
    }
    emit GridRepaintNeeded();
}

// -- "A→E"

void TAlbumOperations::AlbumNamesToKeywords() {
    TBusyCursor busy;
    TPicList& list = FBrowse.PicList();
    // The current picture is remembered because the callback below moves it to each processed
    // picture in turn.
    const int remembered = FBrowse.CurrentPictNr();
    for (int i = 0; i < list.Count(); ++i) {
        const QString path = list.Pictures(i).FFileName;
        TAlbumKeywordsResult result;
        try {
            // StoreAlbumKeywords may call the callback to make picture i current and show it at
            // once.
            result = StoreAlbumKeywords(Tree(), path, [this, i] {
                FBrowse.setCurrentPictNr(i);
                FBrowse.ShowPendingPicture();
            });
        } catch (const ELumoError& e) {
            // An error on one picture is reported and the run continues with the next picture.
            MsgBox().ErrInfo(NativePath(path) + QStringLiteral("\r") + e.Message());
            continue;
        }
        for (const QString& note : result.notes)
            MsgBox().Info(NativePath(path) + QStringLiteral(":\r") + note);
        // Stored keywords invalidate the list's Exif flags for that file; the display reloads if
        // it shows the same file.
        if (result.stored) {
            list.ClearExifFlags(path);
            if (SameFileName(FDisplay.FileName(), path))
                FDisplay.ReloadCurrent();
        }
        // Cancel is checked only after this picture's stored result has been applied.
        if (result.code == ak_Cancel)
            break;
        if (result.code == ak_WrongType)
            MsgBox().Notice(AlbumKeywordsWrongTypeNotice(path));
    }
    if (remembered >= 0 && remembered != FBrowse.CurrentPictNr()) {
        FBrowse.setCurrentPictNr(remembered);
        FBrowse.ShowPendingPicture();
    }
    emit GridRepaintNeeded();
}

// -- export

void TAlbumOperations::ExportAlbum(TAlbumNode* album) {
    // Nothing happens without an album, without an export dialog set, or while Tree().checking()
    // is true.
    if (!album || !FExportDialog || Tree().checking())
        return;
    if (const auto request = FExportDialog(*album))
        RunExport(*album, *request);
}

void TAlbumOperations::RunExport(TAlbumNode& album, const TAlbumExportRequest& request) {
    TAlbumExportOutcome outcome;
    try {
        outcome = lumo::ExportAlbum(Tree(), album, request.target, request.options);
    } catch (const ELumoError& e) {
        MsgBox().ErrInfo(e.Message());
        return;
    }
    // The closing notice is shown only when the export returned one.
    if (!outcome.notice.isEmpty())
        MsgBox().Notice(outcome.notice);
}

} // namespace lumo
