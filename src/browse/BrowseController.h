#pragma once

#include "browse/GridCell.h"
#include "browse/GridGeometry.h"
#include "catalogue/PicList.h"

#include <QHash>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>

namespace lumo {

class TAlbumTree;
class TClassAList;
class TFolderHistory;
class TFolderSettings;
class TPictureDisplay;
class TThumbnails;

// The folder tree as the browse controller needs it.
class TFolderTreeAccess {
public:
    virtual ~TFolderTreeAccess();
    // The selected folder with a trailing separator; empty when none.
    virtual QString SelectedPath() const = 0;
    // Selects a folder without loading it; false when the tree cannot show it.
    virtual bool SelectPath(const QString& folder) = 0;
    // Collapses, re-reads the tree from its root, selects the folder and scrolls it to the top.
    virtual void RefreshFromRoot(const QString& folder) = 0;
    virtual bool IsShown() const = 0;
};

enum class TSortCommand { Name, Date, Size, FolderAndName };

// Which context menu a press in the grid opens.
enum class TGridMenu { Picture, ClassA, Exif };

// The main window's model of where the user is: the open folder, what the grid shows, the
// current picture and the grid's current cell, the folder's remembered picture, and how
// keys and clicks move through the pictures. Views listen to its signals.
class TBrowseController : public QObject {
    Q_OBJECT
public:
    TBrowseController(TPictureDisplay& display, TFolderHistory& history, int thumbSize,
                      QObject* parent = nullptr);
    ~TBrowseController() override;

    void SetFolderTree(TFolderTreeAccess* tree) { FTree = tree; }
    TFolderTreeAccess* FolderTree() const { return FTree; }
    void SetAlbumTree(const TAlbumTree* albums) { FAlbums = albums; }
    // While a slide show plays, a folder opens at its first picture, or with `only1A` at its
    // first 1A picture and at none when it has none.
    void SetSlideShow(std::function<bool()> playing, std::function<bool()> only1A) {
        FSlideShowPlaying = std::move(playing);
        FSlideShowOnly1A = std::move(only1A);
    }
    // Called when NextFolder has found a folder, before it is opened (the music starts its
    // list again).
    void SetOnNextFolder(std::function<void()> handler) { FOnNextFolder = std::move(handler); }

    // -- state
    const QString& Directory() const { return FDirectory; }
    TPicList& PicList() { return FPicList; }
    TShowMode ShowMode() const { return FShowMode; }
    int CurrentPictNr() const { return FCurrentPictNr; }
    const QString& Where() const { return FWhere; }
    TThumbnails& Thumbnails() { return *FThumbs; }
    TClassAList& ClassA() { return *FClassA; }
    TFolderSettings& FolderSettings() { return *FFolderSettings; }
    int PreviousSelectedIndex() const { return FPreviousSelectedIndex; }
    bool Canceling() const { return FCanceling; }
    void SetCanceling(bool on) { FCanceling = on; }

    // -- folders
    void LoadFolder();
    void SelectFolder(const QString& folder);
    bool NextFolder();
    void PrevFolder();
    void RefreshTree();
    void UpdateView();        // "Anzeige aktualisieren"
    void GoToPictureFolder(); // "zum Ordner, der dieses Bild enthält"
    // Shows another list (an album, a search result) in the grid.
    void ShowList(TShowMode mode, const QStringList& files, const QString& where, const QString& header);
    // Shows a search result in the order found: pictures gone meanwhile are left out, the
    // first one becomes current. Coming from a folder, the folder is left as when another
    // folder opens.
    void ShowSearchResult(const QStringList& files);
    // New names for the place shown (an album renamed while shown): the status text's place
    // and the grid's header.
    void SetPlace(const QString& where, const QString& header);
    // Writes the current picture's index to the folder's settings (at closing).
    void StoreCurrentIndex();
    // A folder made by the program: the tree reads the folders again and the folder opens.
    void RefreshTreeAndOpen(const QString& folder);

    // -- the current picture
    void GoToPicture(int index);
    // The display decodes the current picture once the events queued so far are handled, so
    // keys held down skip the pictures in between; this does it now if it is still due.
    void ShowPendingPicture();
    void setCurrentPictNr(int index);
    void setCurrentPictNrAndSel(int index);
    void Sort(TSortCommand command);
    // Runs `action` for the shown picture, or for each selected one when there are several;
    // Escape (`Canceling`) stops between pictures.
    void ExecuteAction4Selected(const std::function<void()>& action);

    // -- the grid
    const TGridGeometry& Geometry() const { return FGeometry; }
    void SetGridSize(int width, int height);
    void SetThumbSize(int size);
    int ThumbSize() const { return FGeometry.ThumbSize(); }
    int GridCurrent() const { return FGridCurrent; }
    int TopRow() const { return FTopRow; }
    void SetTopRow(int row);
    bool MoreBelow() const;
    void ShowNextPage(); // the "mehr..." label
    TCellInfo CellInfo(int index);
    // The thumbnail if it is ready; otherwise it is being made (ThumbnailReady follows).
    const QImage* CellThumbnail(int index);

    // Keyboard in the grid; true when the key is consumed.
    bool KeyPressed(int key, Qt::KeyboardModifiers modifiers);
    // Mouse in the grid: the cell index (may be beyond the list) and zone of the press.
    void MouseDown(int cell, TCellZone zone, Qt::MouseButton button, Qt::KeyboardModifiers modifiers);
    void MouseUp(int cell, Qt::KeyboardModifiers modifiers);
    void RangeSelect(int anchor, int target);
    // A drag from the grid moves the selection, or just the current picture when that is
    // not selected; the index dragged, −1 when none.
    int BeginDrag();
    void EndDrag();
    int DraggingIndex() const { return FDraggingN; }
    // A picture dragged within the grid to another cell.
    bool MovePicture(int from, int to);

    // -- pictures changed on disk by the file commands
    // Takes every entry of the picture out of the list; whether there was one. The grid
    // follows with RelayoutList.
    bool RemoveFromList(const QString& path);
    // Gives every entry of the picture its new name; whether there was one.
    bool RenameInList(const QString& oldPath, const QString& newPath);
    // The program rewrote a picture file (its metadata): its entries take the new file stamp,
    // test for metadata again and their cells are drawn anew.
    void FollowPictureChange(const QString& path);
    // Lays the grid out again for the list as it is now, with count label and status text.
    void RelayoutList() { ListChanged(); }
    // The display forgets its picture and shows the one now at the grid's current index
    // (clamped to the last); an empty list shows none.
    void ShowPictureAtGridCurrent();
    // Brings the grid's current cell into view for editing its name: a row above the top
    // becomes the top row, a row below the last visible one the last visible row. The
    // cell's index, −1 when there is no current picture.
    int RevealCurrentForEditing();

    // -- thumbnails made again: a JPEG gets a new embedded thumbnail first
    void RebuildThumbnail(int index);
    void RebuildThumbnails(bool selectedOnly);
    // Remakes those whose embedded thumbnail is missing or turned the other way.
    void RebuildOutdatedThumbnails();

    // The hint for a zone of a cell: albums, metadata report, 1A list or picture information.
    QString HintText(int index, TCellZone zone);

    // -- texts
    QString CountStatusText() const;
    // Other parts show progress in the first panel; an empty text restores the count.
    void SetStatusText(const QString& text);
    QString ClassAListName();
    // The message about what went wrong while a folder's metadata cache was brought up to date.
    static QString CacheProblemsText(const QString& folder, const QStringList& problems);

signals:
    void GridChanged(); // count, layout or everything
    void CellChanged(int index);
    void TopRowChanged(int row);
    void StatusTextChanged(const QString& text);
    void CountTextChanged(const QString& text);
    void FolderLabelChanged(const QString& text);
    void GridHeaderChanged(const QString& text);
    void SortChanged(lumo::TSortedBy order);
    void MenuRequested(lumo::TGridMenu menu);
    void FolderLoaded(const QString& folder);
    // A click into the name strip of the current cell: in-place renaming is to start.
    void RenameRequested();
    // The Delete key in the grid.
    void DeleteRequested();
    void ThumbnailReady(const QString& file);

private:
    void LeaveFolder();
    void SetGridCurrent(int index);
    int StoredPictIdx() const { return FStoredPictIdx; }
    void ToggleClassA(int index);
    void ListChanged();
    void StartCacheCheck(const QString& folder);

    TPictureDisplay& FDisplay;
    TFolderHistory& FFolderHistory;
    TFolderTreeAccess* FTree = nullptr;
    const TAlbumTree* FAlbums = nullptr;
    std::function<bool()> FSlideShowPlaying;
    std::function<bool()> FSlideShowOnly1A;
    std::function<void()> FOnNextFolder;
    std::unique_ptr<TThumbnails> FThumbs;
    std::unique_ptr<TClassAList> FClassA;
    std::unique_ptr<TFolderSettings> FFolderSettings;

    QString FDirectory;
    TPicList FPicList;
    TShowMode FShowMode = sm_Folder;
    int FCurrentPictNr = -1;
    int FPreviousSelectedIndex = 0;
    int FStoredPictIdx = -1;
    QString FWhere;
    bool FCanceling = false;
    bool FLoading = false;
    int FDraggingN = -1;
    bool FShowPending = false;

    TGridGeometry FGeometry;
    int FGridWidth = 0;
    int FGridHeight = 0;
    int FGridCurrent = -1;
    int FTopRow = 0;

    // Metadata presence and rating per picture, valid while the file stamp is unchanged.
    struct TCellMeta {
        qint64 modified;
        qint64 size;
        bool exif;
        int rating;
    };
    QHash<QString, TCellMeta> FCellMeta;
};

} // namespace lumo
