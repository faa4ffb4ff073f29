#pragma once

#include "app/CommandStates.h"

#include <QObject>
#include <functional>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

namespace lumo {

// The main window's commands with their German captions, and its menus. Form1 gives each
// command its handler; the pop-up menus of the grid are built from the same commands, so
// one state per command holds for the menu bar, the pop-up menus and the shortcuts.
class TMainActions : public QObject {
    Q_OBJECT
public:
    explicit TMainActions(QMainWindow& window);

    // -- folders and lists
    QAction* PrevFolder;
    QAction* FolderHistory;
    QAction* ClassASel;
    QAction* ClassANew;
    QAction* Export1A;
    QAction* ExportAll;
    QAction* ImportPhotos;
    QAction* AlbumDir;
    QAction* SaveIt;
    QAction* Print;
    QAction* PrintSetup;
    QAction* PrintPreview;
    QAction* Quit;
    // -- view
    QAction* FitView;
    QAction* OneToOne;
    QAction* FullScreen;
    QAction* FullScreenHere;
    QAction* Diashow;
    QAction* Diashow1A;
    QAction* BigThumbs;
    QAction* OverviewLayout;
    QAction* ShowNavi;
    QAction* RefreshTree;
    QAction* UpdateView;
    QAction* SortDate;
    QAction* SortName;
    QAction* SortFolder;
    QAction* SortSize;
    // -- pictures
    QAction* ToPictFolder;
    QAction* SavePicture;
    QAction* SaveCropped; // the button "&Ausschnitt speichern" of the page "Formatieren, Scannen"
    QAction* Rename;
    QAction* DateTools;
    QAction* Delete;
    QAction* CopyPicture;
    QAction* CopyFileName;
    QAction* RotateLeft;
    QAction* RotateRight;
    QAction* Rotate180;
    QAction* RotateAllLikeCamera;
    QAction* RotateFree;
    QAction* MirrorHorizontal;
    QAction* MirrorVertical;
    QAction* ExternalEdit;
    QAction* ThumbsSelected;
    QAction* ThumbsAll;
    QAction* ThumbsOutdated;
    QAction* NewFolder;
    // -- the metadata hint's detail level
    QAction* ExifLevel[3];
    // -- extras
    QAction* ExtrasOptions;
    // -- metadata
    QAction* CollectKeywords;
    // -- scanning
    QAction* ScannerSelect;
    QAction* TwainAquire;
    QAction* About;

    QActionGroup* ViewGroup;
    QActionGroup* SortGroup;

    // The grid's picture menu, in its fixed order.
    void FillPictureMenu(QMenu& menu) const;
    // The 1A zone's menu.
    void FillClassAMenu(QMenu& menu) const;
    void FillExifMenu(QMenu& menu, int level) const;
    QAction* Action(TCommand command) const { return FActions[int(command)]; }
    // The command's handler; a command without one stays unavailable everywhere. Checkable
    // commands receive their new check state.
    void SetHandler(TCommand command, std::function<void(bool)> handler);
    // For checkable commands whose check state is also set by the program.
    void SetToggleHandler(TCommand command, std::function<void(bool)> handler);
    bool HasHandler(TCommand command) const { return FHandled.test(std::size_t(command)); }
    const std::bitset<kCommandCount>& Handled() const { return FHandled; }
    // Enables and shows every command as the window's state says.
    void ApplyStates(TCommandContext context);

private:
    QAction* FActions[kCommandCount] = {};
    std::bitset<kCommandCount> FHandled;
};

} // namespace lumo
