#pragma once

#include <QObject>

class QAction;
class QActionGroup;
class QMainWindow;
class QMenu;

namespace lumo {

// The main window's commands with their German captions, and its menus. Form1 connects
// them to the controllers; the pop-up menus of the grid are built from the same commands.
class TMainActions : public QObject {
    Q_OBJECT
public:
    explicit TMainActions(QMainWindow& window);

    // -- folders and lists
    QAction* PrevFolder;
    QAction* FolderHistory;
    QAction* ClassASel;
    QAction* ClassANew;
    QAction* AlbumDir;
    QAction* Quit;
    // -- view
    QAction* FitView;
    QAction* OneToOne;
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
    QAction* Rename;
    QAction* DateTools;
    QAction* Delete;
    QAction* CopyPicture;
    QAction* CopyFileName;
    QAction* RotateLeft;
    QAction* RotateRight;
    QAction* Rotate180;
    QAction* RotateAllLikeCamera;
    QAction* MirrorHorizontal;
    QAction* MirrorVertical;
    QAction* ExternalEdit;
    QAction* ThumbsSelected;
    QAction* ThumbsAll;
    QAction* ThumbsOutdated;
    QAction* NewFolder;
    // -- the metadata hint's detail level
    QAction* ExifLevel[3];
    QAction* About;

    QActionGroup* ViewGroup;
    QActionGroup* SortGroup;

    // The grid's picture menu, in its fixed order.
    void FillPictureMenu(QMenu& menu) const;
    // The 1A zone's menu.
    void FillClassAMenu(QMenu& menu) const;
    void FillExifMenu(QMenu& menu, int level) const;
    // Commands whose features come later stay visible but unavailable.
    void DisableLaterCommands();
};

} // namespace lumo
