#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <vector>

namespace lumo {

class TAlbumTree;
class TAlbumNode;

enum class TAlbumCommand {
    AddPicture,
    RemovePicture,
    NewChild,
    NewSibling,
    Remove,
    Rename,
    Sort,
    Export,
    Import
};

// One entry of the album tree's context menu; `separator` entries have no command.
struct TAlbumMenuItem {
    bool separator = false;
    TAlbumCommand command = TAlbumCommand::Sort;
    QString text;
    int icon = -1; // index into the album icons
    bool enabled = false;
};

// The album tree's context menu: which commands it offers for the album under the mouse
// and what they do. Questions and file dialogs go through the services.
class TAlbumTreeController : public QObject {
    Q_OBJECT
public:
    explicit TAlbumTreeController(TAlbumTree& tree, QObject* parent = nullptr);

    TAlbumTree& Tree() const { return FTree; }
    // The picture shown in the main window (empty when none).
    void SetShownPicture(const QString& path) { FShownPicture = path; }
    // The folder selected in the folder tree: the base folder of a first album.
    void SetSelectedFolderSource(std::function<QString()> source) { FSelectedFolder = std::move(source); }
    // Export is offered only once somebody handles it.
    void SetExportHandler(std::function<void(TAlbumNode*)> handler) { FExport = std::move(handler); }

    // The menu with each command enabled or not (DoPopup); empty, after the notice, while
    // the album check runs: the menu does not open then.
    std::vector<TAlbumMenuItem> DoPopup() const;
    void Execute(TAlbumCommand command);

    void NewSubAlbum();
    void NewSiblingAlbum();
    void RemoveSelectedAlbum();
    void RenamePopUpAlbum();
    void SortAlbums();
    void ImportIntoSelectedAlbum();

    // The question before an album with contents is removed.
    static QString RemoveQuestion(const TAlbumNode& node);

signals:
    // A new base folder was chosen for the first album.
    void AlbumFolderChosen(const QString& folder);

private:
    bool ChooseFirstAlbumFolder();

    TAlbumTree& FTree;
    QString FShownPicture;
    std::function<QString()> FSelectedFolder;
    std::function<void(TAlbumNode*)> FExport;
};

} // namespace lumo
