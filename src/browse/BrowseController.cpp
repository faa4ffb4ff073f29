/*
 * Keeps the picture list behind the grid and decides which picture is current. Lists come from a
 * folder, an album or a search result. LoadFolder reads the folder chosen in the tree, or
 * FDirectory when there is no tree. It restores the remembered picture index from the folder's
 * settings and starts a background metadata-cache check. GoToPicture sets the grid cursor and
 * scroll row at once but defers the actual display to a zero-delay timer, so several moves in a
 * row show only the last picture. CellInfo combines thumbnail, album, class-A and cached Exif data
 * for each grid cell.
 */
#include "browse/BrowseController.h"

#include "albums/AlbumTree.h"
#include "albums/ClassAList.h"
#include "browse/FolderHistory.h"
#include "browse/FolderOrder.h"
#include "browse/PictureDisplay.h"
#include "catalogue/FolderListing.h"
#include "catalogue/Thumbnails.h"
#include "common/BusyCursor.h"
#include "common/Errors.h"
#include "common/FileNames.h"
#include "common/MsgBox.h"
#include "common/TemporaryFiles.h"
#include "common/UiThread.h"
#include "metadata/MetadataCache.h"
#include "settings/FolderSettings.h"
#include "settings/Setting.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

namespace lumo {

TFolderTreeAccess::~TFolderTreeAccess() = default;

TBrowseController::TBrowseController(TPictureDisplay& display, TFolderHistory& history, int thumbSize,
                                     QObject* parent)
    : QObject(parent), FDisplay(display), FFolderHistory(history),
      FThumbs(std::make_unique<TThumbnails>(thumbSize)), FClassA(std::make_unique<TClassAList>()),
      FFolderSettings(std::make_unique<TFolderSettings>()), FGeometry(thumbSize, 0, 0, 0) {
    // Any selection change in the list repaints that grid cell.
    FPicList.SetOnSelectChange([this](TPicList&, int index) { emit CellChanged(index); });
    connect(FThumbs.get(), &TThumbnails::ThumbnailReady, this, &TBrowseController::ThumbnailReady);
}

TBrowseController::~TBrowseController() = default;

// -- folders

void TBrowseController::LeaveFolder() {
    // The remembered picture changes only when the user moved in folder view.
    if (!FFolderSettings->FileName().isEmpty() && FShowMode == sm_Folder && FPicList.Count() > 0 &&
        FGridCurrent >= 0 && FGridCurrent != FStoredPictIdx)
        FFolderSettings->SetPictIdx(FGridCurrent);
    // Replacing the settings object drops the folder being left; the new object is bound to no
    // folder until LoadFolder creates one.
    try {
        FFolderSettings = std::make_unique<TFolderSettings>();
    } catch (const std::exception&) {
        // A folder settings file that cannot be written is no reason to stay.
    }
    if (!FDirectory.isEmpty())
        FThumbs->save1Folder(FDirectory);
}

void TBrowseController::LoadFolder() {
    // The flag stops a nested load started while this one is still running.
    if (FLoading)
        return;
    // However the load ends, even by an error shown to the user, the next one may run.
    struct TLoadingFlag {
        bool& loading;
        ~TLoadingFlag() { loading = false; }
    } loadingFlag{FLoading};
    FLoading = true;
    TBusyCursor busy;
    LeaveFolder();
    // Pictures decoded ahead in the folder left are no longer wanted.
    FDisplay.CancelDecodeAhead();

    QString path = FTree ? FTree->SelectedPath() : QString();
    if (path.isEmpty() && !FDirectory.isEmpty()) {
        // A folder that vanished gives way to its parent, if that is still there.
        const QString parentFolder = ParentFolder(FDirectory);
        // Keeps the current folder if it still exists, otherwise uses its parent if that exists,
        // otherwise uses none.
        path = QDir(FDirectory).exists()                                ? FDirectory
               : !parentFolder.isEmpty() && QDir(parentFolder).exists() ? parentFolder
                                                                        : QString();
    }
    // Only an existing directory becomes FDirectory, always with a trailing separator; anything
    // else means no folder.
    FDirectory = path.isEmpty() || !QFileInfo(path).isDir() ? QString() : IncludeTrailingSeparator(path);

    WriteSetting(keys::CurFolder, NativePath(FDirectory));
    if (!FDirectory.isEmpty())
        FFolderHistory.Add(NativePath(FDirectory));
    if (!FDirectory.isEmpty())
        FFolderSettings = std::make_unique<TFolderSettings>(FDirectory);
    FClassA->Clear();
    if (!FDirectory.isEmpty())
        FClassA->LoadClassAList(FDirectory, *FFolderSettings);

    emit FolderLabelChanged(NativePath(FDirectory));
    // What a crash or a kill left of an earlier run's writing here goes first.
    RemoveTemporaryLeftoversOnce(FDirectory);
    if (FDirectory.isEmpty())
        FPicList.Clear();
    else
        LoadPicturesOfFolder(FDirectory, FPicList);
    FWhere = QStringLiteral("Ordner ...") + QDir::separator() + FolderOwnName(FDirectory);
    FShowMode = sm_Folder;
    FCurrentPictNr = -1;
    FGridCurrent = -1;
    FTopRow = 0;
    ListChanged();

    // The index comes from the folder's settings and is also kept in FStoredPictIdx, so
    // LeaveFolder and StoreCurrentIndex write it back only when it changed.
    int index = FDirectory.isEmpty() ? 0 : FFolderSettings->PictIdx();
    FStoredPictIdx = index;
    bool showNone = false;
    if (FSlideShowPlaying && FSlideShowPlaying()) {
        // A slide show walks on from the folder's start.
        index = FSlideShowOnly1A && FSlideShowOnly1A() ? FClassA->NextClassAIndex(FPicList, 0) : 0;
        // If a class-A-only slide show finds no class-A picture in a non-empty folder, no picture
        // is made current.
        showNone = index >= FPicList.Count() && FPicList.Count() > 0;
    }
    // An index out of range, such as 7 in a folder now holding 5 pictures, falls back to 0.
    if (index < 0 || index >= FPicList.Count())
        index = 0;
    if (!showNone) {
        GoToPicture(FPicList.Count() > 0 ? index : -1);
        if (FPicList.Count() == 0)
            FDisplay.ShowPicture(FPicList, -1);
        FPicList.SetSelectedCell(index);
        FPreviousSelectedIndex = index;
    }

    if (!FDirectory.isEmpty() && FTree)
        FTree->SelectPath(FDirectory);
    emit GridHeaderChanged(QStringLiteral("Ordner \"") + FolderOwnName(FDirectory) + u'"');
    // The flag is cleared before FolderLoaded is emitted, so a handler of that signal can start
    // another load.
    FLoading = false;
    // A settings file that cannot be read is treated like one in a folder that cannot be
    // written: the folder opens, its settings live at the mirror path. The status bar says so.
    if (!FFolderSettings->LoadError().isEmpty())
        SetStatusText(QStringLiteral("Ordnereinstellungen nicht lesbar, sie werden in %1 gespeichert")
                          .arg(NativePath(FFolderSettings->FileName())));
    emit FolderLoaded(FDirectory);
    if (!FDirectory.isEmpty())
        StartCacheCheck(FDirectory);
}

void TBrowseController::StartCacheCheck(const QString& folder) {
    // The folder's metadata cache is brought up to date beside the user's work; what went
    // wrong is shown afterwards on the user-interface thread, all in one message.
    const QPointer<TBrowseController> self(this);
    // The QPointer is checked on the user-interface thread, so no message appears once the
    // controller is gone.
    QThreadPool::globalInstance()->start([self, folder] {
        QStringList problems;
        try {
            CheckFolderCache(folder, nullptr, [&problems](const QString& path, const QString& message) {
                // Each line names its file, also where the message itself does not.
                const QString file = NativePath(path);
                problems << (message.contains(file) ? message : file + QStringLiteral(": ") + message);
            });
        } catch (const ELumoError& e) {
            problems << e.Message();
        } catch (const std::exception& e) {
            problems << QString::fromLocal8Bit(e.what());
        }
        if (!problems.isEmpty())
            PostToUiThread([self, folder, problems] {
                if (self)
                    MsgBox().ErrInfo(CacheProblemsText(folder, problems));
            });
    });
}

QString TBrowseController::CacheProblemsText(const QString& folder, const QStringList& problems) {
    constexpr int kShown = 10;
    QString text = QStringLiteral("Beim Aktualisieren des Exif-Caches von\r") + NativePath(folder) +
                   QStringLiteral("\rtraten Fehler auf:");
    // At most 10 problems are listed, each flattened to one line. With 13 problems, 10 are shown
    // followed by "... und 3 weitere".
    for (int i = 0; i < problems.size() && i < kShown; ++i) {
        QString line = problems[i];
        line.replace(QLatin1String("\r\n"), QLatin1String(" ")).replace(u'\r', u' ').replace(u'\n', u' ');
        text += QStringLiteral("\r\r") + line;
    }
    if (problems.size() > kShown)
        text += QStringLiteral("\r\r... und %1 weitere").arg(problems.size() - kShown);
    return text;
}

void TBrowseController::SelectFolder(const QString& folder) {
    if (folder.isEmpty() || !QDir(folder).exists())
        return;
    // Without a tree, FDirectory is set directly; LoadFolder falls back to it because the tree
    // offers no selected path.
    const QString f = IncludeTrailingSeparator(QDir::fromNativeSeparators(folder));
    if (FTree)
        FTree->SelectPath(f);
    else
        FDirectory = f;
    LoadFolder();
}

bool TBrowseController::NextFolder() {
    const QString next = NextFolderInTree(FDirectory);
    if (next.isEmpty())
        return false;
    // The callback runs before the switch, while the old folder is still loaded.
    if (FOnNextFolder)
        FOnNextFolder();
    SelectFolder(next);
    return true;
}

void TBrowseController::PrevFolder() {
    SelectFolder(FFolderHistory.PreviousFolder());
}

void TBrowseController::RefreshTree() {
    if (!FTree)
        return;
    QString path = FTree->SelectedPath();
    if (path.isEmpty())
        path = FDirectory;
    // The tree is rebuilt from the nearest folder that still exists on disk.
    const QString folder = NearestExistingFolder(path);
    FTree->RefreshFromRoot(folder);
    // The re-selected folder is loaded like any folder chosen in the tree, so a folder that
    // vanished does not stay on display. An album or search result stays unless the folder
    // behind it changed.
    if (FShowMode == sm_Folder || !SameFileName(folder, FDirectory))
        LoadFolder();
}

void TBrowseController::UpdateView() {
    if (FShowMode == sm_Folder && (!FTree || FTree->IsShown()))
        LoadFolder();
}

void TBrowseController::GoToPictureFolder() {
    const QString shown = FDisplay.FileName();
    if (shown.isEmpty())
        return;
    // Loading the folder rebuilds the list, so the shown file has to be looked up by name again.
    SelectFolder(ExtractFilePath(shown));
    const int index = FPicList.FindPictureByFileName(shown);
    if (index >= 0)
        GoToPicture(index);
}

void TBrowseController::ShowList(TShowMode mode, const QStringList& files, const QString& where,
                                 const QString& header) {
    const int remembered = FCurrentPictNr;
    FDisplay.CancelDecodeAhead();
    FPicList.Clear();
    // Files are added and then sorted once, in the list's current sort order.
    FPicList.AddFiles(files, QString());
    FPicList.SortNow();
    FShowMode = mode;
    FWhere = where;
    FTopRow = 0;
    FGridCurrent = -1;
    FCurrentPictNr = -1;
    ListChanged();
    emit GridHeaderChanged(header);
    // The same position, not the same picture.
    setCurrentPictNr(std::max(0, remembered));
    if (FPicList.Count() == 0)
        FDisplay.ShowPicture(FPicList, -1);
}

void TBrowseController::ShowSearchResult(const QStringList& files) {
    // Folder settings and thumbnails are saved only when leaving folder view.
    if (FShowMode == sm_Folder)
        LeaveFolder();
    // Files that no longer exist are left out of the result.
    QStringList existing;
    for (const QString& f : files)
        if (QFileInfo::exists(f))
            existing << f;
    FPicList.Clear();
    FPicList.AddFiles(existing, QString());
    FShowMode = sm_SearchResult;
    FWhere = QStringLiteral("Suchergebnis");
    FTopRow = 0;
    FGridCurrent = -1;
    FCurrentPictNr = -1;
    ListChanged();
    emit GridHeaderChanged(QStringLiteral("Gefundene Bilder"));
    if (FPicList.Count() == 0) {
        FDisplay.ShowPicture(FPicList, -1);
        return;
    }
    GoToPicture(0);
    FPicList.SetSelectedCell(0);
    FPreviousSelectedIndex = 0;
}

void TBrowseController::SetPlace(const QString& where, const QString& header) {
    FWhere = where;
    emit StatusTextChanged(CountStatusText());
    emit GridHeaderChanged(header);
}

void TBrowseController::StoreCurrentIndex() {
    // The index is written only in folder view and only when it differs from the stored one; the
    // settings are saved in every case.
    if (FShowMode == sm_Folder && !FFolderSettings->FileName().isEmpty() && FGridCurrent >= 0 &&
        FPicList.Count() > 0 && FGridCurrent != FStoredPictIdx) {
        FFolderSettings->SetPictIdx(FGridCurrent);
        FStoredPictIdx = FGridCurrent;
    }
    FFolderSettings->Save();
}

void TBrowseController::RefreshTreeAndOpen(const QString& folder) {
    if (FTree)
        FTree->RefreshFromRoot(folder);
    SelectFolder(folder);
}

bool TBrowseController::RemoveFromList(const QString& path) {
    // Drops the cached cell metadata for the path so it is read again.
    FCellMeta.remove(path);
    return FPicList.RemovePicture(path);
}

bool TBrowseController::RenameInList(const QString& oldPath, const QString& newPath) {
    FCellMeta.remove(oldPath);
    return FPicList.RenamePicture(oldPath, newPath);
}

void TBrowseController::FollowPictureChange(const QString& path) {
    FCellMeta.remove(path);
    // Every list entry with this file name is updated, each with a fresh file date and cleared
    // Exif flags.
    for (int i = 0; i < FPicList.Count(); ++i) {
        TPict& pict = FPicList.Pictures(i);
        if (!SameFileName(pict.FFileName, path))
            continue;
        pict.FDate = FileStamp(pict.FFileName);
        pict.ClearExifFlags();
        emit CellChanged(i);
    }
}

void TBrowseController::ShowPictureAtGridCurrent() {
    // The display's file name is cleared first, so the next picture is shown even if it is the
    // same file.
    FDisplay.SetFileName(QString());
    const int count = FPicList.Count();
    FCurrentPictNr = -1;
    if (count == 0) {
        SetGridCurrent(-1);
        FShowPending = false;
        FDisplay.ShowPicture(FPicList, -1);
        return;
    }
    // The grid cursor is clamped into the list; a cursor of −1 selects picture 0.
    GoToPicture(std::clamp(FGridCurrent, 0, count - 1));
}

int TBrowseController::RevealCurrentForEditing() {
    if (FGridCurrent < 0 || FGridCurrent >= FPicList.Count())
        return -1;
    // Scrolls only as far as needed to reveal the current row; returns −1 when there is no current
    // picture.
    SetTopRow(FGeometry.TopRowRevealing(FGeometry.RowOf(FGridCurrent), FTopRow));
    return FGridCurrent;
}

void TBrowseController::ListChanged() {
    // The geometry is rebuilt for the new picture count before the grid is told to redraw.
    FGeometry = TGridGeometry(FGeometry.ThumbSize(), FGridWidth, FGridHeight, FPicList.Count());
    emit GridChanged();
    emit CountTextChanged(QStringLiteral("%1 Bilder").arg(FPicList.Count()));
    emit StatusTextChanged(CountStatusText());
}

// -- the current picture

void TBrowseController::SetGridCurrent(int index) {
    if (index == FGridCurrent)
        return;
    const int old = FGridCurrent;
    FGridCurrent = index;
    // The old and new cells both repaint so the cursor mark moves.
    if (old >= 0)
        emit CellChanged(old);
    if (index >= 0)
        emit CellChanged(index);
}

void TBrowseController::GoToPicture(int index) {
    if (index < 0)
        return;
    SetGridCurrent(index);
    // The picture becomes current right away, but the display waits for the zero-delay timer. A
    // second call before the timer fires only changes FCurrentPictNr.
    SetTopRow(FGeometry.TopRowShowing(FGeometry.RowOf(index), FTopRow));
    FCurrentPictNr = std::min(index, FPicList.Count() - 1);
    if (!FShowPending) {
        FShowPending = true;
        QTimer::singleShot(0, this, &TBrowseController::ShowPendingPicture);
    }
}

void TBrowseController::ShowPendingPicture() {
    // A direct call shows the pending picture at once; the later timer then finds nothing to do.
    if (!FShowPending)
        return;
    FShowPending = false;
    FDisplay.ShowPicture(FPicList, FCurrentPictNr);
}

void TBrowseController::setCurrentPictNr(int index) {
    if (FPicList.Count() == 0)
        return;
    // Out-of-range requests are clamped: −3 becomes 0 and 20 in a 5-picture list becomes 4. Moving
    // to the already current picture does nothing.
    index = std::clamp(index, 0, FPicList.Count() - 1);
    if (index == FCurrentPictNr)
        return;
    GoToPicture(index);
}

void TBrowseController::setCurrentPictNrAndSel(int index) {
    setCurrentPictNr(index);
    // The selection is also clamped, to 0 when the list is empty.
    FPicList.SetSelectedCell(std::clamp(index, 0, std::max(0, FPicList.Count() - 1)));
}

void TBrowseController::Sort(TSortCommand command) {
    const QString shown = FDisplay.FileName();
    switch (command) {
    case TSortCommand::Name:
        FPicList.SortOnFileName();
        break;
    case TSortCommand::Date:
        FPicList.SortOnDate();
        break;
    case TSortCommand::Size:
        FPicList.SortOnFileSize();
        break;
    case TSortCommand::FolderAndName:
        FPicList.SortOnFolderAddFileName();
        break;
    }
    emit SortChanged(FPicList.SortedBy());
    // The shown picture stays current at its new place.
    const int index = FPicList.FindPictureByFileName(shown);
    if (index >= 0 && index != FCurrentPictNr) {
        FCurrentPictNr = -1;
        setCurrentPictNr(index);
    }
    emit GridChanged();
}

void TBrowseController::ExecuteAction4Selected(const std::function<void()>& action) {
    FCanceling = false;
    TBusyCursor busy;
    // With fewer than two pictures selected, the action runs once on the current picture.
    if (FPicList.GetSelectCount() < 2) {
        action();
        return;
    }
    for (int index : FPicList.SelectedIndexes()) {
        FCurrentPictNr = -1;
        GoToPicture(index);
        ShowPendingPicture();
        // Pending events run before each action; when they have set FCanceling, the loop stops
        // before the next picture.
        QCoreApplication::processEvents();
        if (FCanceling)
            break;
        action();
    }
}

// -- the grid

void TBrowseController::SetGridSize(int width, int height) {
    if (width == FGridWidth && height == FGridHeight)
        return;
    FGridWidth = width;
    FGridHeight = height;
    FGeometry = TGridGeometry(FGeometry.ThumbSize(), width, height, FPicList.Count());
    if (FGridCurrent >= 0)
        SetTopRow(FGeometry.TopRowShowing(FGeometry.RowOf(FGridCurrent), FTopRow));
    emit GridChanged();
}

void TBrowseController::SetThumbSize(int size) {
    if (size == FGeometry.ThumbSize())
        return;
    // The old cache saves its folders under its own file name as it goes.
    FThumbs = std::make_unique<TThumbnails>(size);
    connect(FThumbs.get(), &TThumbnails::ThumbnailReady, this, &TBrowseController::ThumbnailReady);
    FCellMeta.clear();
    FGeometry = TGridGeometry(size, FGridWidth, FGridHeight, FPicList.Count());
    if (FGridCurrent >= 0)
        SetTopRow(FGeometry.TopRowShowing(FGeometry.RowOf(FGridCurrent), 0));
    emit GridChanged();
}

void TBrowseController::SetTopRow(int row) {
    // Keeps the top row within 0 up to the last row, or 0 for an empty grid.
    row = std::clamp(row, 0, std::max(0, FGeometry.Rows() - 1));
    if (row == FTopRow)
        return;
    FTopRow = row;
    emit TopRowChanged(row);
}

bool TBrowseController::MoreBelow() const {
    return FTopRow + FGeometry.VisibleRows() < FGeometry.Rows();
}

void TBrowseController::ShowNextPage() {
    if (FPicList.Count() == 0)
        return;
    // The first cell below the visible rows becomes current; past the end, the last picture is
    // used.
    const int first = FGeometry.IndexOf(FTopRow + FGeometry.VisibleRows(), 0);
    setCurrentPictNrAndSel(std::min(first, FPicList.Count() - 1));
}

const QImage* TBrowseController::CellThumbnail(int index) {
    if (index < 0 || index >= FPicList.Count())
        return nullptr;
    // Returns null for an invalid index.
    return FThumbs->PeekThumb(FPicList.Pictures(index).FFileName, true);
}

TCellInfo TBrowseController::CellInfo(int index) {
    TCellInfo info;
    const TPict& pict = FPicList.Pictures(index);
    const QString& path = pict.FFileName;
    if (const QImage* thumb = CellThumbnail(index))
        info.thumbnail = *thumb;
    info.name = ExtractFileName(path);
    // The extension is chopped, so the cell label shows only the base name.
    info.name.chop(ExtractFileExt(info.name).size());
    info.current = index == FGridCurrent;
    info.mode = FShowMode;
    // Class-A marks are shown only in folder view.
    info.classA = FShowMode == sm_Folder && FClassA->isClassA(path);
    info.albums = FAlbums ? FAlbums->InAnyAlbum(path) : 0;
    info.rotateInfo = pict.FRotateInfo;
    info.selected = pict.GetSelected();
    if (GetPictType(path) == pf_jpg) {
        // Read from the file, but only again once the file changed.
        const QFileInfo file(path);
        const qint64 modified = file.lastModified().toMSecsSinceEpoch();
        auto it = FCellMeta.find(path);
        // JPEG metadata is read again only when the file's modification time or size differs from
        // the cached entry.
        if (it == FCellMeta.end() || it->modified != modified || it->size != file.size()) {
            TCellMeta meta{modified, file.size(), false, 0};
            try {
                TExifDataEx record;
                record.LoadForReading(path);
                meta.exif = !record.isEmpty();
                // The rating is kept within 0..5; a file that fails to load is cached with no Exif
                // data and rating 0.
                meta.rating = std::clamp(record.Rating(), 0, 5);
            } catch (const std::exception&) {
            }
            it = FCellMeta.insert(path, meta);
        }
        info.exif = it->exif;
        info.rating = it->rating;
    }
    return info;
}

// -- texts

QString TBrowseController::CountStatusText() const {
    const int n = FPicList.Count();
    // One picture uses the singular wording, any other count the plural.
    return (n == 1 ? QStringLiteral("1 Bild") : QStringLiteral("%1 Bilder").arg(n)) + QStringLiteral(" im ") +
           FWhere;
}

void TBrowseController::SetStatusText(const QString& text) {
    // An empty text restores the picture count line.
    emit StatusTextChanged(text.isEmpty() ? CountStatusText() : text);
}

QString TBrowseController::ClassAListName() {
    return FFolderSettings->ClassAListName();
}

} // namespace lumo
