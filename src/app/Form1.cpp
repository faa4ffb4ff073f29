/*
 * The program's main window: the constructor builds the picture display, the browse controller,
 * the album session, the pages and the command objects in dependency order, then ConnectViews
 * wires their signals and ConnectCommands gives every menu command its handler. Loading the folder
 * waits for the first activation, which showEvent queues; FFirstActivation, until then, makes
 * folder and album selections and page changes do nothing. Command enable states are rebuilt from
 * a CommandContext snapshot: coalesced by ScheduleCommandStates, refreshed by a 500 ms idle timer,
 * before menus open and before shortcuts. Closing stops the running work, saves the working state
 * and the placement, and can be refused.
 */
#include "app/Form1.h"

#include "albums/AlbumColumn.h"
#include "albums/AlbumNode.h"
#include "albums/AlbumSession.h"
#include "albums/AlbumTreeModel.h"
#include "albums/AlbumTreeView.h"
#include "albums/ClassAList.h"
#include "albums/ExportFormats.h"
#include "albums/FormExp1A.h"
#include "app/AdjustToolbar.h"
#include "app/CommandStates.h"
#include "app/CropCommands.h"
#include "app/CropPage.h"
#include "app/ExifEditing.h"
#include "app/ExifPage.h"
#include "app/FormCopyPhotos.h"
#include "app/InstanceProtocol.h"
#include "app/JpgQualityBox.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "app/MainOptions.h"
#include "app/MainSlideShow.h"
#include "app/PictureAdjusting.h"
#include "app/PictureEditing.h"
#include "app/PrintingPages.h"
#include "app/ScanCommands.h"
#include "browse/AlbumOperations.h"
#include "browse/BrowseController.h"
#include "browse/ClipboardCopy.h"
#include "browse/DateToolsCommand.h"
#include "browse/DisplayView.h"
#include "browse/ExifStoreWorkflow.h"
#include "browse/FileCommands.h"
#include "browse/FileDrop.h"
#include "browse/FolderHistory.h"
#include "browse/FolderTreeView.h"
#include "browse/FormExp.h"
#include "browse/JpgQuality.h"
#include "browse/NavigationPanel.h"
#include "browse/PictureDisplay.h"
#include "browse/SearchController.h"
#include "browse/SearchPanel.h"
#include "browse/ShownFileWatch.h"
#include "browse/ThumbGrid.h"
#include "catalogue/Thumbnails.h"
#include "common/DialogService.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/ProgramInfo.h"
#include "common/QtMessages.h"
#include "metadata/BackgroundCheck.h"
#include "platform/AppFolders.h"
#include "settings/FolderSettings.h"
#include "settings/FormPlacement.h"
#include "settings/Setting.h"
#include "view/BackgroundSound.h"
#include "view/FullScreenLink.h"
#include "view/SlideShow.h"

#include <QActionGroup>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QCloseEvent>
#include <QDebug>
#include <QDir>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QStyle>
#include <QTabWidget>
#include <QTimer>
#include <QUrl>

namespace lumo {

namespace {

// Even sort orders count as ascending and odd ones as descending, so 0 gives "view-sort-ascending"
// and 1 gives "view-sort-descending"; SortChanged uses the same parity to pick its fallback arrow.
QString SortedIconName(TSortedBy order) {
    return order % 2 == 0 ? QStringLiteral("view-sort-ascending") : QStringLiteral("view-sort-descending");
}

// The grid's place text for an album: a node whose text is Holiday gives Album "Holiday".
QString AlbumPlaceText(const TAlbumNode& node) {
    return QStringLiteral("Album \"") + node.Text() + u'"';
}

} // namespace

// The order of construction follows the references: the display before the browse controller, the
// album session before the album view and the command objects, the layout before anything that
// takes its tree, grid or pages.
TForm1::TForm1(QWidget* parent) : QMainWindow(parent) {
    setObjectName(QStringLiteral("Form1"));
    // The history is loaded before the browse controller, which takes it by reference.
    FFolderHistory =
        std::make_unique<TFolderHistory>(Settings(), QString::fromLatin1(keys::FolderHist.section));
    FFolderHistory->Load();
    setWindowTitle(ProgramInfo().caption());
    FDisplay = new TPictureDisplay(this);
    FDisplay->SetOptions(TDisplayOptions::FromSettings());
    FDisplay->SetBackgroundDecoding(true);
    // The stored thumbnail size is snapped to one of two values: 120 or 160 gives 160, while 100
    // or any smaller value gives 100. The BigThumbs handler writes back only these two values.
    const int thumbSize = ReadSetting(keys::ThumbSize) > 100 ? 160 : 100;
    FBrowse = new TBrowseController(*FDisplay, *FFolderHistory, thumbSize, this);
    FAlbums = std::make_unique<TAlbumSession>();
    FAlbumView = new TAlbumTreeView(FAlbums->Controller());
    FBrowse->SetAlbumTree(&FAlbums->Tree());
    FFileCommands = new TFileCommands(*FBrowse, *FDisplay, &FAlbums->Tree(), this);
    FAlbumOps = new TAlbumOperations(*FBrowse, *FDisplay, *FAlbums, this);
    FAlbumView->SetDropTarget(FAlbumOps);
    FSearch = new TSearchController(*FBrowse, this);
    FDateTools = new TDateTools(*FBrowse, *FFileCommands, *FDisplay, this, this);
    FActions = new TMainActions(*this);
    // The toggle handlers are attached only in ConnectCommands, so this check mark just mirrors
    // the snapped size.
    FActions->BigThumbs->setChecked(thumbSize > 100);
    FAlbumColumn = new TAlbumColumn(FAlbumView);
    FLayout = new TMainLayout(*this, *FBrowse, *FDisplay, FAlbumColumn);
    // The folder tree exists only once the layout has built it, so it is linked here and not with
    // the other browse parts.
    FBrowse->SetFolderTree(FLayout->FolderTree());
    FLayout->FolderTree()->SetPictureDropTarget(FFileCommands);
    FPrinting = new TPrintingPages(*FLayout, *FActions, *FBrowse, *FDisplay, this);
    FFullScreen = new TFullScreenLink(*this, *FDisplay, *FBrowse, FFileCommands, this);
    FFullScreen->SetCommand(FActions->FullScreen);
    // Opening or closing the full screen changes what several commands allow.
    connect(FFullScreen, &TFullScreenLink::ExistsChanged, this, &TForm1::ScheduleCommandStates);
    connect(FFullScreen, &TFullScreenLink::ExistsChanged, this, [this] {
        if (FLayout->Pages()->currentIndex() == TMainLayout::pgFormat)
            FCropPage->PictureEdited(); // the result moves between the page and the full screen
    });
    // One quality object is shared by the Exif editing, the crop commands, the picture editing and
    // the scan commands, so a quality chosen in one place holds in all of them.
    FJpgQuality = std::make_unique<TJpgQuality>();
    auto* exifPage = new TExifPage;
    FLayout->AddPage(TMainLayout::pgExif, exifPage);
    // The album folder is asked for on each call, so a later change of the album folder reaches
    // the Exif editing.
    FExifEditing = new TExifEditing(
        *exifPage, *FBrowse, *FDisplay, *FFileCommands, *FJpgQuality,
        [this] { return FAlbums->AlbumFolder(); }, this);
    FCropPage = new TCropPage(*FDisplay);
    FLayout->AddPage(TMainLayout::pgFormat, FCropPage);
    FLayout->AddPage(TMainLayout::pgFormat, FExifEditing->MakeScanTextsBox(nullptr), 0);
    FQualityBox = new TJpgQualityBox;
    FLayout->AddPage(TMainLayout::pgFormat, FQualityBox, 0);
    // Quality changes made elsewhere show up in the box on the format page.
    FJpgQuality->SetOnQualityChanged([this](int quality) { FQualityBox->SetQuality(quality); });
    FCropCommands = new TCropCommands(*FBrowse, *FDisplay, *FCropPage, *FJpgQuality, this);
    // The first callback gives the current album's path, or an empty string when no album is
    // current. The second adds a saved file to that album and reselects the node so the grid lists
    // it. It returns false when no album is current or when Add refuses the file.
    FCropCommands->SetAlbum(
        [this] { return FAlbumOps->CurAlbumNode() ? FAlbumOps->CurAlbumNode()->Path() : QString(); },
        [this](const QString& file) {
            TAlbumNode* node = FAlbumOps->CurAlbumNode();
            if (!node || !node->Add(file, true))
                return false;
            SelectAlbumNode(node);
            return true;
        });
    FLayout->AddPage(TMainLayout::pgExtras, FCropCommands->MakeReduceBox(nullptr));
    // The crop page asks whether a full screen exists and hands its result to it, without holding
    // the full-screen link itself.
    FCropPage->SetFullScreen([this] { return FFullScreen->Exists(); },
                             [this](const QImage& result) { FFullScreen->ShowForeignPicture(result); });
    // FUnedited is passed both to the picture editing and, further down, to the adjusting, so the
    // two work from the same unedited state.
    FEditing = new TPictureEditing(*FBrowse, *FDisplay, *FLayout->Display(), *FFullScreen, *FFileCommands,
                                   *FJpgQuality, FUnedited, this);
    connect(FEditing, &TPictureEditing::PictureEdited, this, [this] { FCropPage->PictureEdited(); });
    // Another program changing the shown file: the display and the file's cell follow it.
    FShownFileWatch = new TShownFileWatch(*FDisplay, this);
    // The cached thumbnail of the file is dropped before the browse controller follows the change,
    // so the cell is drawn again from the file's new contents.
    connect(FShownFileWatch, &TShownFileWatch::ShownFileChanged, this, [this](const QString& path) {
        FBrowse->Thumbnails().InvalidateThumb(path);
        FBrowse->FollowPictureChange(path);
    });
    FAdjusting = new TPictureAdjusting(*FDisplay, FUnedited, this);
    // The adjusting gets the full screen only as two callbacks: one redraws the full-screen form,
    // the other tells whether a slide show is playing.
    FAdjusting->SetFullScreenHooks([this] { FFullScreen->updateFullForm(true); },
                                   [this] { return FFullScreen->SlideShowPlaying(); });
    FLayout->AddToolbar(TMainLayout::pgDisplay,
                        new TAdjustToolbar(*FAdjusting, FActions->SavePicture, FActions->RotateFree));
    // The scan commands get the tab widget and the format page's index, so they can switch to that
    // page for a scan.
    FScan = new TScanCommands(*this, *FBrowse, *FDisplay, *FFullScreen, *FLayout->Pages(),
                              TMainLayout::pgFormat, *FJpgQuality, this);
    FLayout->AddPage(TMainLayout::pgFormat,
                     FScan->MakePageBox(FActions->ScannerSelect, FActions->TwainAquire), 0);
    // While a scan is under way the page shows neither the crop frame nor the old picture.
    FScan->SetCropFrameHook([this](bool shown) { FCropPage->SetFrameVisible(shown); });
    // A default size, which the restored placement below may replace.
    resize(1200, 800);
    // A restored maximized state is held back here, and FirstActivation maximizes the window once
    // it is shown.
    FRestoredState = RestoreFormPlacement(*this);
    if (FRestoredState == ws_Maximized)
        setWindowState(Qt::WindowNoState); // the remembered state comes with the first activation

    // The start folder: the remembered one inside the base folder.
    FAlbums->Start();
    // StartFolder weighs the remembered folder against the album base folder; the loop after it
    // climbs until the tree accepts a folder.
    const QString start =
        StartFolder(FAlbums->AlbumFolder(), QDir::fromNativeSeparators(ReadSetting(keys::CurFolder)));
    // A folder the tree cannot show gives way to its nearest parent the tree can show.
    for (QString f = start; !f.isEmpty() && !FLayout->FolderTree()->SelectPath(f); f = ParentFolder(f)) {
    }
    // The album controller reads the tree's selected folder only when it needs it, so it always
    // sees the selection of that moment.
    FAlbums->Controller().SetSelectedFolderSource([this] { return FLayout->FolderTree()->SelectedPath(); });

    // The display page is the start page; PageChanged does nothing yet because the first
    // activation is still ahead.
    FLayout->Pages()->setCurrentIndex(TMainLayout::pgDisplay);
    FLayout->ApplyLayout();
    // Handlers are wired after every part exists. ConnectCommands also creates the options and the
    // slide show that IdleWork and the event filter use.
    ConnectViews();
    ConnectCommands();
    setAcceptDrops(true);
    // The filter is installed on the application, so Escape, Space and Shift act in every window
    // of the program, not just this one.
    qApp->installEventFilter(this);
    // Every 500 ms IdleWork refreshes the command states and the labels that no signal reports.
    auto* idle = new QTimer(this);
    connect(idle, &QTimer::timeout, this, &TForm1::IdleWork);
    idle->start(500);
}

// The application-wide filter is removed first, so no key events reach a window being torn down.
// The background check is stopped and waited for, if it was started.
TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    if (FBackgroundCheck)
        FBackgroundCheck->StopAndWait();
}

// The base folder wins when it exists and the remembered folder lies outside it. With base
// /photos/ and last folder /other/x the start is /photos/. With last folder /photos/2020/trip,
// that folder stays, and if trip no longer exists the loop climbs to /photos/2020/. The result is
// empty when both inputs are empty, or when no ancestor exists.
QString TForm1::StartFolder(const QString& baseFolder, const QString& lastFolder) {
    QString start = lastFolder;
    const QString base = IncludeTrailingSeparator(baseFolder);
    if (!base.isEmpty() && QDir(base).exists() && !PathStartsWith(IncludeTrailingSeparator(lastFolder), base))
        start = base;
    if (start.isEmpty())
        return {};
    // A folder that is gone gives way to its nearest existing parent.
    QString f = IncludeTrailingSeparator(start);
    while (!f.isEmpty() && !QDir(f).exists())
        f = ParentFolder(f);
    return f;
}

// Connects the views and the controllers to one another and to this window; none of these
// connections runs a command by itself.
void TForm1::ConnectViews() {
    TFolderTreeView* tree = FLayout->FolderTree();
    // During the first activation FirstActivation loads the folder itself, and while the tree is
    // hidden a selection in it does not change the grid.
    connect(tree, &TFolderTreeView::FolderSelected, this, [this] {
        if (!FFirstActivation && FLayout->FolderTree()->isVisible())
            FBrowse->LoadFolder();
    });
    // A click on the tree brings any other show mode, such as an album, back to the selected
    // folder; in folder mode the selection signal does the loading.
    connect(tree, &TFolderTreeView::Clicked, this, [this] {
        if (FBrowse->ShowMode() != sm_Folder)
            FBrowse->LoadFolder();
    });
    // Renaming in the tree is finished first; the albums follow afterwards.
    connect(tree, &TFolderTreeView::FolderRenamed, this, &TForm1::FolderRenamed, Qt::QueuedConnection);
    connect(FBrowse, &TBrowseController::MenuRequested, this, &TForm1::ShowGridMenu);
    // A click into a cell's name strip and the Delete key run their commands, if available.
    connect(FBrowse, &TBrowseController::RenameRequested, this, [this] {
        UpdateCommandStates();
        FActions->Rename->trigger();
    });
    connect(FBrowse, &TBrowseController::DeleteRequested, this, [this] {
        UpdateCommandStates();
        FActions->Delete->trigger();
    });
    connect(FLayout->Grid(), &TThumbGrid::RenameAccepted, FFileCommands, &TFileCommands::RenameShownPicture);
    // In album mode the album is selected again, so the grid lists the renamed file under its new
    // name.
    connect(FFileCommands, &TFileCommands::PictureRenamed, this, [this] {
        if (FBrowse->ShowMode() == sm_Album && FAlbumOps->CurAlbumNode())
            SelectAlbumNode(FAlbumOps->CurAlbumNode());
    });
    // The sort orders form ranges in enum order: up to sb_FileNameB means name, up to sb_DateB
    // date, up to sb_FileSizeB size, and anything later folder. Only the checked action carries an
    // arrow icon: the theme icon, or the style's arrow when the theme has none. The icons of the
    // others are cleared.
    connect(FBrowse, &TBrowseController::SortChanged, this, [this](TSortedBy order) {
        QAction* checked = order <= sb_FileNameB   ? FActions->SortName
                           : order <= sb_DateB     ? FActions->SortDate
                           : order <= sb_FileSizeB ? FActions->SortSize
                                                   : FActions->SortFolder;
        checked->setChecked(true);
        for (QAction* a : FActions->SortGroup->actions())
            a->setIcon(a == checked
                           ? QIcon::fromTheme(SortedIconName(order),
                                              style()->standardIcon(order % 2 == 0 ? QStyle::SP_ArrowUp
                                                                                   : QStyle::SP_ArrowDown))
                           : QIcon());
    });
    // The grid's height is fitted again whenever its contents or its top row change.
    connect(FBrowse, &TBrowseController::GridChanged, FLayout, &TMainLayout::FitGridHeight);
    connect(FBrowse, &TBrowseController::TopRowChanged, FLayout, &TMainLayout::FitGridHeight);
    // A new picture is marked in the album model and the album controller. The format page is
    // offered only for pictures that are not metafiles, and the crop page starts again from the
    // new picture.
    connect(FDisplay, &TPictureDisplay::PictureChanged, this, [this](const QString& path) {
        FAlbumView->Model().SetShownPicture(path);
        FAlbums->Controller().SetShownPicture(path);
        FLayout->SetFormatPageAvailable(!FDisplay->IsMetaFile());
        FCropPage->PictureChanged();
        ScheduleCommandStates();
    });
    // Restored metadata can change the thumbnail, so its cached copy is dropped and the grid is
    // repainted.
    connect(FDisplay, &TPictureDisplay::MetadataRestored, this, [this](const QString& path) {
        FBrowse->Thumbnails().InvalidateThumb(path);
        FLayout->Grid()->viewport()->update();
    });
    connect(FDisplay, &TPictureDisplay::PictureModifiedChanged, this, &TForm1::ScheduleCommandStates);
    // The check marks show the view command in force, also after a Ctrl- or Shift-click.
    connect(FDisplay, &TPictureDisplay::ViewChanged, this, [this] {
        // The two check marks are set apart because a view command may be neither Fit nor
        // OneToOne, and then neither is checked.
        FActions->FitView->setChecked(FDisplay->ViewCommand() == TViewCommand::Fit);
        FActions->OneToOne->setChecked(FDisplay->ViewCommand() == TViewCommand::OneToOne);
    });
    // The commands follow every change of what is shown, selected and laid out.
    connect(FBrowse, &TBrowseController::GridChanged, this, &TForm1::ScheduleCommandStates);
    // Each of these signals only schedules an update, so a burst of them leads to one ApplyStates
    // pass.
    connect(FBrowse, &TBrowseController::CellChanged, this, &TForm1::ScheduleCommandStates);
    connect(FDateTools, &TDateTools::RunningChanged, this, &TForm1::ScheduleCommandStates);
    connect(FLayout, &TMainLayout::OverviewChanged, this, &TForm1::ScheduleCommandStates);
    connect(FLayout, &TMainLayout::NaviShownChanged, this, &TForm1::ScheduleCommandStates);
    // A double click in the overview clears the action's check mark, and the action's toggle
    // handler then leaves the overview.
    connect(FLayout->Grid(), &TThumbGrid::DoubleClicked, this, [this] {
        if (FLayout->Overview())
            FActions->OverviewLayout->setChecked(false);
    });
    connect(FLayout->Pages(), &QTabWidget::currentChanged, this, &TForm1::PageChanged);
    // After a free rotation the black corners are cropped away on the format page.
    connect(FEditing, &TPictureEditing::FormatPageWanted, this, [this] {
        // The page is switched to only while its tab is visible, so a picture without a format
        // page stays where it is.
        if (FLayout->Pages()->isTabVisible(TMainLayout::pgFormat))
            FLayout->Pages()->setCurrentIndex(TMainLayout::pgFormat);
    });
    connect(FEditing, &TPictureEditing::GridRepaintNeeded, FLayout->Grid()->viewport(),
            qOverload<>(&QWidget::update));
    connect(FLayout->Navigation(), &TNavigationPanel::FolderHeaderClicked, FBrowse,
            &TBrowseController::LoadFolder);
    // A click on the album header shows the album selected in the tree.
    connect(FLayout->Navigation(), &TNavigationPanel::AlbumHeaderClicked, this,
            [this] { SelectAlbumNode(FAlbums->Tree().Selected()); });
    connect(FAlbumView, &TAlbumTreeView::ShowAlbumRequested, this, &TForm1::SelectAlbumNode);
    // Like a folder selection, an album selection waits for the first activation.
    connect(&FAlbums->Tree(), &TAlbumTree::SelectionChanged, this, [this](TAlbumNode* node) {
        if (!FFirstActivation)
            SelectAlbumNode(node);
    });
    connect(&FAlbums->Tree(), &TAlbumTree::NotifyChangeNodeContents, FAlbumOps,
            &TAlbumOperations::AlbumContentsChanged);
    connect(FAlbumOps, &TAlbumOperations::GridRepaintNeeded, FLayout->Grid()->viewport(),
            qOverload<>(&QWidget::update));
    connect(FLayout, &TMainLayout::NaviShownChanged, FActions->ShowNavi, &QAction::setChecked);
    // An album renamed in place while it is shown gives the grid its new name.
    connect(&FAlbums->Tree(), &TAlbumTree::NodeChanged, this, [this](TAlbumNode* node) {
        // Only the album being shown in album mode gets the new name. Its quoted text is passed as
        // both arguments of SetPlace.
        if (node && node == FAlbumOps->CurAlbumNode() && FBrowse->ShowMode() == sm_Album) {
            const QString quoted = AlbumPlaceText(*node);
            FBrowse->SetPlace(quoted, quoted);
        }
    });
    connect(&FAlbums->Tree(), &TAlbumTree::StructureChanged, FAlbumOps,
            &TAlbumOperations::AlbumStructureChanged);
    connect(FAlbumColumn, &TAlbumColumn::AlbumToKeywordsClicked, FAlbumOps,
            &TAlbumOperations::AlbumNamesToKeywords);
    FAlbums->Controller().SetExportHandler([this](TAlbumNode* album) { FAlbumOps->ExportAlbum(album); });
    // The export dialog is built on first use and kept for later exports.
    FAlbumOps->SetExportDialog([this](TAlbumNode& album) {
        if (!FFormExp)
            FFormExp = new TFormExp(this);
        return FFormExp->Ask(album);
    });

    // The search: the panel asks, the controller runs it; Escape stops it, and a folder or
    // album the user opens meanwhile makes its result pointless.
    connect(FLayout->SearchPanel(), &TSearchPanel::SearchRequested, FSearch, &TSearchController::RunSearch);
    // Loading any folder abandons a search still under way, so its results no longer replace the
    // grid.
    connect(FBrowse, &TBrowseController::FolderLoaded, FSearch, &TSearchController::Abandon);
}

// Gives each command its handler. Most handlers ignore the bool, which is the action's checked
// state. The options and the slide show are built here because their handlers need them.
void TForm1::ConnectCommands() {
    TMainActions& a = *FActions;
    using C = TCommand;
    a.SetHandler(C::PrevFolder, [this](bool) { FBrowse->PrevFolder(); });
    a.SetHandler(C::FolderHistory, [this](bool) { ShowFolderHistory(); });
    // Switching the list changes the marks drawn in the cells, so the grid is repainted.
    a.SetHandler(C::ClassASel, [this](bool) {
        FBrowse->ClassA().SelectOtherList(FBrowse->Directory(), FBrowse->FolderSettings());
        FLayout->Grid()->viewport()->update();
    });
    a.SetHandler(C::ClassANew, [](bool) { TClassAList::StartNewList(); });
    a.SetHandler(C::AlbumDir, [this](bool) { FAlbumOps->ChooseAlbumFolder(); });
    a.SetHandler(C::Export1A, [this](bool) { ExportPictures(false); });
    a.SetHandler(C::ExportAll, [this](bool) { ExportPictures(true); });
    a.SetHandler(C::ImportPhotos, [this](bool) { ImportPhotos(); });
    a.SetHandler(C::Quit, [this](bool) { close(); });
    a.SetHandler(C::FitView, [this](bool) { FDisplay->SetFitView(); });
    a.SetHandler(C::OneToOne, [this](bool) { FDisplay->SetOneToOne(); });
    a.SetHandler(C::FullScreen, [this](bool) { FFullScreen->ActionViewFullScreenExecute(); });
    a.SetHandler(C::FullScreenHere, [this](bool) { FFullScreen->VollbildaufanderemMonitorzeigen1Click(); });
    // The setting is written with the same two sizes the constructor reads back, and the layout is
    // applied again for the new cell size.
    a.SetToggleHandler(C::BigThumbs, [this](bool big) {
        WriteSetting(keys::ThumbSize, big ? 160 : 100);
        FBrowse->SetThumbSize(big ? 160 : 100);
        FLayout->ApplyLayout();
    });
    // Entering the overview with a folder open refreshes the tree down to that folder. Going to
    // the current picture keeps it in view under the new layout.
    a.SetToggleHandler(C::OverviewLayout, [this](bool on) {
        FLayout->SetOverview(on);
        if (on && !FBrowse->Directory().isEmpty())
            FLayout->FolderTree()->RefreshFromRoot(FBrowse->Directory());
        FBrowse->GoToPicture(FBrowse->CurrentPictNr());
    });
    a.SetHandler(C::ShowNavi, [this](bool shown) { FLayout->SetNaviShown(shown); });
    a.SetHandler(C::RefreshTree, [this](bool) { FBrowse->RefreshTree(); });
    a.SetHandler(C::UpdateView, [this](bool) { FBrowse->UpdateView(); });
    a.SetHandler(C::SortName, [this](bool) { FBrowse->Sort(TSortCommand::Name); });
    a.SetHandler(C::SortDate, [this](bool) { FBrowse->Sort(TSortCommand::Date); });
    a.SetHandler(C::SortSize, [this](bool) { FBrowse->Sort(TSortCommand::Size); });
    a.SetHandler(C::SortFolder, [this](bool) { FBrowse->Sort(TSortCommand::FolderAndName); });
    a.SetHandler(C::ToPictFolder, [this](bool) { FBrowse->GoToPictureFolder(); });
    // The display decodes in the background, so the copy waits until the bitmap is complete. The
    // focused widget is passed along, so that CopyPictureOrFocusedText can choose between the
    // picture and the focused text.
    a.SetHandler(C::CopyPicture, [this](bool) {
        FDisplay->WaitForPicture();
        CopyPictureOrFocusedText(QApplication::focusWidget(), FDisplay->Bitmap());
    });
    a.SetHandler(C::CopyFileName, [this](bool) {
        if (!FDisplay->FileName().isEmpty())
            QApplication::clipboard()->setText(TFileCommands::FileNameForClipboard(FDisplay->FileName()));
    });
    a.SetHandler(C::Rename, [this](bool) {
        // A picture only pending in the grid is shown first, so renaming, deleting and external
        // editing act on the picture the user selected.
        FBrowse->ShowPendingPicture();
        FLayout->Grid()->StartRename(FFileCommands->RenameStartText());
    });
    a.SetHandler(C::DateTools, [this](bool) {
        FLayout->Grid()->CancelRename();
        FDateTools->Execute();
    });
    a.SetHandler(C::Delete, [this](bool) {
        FBrowse->ShowPendingPicture();
        FFileCommands->DeleteSelectedPictures();
    });
    a.SetHandler(C::ExternalEdit, [this](bool) {
        FBrowse->ShowPendingPicture();
        FBrowse->ExecuteAction4Selected([this] { FFileCommands->EditExternally(FDisplay->FileName()); });
    });
    a.SetHandler(C::NewFolder, [this](bool) { FFileCommands->CreateNewFolder(); });
    a.SetHandler(C::RotateLeft, [this](bool) { FEditing->ExecuteTurn(TOrientationOp::RotateLeft90); });
    a.SetHandler(C::RotateRight, [this](bool) { FEditing->ExecuteTurn(TOrientationOp::RotateRight90); });
    a.SetHandler(C::Rotate180, [this](bool) { FEditing->ExecuteTurn(TOrientationOp::Rotate180); });
    a.SetHandler(C::MirrorHorizontal, [this](bool) { FEditing->ExecuteTurn(TOrientationOp::FlipHorz); });
    a.SetHandler(C::MirrorVertical, [this](bool) { FEditing->ExecuteTurn(TOrientationOp::FlipVert); });
    a.SetHandler(C::RotateAllLikeCamera, [this](bool) { FEditing->RotateAllLikeCamera(); });
    a.SetHandler(C::RotateFree, [this](bool) { FEditing->StartFreeRotation(); });
    a.SetHandler(C::SavePicture, [this](bool) { FEditing->SavePicture(); });
    a.SetHandler(C::SaveCropped, [this](bool) { FCropCommands->SaveCropped(); });
    // The crop page's save button triggers the action, and its enabled state follows the action's
    // on every change.
    connect(FCropPage->SaveButton(), &QPushButton::clicked, FActions->SaveCropped, &QAction::trigger);
    connect(FActions->SaveCropped, &QAction::changed, this,
            [this] { FCropPage->SaveButton()->setEnabled(FActions->SaveCropped->isEnabled()); });
    // The companion backup is started first, and the working state is saved through the callback
    // it is handed.
    a.SetHandler(C::SaveIt, [this](bool) {
        TFileCommands::StartCompanionBackup(ProgramInfo().programFolder, FAlbums->AlbumFolder(),
                                            [this] { SaveWorkingState(); });
    });
    a.SetHandler(C::ThumbsSelected, [this](bool) { FBrowse->RebuildThumbnails(true); });
    a.SetHandler(C::ThumbsAll, [this](bool) { FBrowse->RebuildThumbnails(false); });
    a.SetHandler(C::ThumbsOutdated, [this](bool) { FBrowse->RebuildOutdatedThumbnails(); });
    // The three Exif levels are consecutive command values: ExifLevel0 + 2 writes 2 to ShowExif,
    // which FillExifMenu reads back later.
    for (int level = 0; level < 3; ++level)
        a.SetHandler(TCommand(int(C::ExifLevel0) + level),
                     [level](bool) { WriteSetting(keys::ShowExif, level); });
    // After changed options in album mode the album is selected again, so the grid shows it under
    // the new options.
    FOptions = new TMainOptions(*this, *FDisplay, [this] {
        if (FBrowse->ShowMode() == sm_Album && FAlbumOps->CurAlbumNode())
            SelectAlbumNode(FAlbumOps->CurAlbumNode());
    });
    a.SetHandler(C::ExtrasOptions, [this](bool) { FOptions->Execute(); });
    a.SetHandler(C::CollectKeywords, [this](bool) { FExifEditing->CollectKeywords(); });
    a.SetHandler(C::ScannerSelect, [this](bool) { FScan->ActionFileScannerSelectExecute(); });
    a.SetHandler(C::TwainAquire, [this](bool) { FScan->ActionFileTwainAquireExecute(); });
    connect(FScan, &TScanCommands::ScanningChanged, this, &TForm1::ScheduleCommandStates);
    // The slide show needs the options' slide timer, so it is built after the options.
    FSlideShow =
        new TMainSlideShow(*FBrowse, *FDisplay, *FFullScreen, *FLayout, FOptions->SlideTimer(), this);
    FSlideShow->SetAlbumFolder(FAlbums->AlbumFolder());
    // The histogram rests while a show plays and catches up when it stops or pauses.
    connect(&FSlideShow->Show(), &TSlideShow::StateChanged, FAdjusting, [this](TSlideShowState state) {
        if (state != sl_playing)
            FAdjusting->ComputeHistogram();
    });
    connect(FAlbumOps, &TAlbumOperations::AlbumFolderChanged, FSlideShow, &TMainSlideShow::SetAlbumFolder);
    // The album operations and the sound options regard a show as running unless it is stopped,
    // paused shows included.
    FAlbumOps->SetSlideShowRunning([this] { return FSlideShow->Show().State() != sl_stopped; });
    FOptions->SetSound(
        &FSlideShow->Sound(), [this] { return FAlbums->AlbumFolder(); },
        [this] { return FSlideShow->Show().State() != sl_stopped; });
    a.SetHandler(C::Diashow, [this](bool) { FSlideShow->Show().ActionViewDiashowExecute(false); });
    a.SetHandler(C::Diashow1A, [this](bool) { FSlideShow->Show().ActionViewDiashowExecute(true); });
    a.SetHandler(C::About, [](bool) { MsgBox().Info(ProgramInfo().caption()); });
    // The date tools get their handler with their dialog.

    // Every menu of the menu bar shows the states of the moment it opens.
    for (QAction* menu : menuBar()->actions())
        if (menu->menu())
            connect(menu->menu(), &QMenu::aboutToShow, this, &TForm1::UpdateCommandStates);
    // The first states before the window shows; the menus refresh theirs whenever they open.
    UpdateCommandStates();
}

// The first activation is queued, so it runs after the window has appeared. The flag inside
// FirstActivation keeps a second show before it runs from doing the work twice.
void TForm1::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (FFirstActivation)
        QTimer::singleShot(0, this, &TForm1::FirstActivation);
}

// The window is maximized, the full screen prepared and the histories loaded before the folder.
// The flag is cleared only after the folder has loaded.
void TForm1::FirstActivation() {
    if (!FFirstActivation)
        return;
    if (FRestoredState == ws_Maximized)
        setWindowState(windowState() | Qt::WindowMaximized);
    FFullScreen->FirstActivation();
    // Before the folder: the current picture's texts then replace the lists' last entries.
    FExifEditing->LoadHistories();
    // While the flag is still set, FolderSelected and album selections do nothing, so loading
    // happens only once, here.
    FBrowse->LoadFolder();
    FFirstActivation = false;
    // PageChanged did nothing while the flag was set, so it is run once for the page that is
    // current now.
    PageChanged(FLayout->Pages()->currentIndex());
    FLayout->EndStartup();
    // A picture requested during start-up is opened only after the remembered folder has loaded,
    // so that folder does not replace it. Only the last request is kept.
    if (!FPendingOpen.isEmpty())
        OpenRequestedPicture(std::exchange(FPendingOpen, QString()));
    // The check of caches and albums starts at the first idle moment.
    QTimer::singleShot(0, this, &TForm1::StartBackgroundCheck);
}

// Starts once at most, and not once closing has begun. The album check gets the thread's stop
// flag, so it can end early, and reports its progress as state messages. These reach the second
// status label, and errors appear as the native path and the message separated by CR.
void TForm1::StartBackgroundCheck() {
    if (FBackgroundCheck || FClosing)
        return;
    FBackgroundCheck = std::make_unique<TThreadUpdateExifAndAlbChk>(FAlbums->AlbumFolder());
    FBackgroundCheck->SetAlbumCheck([albums = FAlbums.get()](TThreadUpdateExifAndAlbChk& thread) {
        albums->RunCheck(&thread.StopFlag(), [&thread](const QString& text) { thread.StateMsg(text); });
    });
    connect(FBackgroundCheck.get(), &TThreadUpdateExifAndAlbChk::StateChanged, FLayout->Status2(),
            &QLabel::setText);
    connect(FBackgroundCheck.get(), &TThreadUpdateExifAndAlbChk::ErrorFound, this,
            [](const QString& path, const QString& message) {
                MsgBox().ErrInfo(NativePath(path) + u'\r' + message);
            });
    FBackgroundCheck->start(QThread::IdlePriority);
}

// A snapshot of everything the commands depend on. It is taken afresh for every update, so no
// field goes stale.
TCommandContext TForm1::CommandContext(TCommandPlace place) const {
    TCommandContext c;
    c.place = place;
    TPicList& list = FBrowse->PicList();
    c.count = list.Count();
    // A grid index of -1 or less means no current cell.
    c.gridCell = FBrowse->GridCurrent() >= 0;
    c.pictureShown = !FDisplay->FileName().isEmpty();
    c.selected = list.GetSelectCount();
    c.mode = FBrowse->ShowMode();
    c.folderOpen = !FBrowse->Directory().isEmpty();
    c.overview = FLayout->Overview();
    c.naviShown = FLayout->NaviShown();
    c.pictureModified = FDisplay->PictureModified();
    c.videoFolder = IsVideoFolder();
    c.fullScreen = FFullScreen->Exists();
    c.redating = FDateTools->Running();
    c.scanning = FScan->Scanning();
    return c;
}

// Coalesces any number of requests in one pass of the event loop into one queued update. A queued
// update still runs even when a direct UpdateCommandStates has cleared the flag in between.
void TForm1::ScheduleCommandStates() {
    if (!FStatesDue) {
        FStatesDue = true;
        QTimer::singleShot(0, this, &TForm1::UpdateCommandStates);
    }
}

// While a grid menu is open, the states are computed for the grid menu; otherwise for the menu
// bar.
void TForm1::UpdateCommandStates() {
    FStatesDue = false;
    FActions->ApplyStates(CommandContext(FGridMenuOpen ? TCommandPlace::GridMenu : TCommandPlace::MenuBar));
}

// Refreshes what no signal reports: the slide show's idle work, the command states, the overview
// page's availability and the label under the grid.
void TForm1::IdleWork() {
    FSlideShow->Idle();
    UpdateCommandStates();
    FLayout->SetOverviewPageAvailable(IsVideoFolder());
    FLayout->MoreLabel()->setText(FBrowse->MoreBelow() ? QStringLiteral("mehr...") : QString());
}

// Any folder whose path contains Video in any case counts: /home/a/Videos/2020 and /data/VIDEO do,
// /home/a/Film does not.
bool TForm1::IsVideoFolder() const {
    return FBrowse->Directory().contains(QStringLiteral("Video"), Qt::CaseInsensitive);
}

// Does nothing before the first activation; FirstActivation then calls it once for the current
// page.
void TForm1::PageChanged(int page) {
    if (FFirstActivation)
        return;
    FLayout->ApplyLayout();
    FPrinting->PageShown(page);
    if (page == TMainLayout::pgFormat)
        FCropPage->PageShown();
    else
        FFullScreen->updateFullForm(false); // the crop result gives way to the picture again
    // Every page except the labels page shows the grid's current picture, if there is one.
    if (page != TMainLayout::pgLabels && FBrowse->GridCurrent() >= 0)
        FDisplay->ShowPicture(FBrowse->PicList(), FBrowse->GridCurrent());
}

// The menu runs modally. Its commands are shared with the menu bar, so the states are computed for
// the grid menu while it is open and for the menu bar afterwards.
void TForm1::ShowGridMenu(TGridMenu kind) {
    QMenu menu(this);
    if (kind == TGridMenu::ClassA)
        FActions->FillClassAMenu(menu);
    else if (kind == TGridMenu::Exif)
        FActions->FillExifMenu(menu, ReadSetting(keys::ShowExif));
    else
        FActions->FillPictureMenu(menu);
    // The menu bar shares the commands: it gets its own states back afterwards.
    FGridMenuOpen = true;
    UpdateCommandStates();
    menu.exec(QCursor::pos());
    FGridMenuOpen = false;
    UpdateCommandStates();
}

// A cancelled choice yields no folder and changes nothing.
void TForm1::ShowFolderHistory() {
    if (auto folder =
            Dialogs().ChooseEntry(QStringLiteral("zuletzt besuchte Ordner"), FFolderHistory->Folders()))
        FBrowse->SelectFolder(*folder);
}

// The dialog is created once and kept. WholeFolder is set before the pictures to export are
// collected and handed over.
void TForm1::ExportPictures(bool wholeFolder) {
    if (!FFormExp1A)
        FFormExp1A = new TFormExp1A(this);
    FFormExp1A->WholeFolder = wholeFolder;
    FFormExp1A->Execute(PicturesToExport(FBrowse->PicList(), FBrowse->ClassA(), wholeFolder));
}

// The tree is refreshed and the target folder opened only when the import dialog was accepted.
void TForm1::ImportPhotos() {
    if (!FFormCopyPhotos)
        FFormCopyPhotos = new TFormCopyPhotos(this);
    if (FFormCopyPhotos->Execute(FAlbums->AlbumFolder()) == QDialog::Accepted)
        FBrowse->RefreshTreeAndOpen(FFormCopyPhotos->TargetDir());
}

// A search still under way is abandoned first, so its late result does not replace the album in
// the grid.
void TForm1::SelectAlbumNode(TAlbumNode* node) {
    FSearch->Abandon();
    FAlbumOps->SelectAlbumNode(node);
}

// Runs queued after the tree's own renaming. The tree is always refreshed, but the albums and the
// grid follow only when the rename took place on disk: the old path is gone and the new one
// exists. A failed rename leaves the old path in place, and the albums untouched.
void TForm1::FolderRenamed(const QString& oldPath, const QString& newPath) {
    FLayout->FolderTree()->RefreshFromRoot(newPath);
    if (!QFileInfo::exists(oldPath) && QFileInfo::exists(newPath)) {
        FAlbums->Tree().UpdateFolderName(oldPath, newPath);
        FBrowse->LoadFolder();
    }
}

// The Exif store is awaited first, because the albums follow the new names of the pictures it
// stores. Returns whether the albums were saved.
bool TForm1::SaveWorkingState() {
    // Pictures still being stored are finished first: the albums follow their new names.
    FExifEditing->Workflow().WaitForFinished();
    FExifEditing->SaveState();
    const bool albumsSaved = FAlbums->SaveIfModified();
    // The working state is kept even when the albums could not be saved.
    FBrowse->StoreCurrentIndex();
    FBrowse->Thumbnails().save();
    return albumsSaved;
}

// A message yielding no requests leaves the window where it is. Unknown requests are logged with
// at most 200 characters of their path.
void TForm1::HandleInstanceMessage(const QByteArray& message) {
    const QList<TInstanceRequest> requests = ParseInstanceMessage(message);
    if (requests.isEmpty())
        return;
    BringToFront();
    for (const TInstanceRequest& request : requests) {
        if (request.kind == TInstanceRequest::Open)
            OpenRequestedPicture(request.path);
        else if (request.kind == TInstanceRequest::Unknown)
            qCWarning(lcLumo) << "ignoring unknown instance request" << request.path.left(200);
    }
}

void TForm1::BringToFront() {
    // A minimized window is restored without losing its maximized flag, then raised and activated.
    if (isMinimized())
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

// Before the first activation the path is only stored, and a later request overwrites an earlier
// one. Afterwards the file's folder is opened. If the file is not in the list, the folder stays
// open with no picture selected.
void TForm1::OpenRequestedPicture(const QString& path) {
    qCInfo(lcLumo).noquote() << "open request:" << path;
    // Before the first activation the remembered folder would replace it again.
    if (FFirstActivation) {
        FPendingOpen = path;
        return;
    }
    const QString file = QDir::fromNativeSeparators(path);
    FBrowse->SelectFolder(ExtractFilePath(file));
    const int index = FBrowse->PicList().FindPictureByFileName(file);
    if (index >= 0)
        FBrowse->setCurrentPictNrAndSel(index);
}

// External file drags are accepted. Drags carrying the grid's own picture format are left to the
// views that handle them.
void TForm1::dragEnterEvent(QDragEnterEvent* event) {
    if (event->mimeData()->hasUrls() &&
        !event->mimeData()->hasFormat(QString::fromLatin1(TThumbGrid::kPictureMime)))
        event->acceptProposedAction();
}

// The target is the folder under the cursor in the visible tree, otherwise the folder open in the
// grid; with neither, the drop is refused. Shift makes it a move. A move always updates the view;
// a copy does so only when DropFilesToDir reports true.
void TForm1::dropEvent(QDropEvent* event) {
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (paths.isEmpty())
        return;
    QString folder = FBrowse->Directory();
    TFolderTreeView* tree = FLayout->FolderTree();
    // The drop position is mapped from window coordinates into the tree's viewport, to test
    // whether it lies over the tree.
    const QPoint inTree = tree->viewport()->mapFrom(this, event->position().toPoint());
    if (tree->isVisible() && tree->viewport()->rect().contains(inTree)) {
        const QString under = tree->FolderAt(inTree);
        if (!under.isEmpty())
            folder = under;
    }
    if (folder.isEmpty())
        return;
    event->acceptProposedAction();
    const bool move = event->modifiers() & Qt::ShiftModifier;
    if (DropFilesToDir(folder, paths, move, &FAlbums->Tree()) || move)
        FBrowse->UpdateView();
}

void TForm1::resizeEvent(QResizeEvent* event) {
    // A rename editor left open would no longer match the cells after a resize. The check covers
    // resize events that arrive before the layout is built.
    QMainWindow::resizeEvent(event);
    if (FLayout)
        FLayout->Grid()->CancelRename();
}

// Sees the key events of every window of the program. Only keys that the full screen takes are
// swallowed; everything else goes on as usual.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::KeyRelease) {
        auto* key = static_cast<QKeyEvent*>(event);
        // Escape cancels each long-running activity at once: the browse controller's work, the
        // search, a free rotation, re-dating and scanning.
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape) {
            FBrowse->SetCanceling(true);
            FSearch->Stop();
            FEditing->CancelFreeRotation();
            FDateTools->Stop();
            FScan->CancelScan();
        }
        // Space pauses and resumes a slide show in any window of the program; the key still
        // goes where it was meant to. Each press reaches the window first, and only once.
        if (event->type() == QEvent::KeyPress && key->key() == Qt::Key_Space && !key->isAutoRepeat() &&
            watched->isWindowType() && FSlideShow)
            FSlideShow->SpacePressed();
        // Keys of this window for the full screen (Escape leaves it).
        if (event->type() == QEvent::KeyPress && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->window() == this &&
            FFullScreen->MainWindowKey(key->key(), key->modifiers()))
            return true;
        // Every key press or release sets the zoom cursor from the Shift state, so it follows
        // Shift whichever window has the focus.
        FLayout->Display()->SetZoomCursor(key->modifiers() & Qt::ShiftModifier);
    } else if (event->type() == QEvent::ShortcutOverride) {
        // A shortcut acts on the states of this moment, not on those of the last update.
        UpdateCommandStates();
    }
    return QMainWindow::eventFilter(watched, event);
}

// The order matters: the search is dropped, re-dating is awaited so its renames reach the albums,
// and the background check is asked to stop. Only then is the working state saved.
void TForm1::closeEvent(QCloseEvent* event) {
    FClosing = true;
    FSearch->Abandon();
    // A re-dating run ends after the picture under way; its renames reach the albums first.
    FDateTools->Stop();
    FDateTools->Wait();
    if (FBackgroundCheck)
        FBackgroundCheck->RequestStop();
    // While an album is being checked the close is refused with a notice.
    if (FAlbums->Tree().AlbumChecking()) {
        MsgBox().Notice(QStringLiteral("Album wird noch geprüft"));
        event->ignore();
        return;
    }
    // The navigation panel is shown again before the placement is saved, so the stored layout is
    // the one with the panel.
    const bool albumsSaved = SaveWorkingState();
    if (!FLayout->NaviShown())
        FLayout->SetNaviShown(true);
    SaveFormPlacement(*this, 96, pp_StateAndSize | pp_Position);
    // When the albums could not be saved, only a Yes closes the program. Any other answer clears
    // FClosing and cancels the close.
    if (!albumsSaved &&
        MsgBox().NoYes(QStringLiteral(
            "Die Alben konnten nicht gespeichert werden.\rProgramm trotzdem beenden?")) != mr_Yes) {
        FClosing = false;
        event->ignore();
        return;
    }
    // The background thread is waited for only once closing will really go ahead.
    if (FBackgroundCheck)
        FBackgroundCheck->StopAndWait();
    event->accept();
}

} // namespace lumo
