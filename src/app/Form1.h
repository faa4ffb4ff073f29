#pragma once

#include "edit/UneditedCopy.h"

#include <QMainWindow>
#include <memory>

namespace lumo {

class TAlbumColumn;
class TAlbumNode;
class TAlbumOperations;
class TAlbumSession;
class TAlbumTreeView;
class TBrowseController;
class TDateTools;
class TExifEditing;
class TFileCommands;
class TFolderHistory;
class TFormExp;
class TFullScreenLink;
class TJpgQuality;
class TJpgQualityBox;
class TCropCommands;
class TCropPage;
class TPictureEditing;
class TShownFileWatch;
class TFormExp1A;
class TFormCopyPhotos;
class TMainActions;
class TMainLayout;
class TPictureAdjusting;
class TMainOptions;
class TMainSlideShow;
class TPictureDisplay;
class TPrintingPages;
class TScanCommands;
class TSearchController;
class TThreadUpdateExifAndAlbChk;
enum class TGridMenu;
enum class TCommandPlace;
struct TCommandContext;

// The main window. It owns the controllers of the program and wires them together; the
// decisions live in the controllers.
class TForm1 : public QMainWindow {
    Q_OBJECT
public:
    explicit TForm1(QWidget* parent = nullptr);
    ~TForm1() override;

    // A request from a second start of the program.
    void HandleInstanceMessage(const QByteArray& message);
    // Restore, raise and activate, as when the user clicks the taskbar entry.
    void BringToFront();
    // Opens a picture handed over by the file manager or a second start.
    void OpenRequestedPicture(const QString& path);

    TAlbumSession& Albums() { return *FAlbums; }
    TBrowseController& Browse() { return *FBrowse; }
    TFileCommands& FileCommands() { return *FFileCommands; }
    TAlbumOperations& AlbumOperations() { return *FAlbumOps; }
    TSearchController& Search() { return *FSearch; }
    TDateTools& DateTools() { return *FDateTools; }
    TPictureDisplay& Display() { return *FDisplay; }
    TMainLayout& Layout() { return *FLayout; }
    TMainActions& Actions() { return *FActions; }
    TMainOptions& Options() { return *FOptions; }
    TFullScreenLink& FullScreen() { return *FFullScreen; }
    TExifEditing& ExifEditing() { return *FExifEditing; }
    TPictureEditing& Editing() { return *FEditing; }
    TJpgQualityBox& JpgQualityBox() { return *FQualityBox; }
    TCropPage& CropPage() { return *FCropPage; }
    TCropCommands& CropCommands() { return *FCropCommands; }
    TPictureAdjusting& Adjusting() { return *FAdjusting; }
    // The JPEG quality question of this window, for every command that encodes a JPEG.
    TJpgQuality& JpgQuality() { return *FJpgQuality; }
    TMainSlideShow& SlideShow() { return *FSlideShow; }
    TScanCommands& Scan() { return *FScan; }
    TThreadUpdateExifAndAlbChk* BackgroundCheck() { return FBackgroundCheck.get(); }
    // The folder the program starts in: the remembered one, unless it lies outside the base
    // folder; a folder that is gone gives way to its nearest existing parent.
    static QString StartFolder(const QString& baseFolder, const QString& lastFolder);

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void ConnectCommands();
    void ConnectViews();
    void FirstActivation();
    void StartBackgroundCheck();
    // The state of the window the commands' states are computed from.
    TCommandContext CommandContext(TCommandPlace place) const;
    void UpdateCommandStates();
    void ScheduleCommandStates();
    void IdleWork();
    void PageChanged(int page);
    // Overview sheets are offered in folders whose path names videos.
    bool IsVideoFolder() const;
    void ShowGridMenu(TGridMenu menu);
    void ShowFolderHistory();
    void SelectAlbumNode(TAlbumNode* node);
    void FolderRenamed(const QString& oldPath, const QString& newPath);
    // "Beste Bilder exportieren" for the 1A pictures of the list, or for all of them.
    void ExportPictures(bool wholeFolder);
    // "Fotos übernehmen"; after an OK close the folder tree is read again and the target
    // folder opens.
    void ImportPhotos();
    // The working state kept at closing and before the backup program runs: the albums,
    // the folder's current picture and the thumbnails. False when the albums could not be
    // saved.
    bool SaveWorkingState();

    std::unique_ptr<TFolderHistory> FFolderHistory;
    TPictureDisplay* FDisplay = nullptr;
    TBrowseController* FBrowse = nullptr;
    TFileCommands* FFileCommands = nullptr;
    std::unique_ptr<TAlbumSession> FAlbums;
    TAlbumTreeView* FAlbumView = nullptr;
    TAlbumColumn* FAlbumColumn = nullptr;
    TAlbumOperations* FAlbumOps = nullptr;
    TSearchController* FSearch = nullptr;
    TDateTools* FDateTools = nullptr;
    TFormExp* FFormExp = nullptr; // made on first use
    TMainLayout* FLayout = nullptr;
    TMainActions* FActions = nullptr;
    TPrintingPages* FPrinting = nullptr;
    TMainOptions* FOptions = nullptr;
    TFullScreenLink* FFullScreen = nullptr;
    std::unique_ptr<TJpgQuality> FJpgQuality;
    TExifEditing* FExifEditing = nullptr;
    TPictureEditing* FEditing = nullptr;
    TShownFileWatch* FShownFileWatch = nullptr;
    TJpgQualityBox* FQualityBox = nullptr;
    TCropPage* FCropPage = nullptr;
    TCropCommands* FCropCommands = nullptr;
    TPictureAdjusting* FAdjusting = nullptr;
    TUneditedCopy
        FUnedited; // the picture before its edits in memory, shared by the turns and the adjustments
    TFormExp1A* FFormExp1A = nullptr; // made on first use
    TMainSlideShow* FSlideShow = nullptr;
    TScanCommands* FScan = nullptr;
    TFormCopyPhotos* FFormCopyPhotos = nullptr; // made on first use
    std::unique_ptr<TThreadUpdateExifAndAlbChk> FBackgroundCheck;
    bool FFirstActivation = true;
    int FRestoredState = 0;
    bool FClosing = false;
    bool FStatesDue = false;
    bool FGridMenuOpen = false; // the grid's picture menu is open: its states are in force
    QString FPendingOpen;       // an open request that came before the first activation
};

} // namespace lumo
