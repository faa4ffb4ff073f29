#pragma once

#include "albums/AlbumDrop.h"
#include "albums/AlbumExport.h"

#include <QObject>
#include <functional>
#include <optional>

namespace lumo {

class TAlbumNode;
class TAlbumSession;
class TAlbumTree;
class TBrowseController;
class TPictureDisplay;

// The main window's side of the albums: showing an album as the picture list, the base
// folder command, what dragging onto the album tree does, writing album names into the
// pictures' keywords ("A→E") and exporting an album. Questions and notices go through the
// message box service; the export dialog is asked through `SetExportDialog`.
class TAlbumOperations : public QObject, public TAlbumDropTarget {
    Q_OBJECT
public:
    TAlbumOperations(TBrowseController& browse, TPictureDisplay& display, TAlbumSession& session,
                     QObject* parent = nullptr);

    TAlbumTree& Tree() const;

    // -- showing albums
    // Shows the album's pictures (own ones, and by "Opt"/"ShowSubAlb" those of its
    // sub-albums) sorted as the list is sorted, at the same position as before.
    void SelectAlbumNode(TAlbumNode* node);
    // The album last shown (CurAlbumNode); nothing after it was removed.
    TAlbumNode* CurAlbumNode() const { return FCurAlbumNode; }
    // The album tree reports changed contents: the selected album, when shown, is shown again.
    void AlbumContentsChanged(TAlbumNode* node);
    // The album tree's structure changed: a removed album is no longer the one shown.
    void AlbumStructureChanged();

    // "Basisordner aller Bilder und Alben auswählen": the folder picker, then the albums of
    // the chosen folder; the folder tree moves there.
    void ChooseAlbumFolder();

    // -- dragging onto the album tree
    // Whether a slide show plays: then nothing is taken.
    void SetSlideShowRunning(std::function<bool()> running) { FSlideShowRunning = std::move(running); }
    bool DragOverAlbum(const TAlbumDrag& drag, TAlbumNode* target) override;
    void DropOnAlbum(const TAlbumDrag& drag, TAlbumNode* target, Qt::KeyboardModifiers modifiers) override;
    void DragLeftAlbums() override;
    // The questions when a folder is dropped onto an album: j of its pictures are in the
    // album, i not yet.
    static QString AddFolderQuestion(const QString& folder, const QString& albumPath, int j, int i);
    static QString RemoveFolderQuestion(const QString& folder, const QString& albumPath);

    // -- "A→E"
    // Writes the album names into the keywords of every picture of the list, in order;
    // Cancel ends the run. The current picture is the same afterwards.
    void AlbumNamesToKeywords();

    // -- export
    // The dialog "Album exportieren"; nothing when cancelled.
    using TExportDialog = std::function<std::optional<TAlbumExportRequest>(TAlbumNode& album)>;
    void SetExportDialog(TExportDialog dialog) { FExportDialog = std::move(dialog); }
    // "Exportieren" on an album: the dialog, then the export with its closing notice.
    void ExportAlbum(TAlbumNode* album);
    void RunExport(TAlbumNode& album, const TAlbumExportRequest& request);

signals:
    // The grid's marks may have changed.
    void GridRepaintNeeded();
    // The user chose another album folder.
    void AlbumFolderChanged(const QString& folder);

private:
    TBrowseController& FBrowse;
    TPictureDisplay& FDisplay;
    TAlbumSession& FSession;
    TAlbumNode* FCurAlbumNode = nullptr;
    std::function<bool()> FSlideShowRunning;
    TExportDialog FExportDialog;
};

} // namespace lumo
