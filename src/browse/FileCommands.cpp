#include "browse/FileCommands.h"

#include "albums/AlbumTree.h"
#include "albums/ClassAList.h"
#include "browse/BrowseController.h"
#include "browse/FileDrop.h"
#include "browse/PictureDisplay.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/PictureFormat.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataCache.h"
#include "platform/FileSystemServices.h"
#include "platform/ProgramStarter.h"
#include "settings/FolderSettings.h"
#include "workflows/FileHandler.h"

#include <QDir>
#include <QFileInfo>

namespace lumo {

TFileCommands::TFileCommands(TBrowseController& browse, TPictureDisplay& display, TAlbumTree* albums,
                             QObject* parent)
    : QObject(parent), FBrowse(browse), FDisplay(display), FAlbums(albums) {}

// -- renaming

QString TFileCommands::RenameStartText() const {
    QString name = ExtractFileName(FDisplay.FileName());
    name.chop(ExtractFileExt(name).size());
    return name;
}

QString TFileCommands::RenameTarget(const QString& editedText) const {
    const QString shown = FDisplay.FileName();
    if (shown.isEmpty())
        return {};
    return ExtractFilePath(shown) + editedText + ExtractFileExt(shown);
}

bool TFileCommands::RenameShownPicture(const QString& editedText) {
    // An empty name would leave only the extension: taken as no change.
    if (editedText.trimmed().isEmpty() || FDisplay.FileName().isEmpty())
        return false;
    return RenamePictureFile(FDisplay.FileName(), RenameTarget(editedText));
}

bool TFileCommands::RenamePictureFile(QString oldPath, QString newPath) {
    if (oldPath == newPath)
        return true;
    // While the album check runs the albums could not follow: the picture keeps its name.
    if (FAlbums && FAlbums->InAnyAlbum(oldPath) > 0 && FAlbums->checking())
        return false;
    if (!FileSystem().RenameFile(oldPath, newPath, false)) {
        MsgBox().Notice(QStringLiteral("Umbenennen von\r") + NativePath(oldPath) + QStringLiteral("\rin\r") +
                        NativePath(newPath) + QStringLiteral("\rgescheitert"));
        return false;
    }
    FollowRenamedPicture(oldPath, newPath);
    return true;
}

void TFileCommands::FollowRenamedPicture(QString oldPath, QString newPath) {
    FollowInCache(oldPath);
    FollowInCache(newPath);
    FollowRenamedPictureInViews(oldPath, newPath);
}

bool TFileCommands::MayRenameNow(const QString& oldPath) const {
    return !(FAlbums && FAlbums->AlbumChecking() && FAlbums->InAnyAlbum(oldPath) > 0);
}

void TFileCommands::FollowRenamedPictureInViews(QString oldPath, QString newPath) {
    FBrowse.RenameInList(oldPath, newPath);
    if (FAlbums)
        FAlbums->RenamePicture(oldPath, newPath, true);
    TClassAList& classA = FBrowse.ClassA();
    if (!FBrowse.Directory().isEmpty() && ExtractFilePath(oldPath) == FBrowse.Directory() &&
        classA.isClassA(oldPath)) {
        classA.Toggle(oldPath);
        classA.Toggle(newPath);
        classA.SaveClassAList(FBrowse.Directory(), FBrowse.FolderSettings());
    }
    if (FDisplay.FileName() == oldPath) {
        FDisplay.SetFileName(QString());
        FDisplay.ShowPicture(FBrowse.PicList(), FBrowse.PicList().FindPictureByFileName(newPath));
    }
    FBrowse.RelayoutList();
    emit PictureRenamed(oldPath, newPath);
}

// -- the trash

bool TFileCommands::ConfirmPictureDeletion(const QString& path, bool ask) {
    if (FAlbums && FAlbums->InAnyAlbum(path) > 0) {
        // The albums could not let go of it while the check runs.
        if (FAlbums->checking())
            return false;
        QString text = QStringLiteral("Das Bild\r") + NativePath(path) +
                       QStringLiteral("\rist in folgenden Alben enthalten:\r\r");
        for (const QString& album : FAlbums->GetContainingAlbums(path))
            text += album + QStringLiteral("\r\n");
        text += QStringLiteral("\rSoll es dennoch in den Papierkorb verschoben werden?\r\r"
                               "Achtung:\r"
                               "Wenn Sie mit \"Ja\" antworten, wird das Bild in\r"
                               "den Papierkorb verschoben und aus allen Alben entfernt.");
        if (MsgBox().NoYes(text) != mr_Yes)
            return false;
    }
    if (ask &&
        MsgBox().YesNo(NativePath(path) + QStringLiteral("\rin den Papierkorb verschieben?")) != mr_Yes)
        return false;
    return true;
}

bool TFileCommands::DeletePicture(QString path, bool ask, bool update) {
    if (!ConfirmPictureDeletion(path, ask))
        return false;
    if (!QFileInfo::exists(path))
        return false;
    if (!FileSystem().MoveToTrash(path) && QFileInfo::exists(path)) {
        MsgBox().ErrInfo(NativePath(path) +
                         QStringLiteral("\rkonnte nicht in den Papierkorb verschoben werden."));
        return false;
    }
    // The albums let go only of a picture that really went.
    if (FAlbums && FAlbums->InAnyAlbum(path) > 0)
        FAlbums->DelFromAnyAlbum(path);
    const bool listed = Forget(path);
    if (!update)
        return true;
    if (listed)
        FBrowse.RelayoutList();
    FollowInCache(path);
    if (listed)
        FBrowse.ShowPictureAtGridCurrent();
    return true;
}

void TFileCommands::DeleteSelectedPictures() {
    TPicList& list = FBrowse.PicList();
    const int selected = list.GetSelectCount();
    if (selected < 2) {
        if (!FDisplay.FileName().isEmpty())
            DeletePicture(FDisplay.FileName(), true, true);
        return;
    }
    if (MsgBox().NoYes(QStringLiteral("Sollen die %1 ausgwählten Bilder in den Papierkorb verschoben werden?")
                           .arg(selected)) == mr_No)
        return;
    QStringList paths;
    for (int i : list.SelectedIndexes())
        paths << list.Pictures(i).FFileName;
    QStringList deleted;
    for (auto it = paths.crbegin(); it != paths.crend(); ++it)
        if (DeletePicture(*it, false, false))
            deleted << *it;
    FBrowse.RelayoutList();
    UpdateCaches(deleted);
    FBrowse.ShowPictureAtGridCurrent();
}

bool TFileCommands::Forget(const QString& path) {
    TClassAList& classA = FBrowse.ClassA();
    if (!FBrowse.Directory().isEmpty() && ExtractFilePath(path) == FBrowse.Directory() &&
        classA.isClassA(path)) {
        classA.Toggle(path);
        classA.SaveClassAList(FBrowse.Directory(), FBrowse.FolderSettings());
    }
    return FBrowse.RemoveFromList(path);
}

void TFileCommands::UpdateCaches(const QStringList& paths) {
    try {
        UpdateCacheForFiles(paths);
    } catch (const ELumoError&) {
        // What could not be read stays; the folder's next check meets it again.
    }
}

// -- dragging onto a folder

bool TFileCommands::CopiesRatherThanMoves(const QString& sourceFolder, const QString& targetFolder,
                                          Qt::KeyboardModifiers modifiers) {
    if (modifiers & Qt::ControlModifier)
        return true;
    if (modifiers & Qt::ShiftModifier)
        return false;
    return !FileSystem().SameFileSystem(sourceFolder, targetFolder);
}

bool TFileCommands::DragOverFolder(const QString& folder) {
    const TPicList& list = FBrowse.PicList();
    const int n = FBrowse.DraggingIndex();
    if (folder.isEmpty() || n < 0 || n >= list.Count())
        return false;
    const QString target = IncludeTrailingSeparator(QDir::fromNativeSeparators(folder));
    const QString dragged = list.Pictures(n).FFileName;
    FBrowse.SetStatusText(NativePath(target) + QStringLiteral(" - ") + NativePath(dragged));
    const QString own = ExtractFilePath(dragged);
    return !SameFileName(ExcludeTrailingSeparator(own), ExcludeTrailingSeparator(target)) &&
           !FileSystem().SameFile(own, target);
}

void TFileCommands::DropPicturesOnFolder(const QString& folder, Qt::KeyboardModifiers modifiers) {
    const QString target = IncludeTrailingSeparator(QDir::fromNativeSeparators(folder));
    TPicList& list = FBrowse.PicList();
    QStringList paths;
    for (int i : list.SelectedIndexes())
        paths << list.Pictures(i).FFileName;
    for (auto it = paths.crbegin(); it != paths.crend(); ++it) {
        const QString& s = *it;
        const QString own = ExtractFilePath(s);
        // A picture already in that folder (an album may hold pictures of several) stays.
        if (SameFileName(own, target) || FileSystem().SameFile(own, target))
            continue;
        const QString t = target + ExtractFileName(s);
        bool replace = false;
        if (QFileInfo::exists(t)) {
            const int answer =
                MsgBox().YesNoCancel(NativePath(s) + QStringLiteral("\rexistiert bereits.\rÜberschreiben?"));
            if (answer == mr_Cancel)
                break;
            if (answer != mr_Yes)
                continue;
            replace = true; // by the complete new file only
        }
        if (CopiesRatherThanMoves(own, target, modifiers)) {
            const int result = CopyPictureFile(s, t, replace ? 1 : 0);
            if (result == cr_CancelAll)
                break;
            if (result == cr_Done && QFileInfo::exists(t))
                FollowInCache(t);
            else
                MsgBox().Notice(NativePath(s) + QStringLiteral("\rkonnte nicht kopiert werden."));
        } else if (MovePictureFile(s, t, replace, FAlbums)) {
            Forget(s);
        } else {
            MsgBox().Notice(NativePath(s) + QStringLiteral("\r konnte nicht verschoben werden"));
        }
    }
    FBrowse.RelayoutList();
    FBrowse.ShowPictureAtGridCurrent();
    FBrowse.EndDrag();
}

// -- folders and programs

QString TFileCommands::NewFolderName(const QString& folder) {
    const QString base =
        IncludeTrailingSeparator(QDir::fromNativeSeparators(folder)) + QStringLiteral("neuer Ordner");
    QString name = base;
    for (int i = 1; QFileInfo::exists(name) || QFileInfo(name).isSymLink(); ++i)
        name = base + QString::number(i);
    return name;
}

QString TFileCommands::CreateNewFolder() {
    if (FBrowse.Directory().isEmpty() || FBrowse.ShowMode() != sm_Folder)
        return {};
    const QString name = NewFolderName(FBrowse.Directory());
    if (!FileSystem().MakeFolder(name))
        return {};
    FBrowse.RefreshTreeAndOpen(name);
    return name;
}

void TFileCommands::EditExternally(QString path) {
    if (path.isEmpty())
        return;
    const TPictureFormat type = GetPictType(path);
    if (type == pf_jpg || type == pf_png) {
        // Editors often drop the metadata; the display brings it back from this copy.
        try {
            SaveExifSidecar(path);
        } catch (const ELumoError& e) {
            MsgBox().ErrInfo(e.Message());
        }
    }
    FDisplay.SaveIfModified();
    if (!Programs().OpenWithDefaultApplication(path))
        MsgBox().Notice(NativePath(path) + QStringLiteral("\rkann nicht geöffnet werden."));
}

bool TFileCommands::StartCompanionBackup(const QString& programFolder, const QString& albumFolder,
                                         const std::function<void()>& saveState) {
    if (saveState)
        saveState();
    const QString folder = IncludeTrailingSeparator(programFolder);
    const QString program = folder + QStringLiteral("trelvasi");
    if (!QFileInfo(program).isFile() || !QFileInfo(program).isExecutable()) {
        MsgBox().Notice(QStringLiteral("Das Sicherungsprogramm\r") + NativePath(program) +
                        QStringLiteral("\rwurde nicht gefunden."));
        return false;
    }
    if (!Programs().StartDetached(program, {NativePath(albumFolder)}, folder)) {
        MsgBox().Notice(QStringLiteral("Das Sicherungsprogramm\r") + NativePath(program) +
                        QStringLiteral("\rkonnte nicht gestartet werden."));
        return false;
    }
    return true;
}

QString TFileCommands::FileNameForClipboard(const QString& path) {
    const QString native = NativePath(path);
    return FileSystem().IgnoresCase(path) ? native.toLower() : native;
}

} // namespace lumo
