#pragma once

#include "browse/GridCell.h"

#include <bitset>

namespace lumo {

// The main window's commands, whether offered in the menu bar, a context menu or by a
// shortcut.
enum class TCommand {
    PrevFolder,
    FolderHistory,
    ClassASel,
    ClassANew,
    Export1A,
    ExportAll,
    ImportPhotos,
    AlbumDir,
    Quit,
    FitView,
    OneToOne,
    FullScreen,
    FullScreenHere,
    Diashow,
    Diashow1A,
    BigThumbs,
    OverviewLayout,
    ShowNavi,
    RefreshTree,
    UpdateView,
    SortDate,
    SortName,
    SortFolder,
    SortSize,
    ToPictFolder,
    SavePicture,
    Rename,
    DateTools,
    Delete,
    CopyPicture,
    CopyFileName,
    RotateLeft,
    RotateRight,
    Rotate180,
    RotateAllLikeCamera,
    RotateFree,
    MirrorHorizontal,
    MirrorVertical,
    ExternalEdit,
    ThumbsSelected,
    ThumbsAll,
    ThumbsOutdated,
    NewFolder,
    SaveIt,
    Print,
    PrintSetup,
    PrintPreview,
    ExifLevel0,
    ExifLevel1,
    ExifLevel2,
    ExtrasOptions,
    CollectKeywords,
    SaveCropped,
    ScannerSelect,
    TwainAquire,
    About,
};
inline constexpr int kCommandCount = int(TCommand::About) + 1;

// Where the commands are offered: the grid's picture menu hides what does not apply to the
// view, the menu bar keeps every entry in its place.
enum class TCommandPlace { MenuBar, GridMenu };

// What the commands' states depend on: the state of the window at this moment.
struct TCommandContext {
    TCommandPlace place = TCommandPlace::MenuBar;
    std::bitset<kCommandCount> handled; // commands whose feature is wired up
    int count = 0;                      // pictures in the list
    bool gridCell = false;              // the grid has a current cell
    bool pictureShown = false;          // the display shows a picture
    int selected = 0;                   // pictures selected
    TShowMode mode = sm_Folder;
    bool folderOpen = false;      // a folder is loaded (it may show no pictures)
    bool overview = false;        // the overview layout is on
    bool naviShown = true;        // the navigation panel is shown
    bool pictureModified = false; // the shown picture was edited and not stored
    bool videoFolder = false;     // the folder's path names videos: overview sheets are offered
    bool fullScreen = false;      // the full-screen window exists
    bool redating = false;        // a re-dating run is under way
    bool scanning = false;        // a scan is under way (the scanner is open)
};

struct TCommandState {
    bool enabled = false;
    bool visible = true;
    bool operator==(const TCommandState&) const = default;
};

// The one rule for every command: a command without a handler is unavailable everywhere;
// otherwise it is available when the window's state gives it something to work on.
TCommandState CommandState(TCommand command, const TCommandContext& context);

} // namespace lumo
