#pragma once

#include "browse/PictureDropTarget.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>

namespace lumo {

class TAlbumTree;
class TBrowseController;
class TPictureDisplay;

// The file commands of the main window on the pictures it shows: renaming, moving to the
// trash, dragging onto a folder, a new folder, the external editor and the companion
// backup program. Every change on disk is followed in the picture list, the albums, the
// folder's 1A list and metadata cache and the views, or the change is not made.
class TFileCommands : public QObject, public TPictureDropTarget {
    Q_OBJECT
public:
    TFileCommands(TBrowseController& browse, TPictureDisplay& display, TAlbumTree* albums,
                  QObject* parent = nullptr);

    // -- renaming
    // The new path of the in-place rename: the shown picture's folder, the edited text and
    // the old extension (which the text cannot change). Empty when no picture is shown.
    QString RenameTarget(const QString& editedText) const;
    // The text the in-place editor starts with: the shown picture's name without folder
    // and extension.
    QString RenameStartText() const;
    // Paths are taken by value: callers pass the display's own name, which changes here.
    // Renames a picture file and follows it everywhere: metadata cache (both names), list
    // entries, albums, the 1A mark, the display and the grid; PictureRenamed then tells the
    // album and full-screen views. On failure the notice "Umbenennen von … gescheitert" is
    // shown and nothing changes. Renaming to the same path changes nothing.
    bool RenamePictureFile(QString oldPath, QString newPath);
    // A picture that now lives under another name (renamed, or stored anew in another
    // format): cache, list entries, albums, 1A mark, display and grid follow, and
    // PictureRenamed tells the rest.
    void FollowRenamedPicture(QString oldPath, QString newPath);
    // Its second half, for a file already renamed and its caches followed (the date tools
    // rename on their worker): list entries, albums, the 1A mark, the display, the grid and
    // PictureRenamed.
    void FollowRenamedPictureInViews(QString oldPath, QString newPath);
    // False while the album check runs and the picture is in an album: the albums could not
    // follow a rename now. Safe on any thread.
    bool MayRenameNow(const QString& oldPath) const;
    // The in-place rename's end by Enter.
    bool RenameShownPicture(const QString& editedText);

    // -- the trash
    // The album question before a picture goes to the trash (for a picture in albums), then
    // with `ask` the question whether to move it there. True when the user agrees.
    bool ConfirmPictureDeletion(const QString& path, bool ask);
    // Moves one picture to the trash after ConfirmPictureDeletion and takes it out of the
    // list and the albums; with `update` the grid, metadata cache and display follow at
    // once. True when the file went.
    bool DeletePicture(QString path, bool ask, bool update);
    // "Bild(er) löschen": the shown picture, or after one question every selected one.
    void DeleteSelectedPictures();

    // -- dragging grid pictures onto a folder of the tree
    // While dragging over `folder`: the status text names target and picture; true when
    // the drop is allowed (not onto the picture's own folder).
    bool DragOverFolder(const QString& folder) override;
    // The drop: each selected picture, from the last to the first, is copied or moved into
    // `folder` (moved on the same file system, copied to another; Ctrl copies, Shift moves).
    void DropPicturesOnFolder(const QString& folder, Qt::KeyboardModifiers modifiers) override;
    // Whether a picture dragged from `sourceFolder` to `targetFolder` is copied.
    static bool CopiesRatherThanMoves(const QString& sourceFolder, const QString& targetFolder,
                                      Qt::KeyboardModifiers modifiers);

    // -- folders and programs
    // The first free name "neuer Ordner", "neuer Ordner1", "neuer Ordner2", … in a folder.
    static QString NewFolderName(const QString& folder);
    // "Neuer Ordner": creates it in the open folder, refreshes the tree and opens it. The
    // new folder's path, empty when it could not be made.
    QString CreateNewFolder();
    // "Bild extern bearbeiten" for one picture: the metadata side file first (JPEG, PNG),
    // an unsaved change abandoned, then the desktop's default application.
    void EditExternally(QString path);
    // "Bilder sichern": `saveState` stores the working state as at closing, then the
    // companion program "trelvasi" beside this program is started on the album folder.
    static bool StartCompanionBackup(const QString& programFolder, const QString& albumFolder,
                                     const std::function<void()>& saveState);
    // "Dateinamen kopieren": the shown picture's full path; lower case only where the file
    // system ignores case (elsewhere a lower-cased name would be another file).
    static QString FileNameForClipboard(const QString& path);

signals:
    // A picture file now has another name: the album view is rebuilt, the full-screen view
    // told.
    void PictureRenamed(const QString& oldPath, const QString& newPath);

private:
    // Takes a picture out of the list; the 1A mark of the open folder goes too.
    bool Forget(const QString& path);
    void UpdateCaches(const QStringList& paths);
    // The list lost or changed pictures: layout, display and status follow.
    void AfterFileChanges();

    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TAlbumTree* FAlbums;
};

} // namespace lumo
