#include "app/MainActions.h"

#include "common/ProgramInfo.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace lumo {

TMainActions::TMainActions(QMainWindow& window) : QObject(&window) {
    const auto Make = [this](TCommand command, const char* text, const char* name, bool checkable = false) {
        auto* a = new QAction(QString::fromUtf8(text), this);
        a->setObjectName(QString::fromLatin1(name));
        a->setCheckable(checkable);
        a->setEnabled(false); // until a handler is given and the window's state allows it
        FActions[int(command)] = a;
        return a;
    };
    PrevFolder = Make(TCommand::PrevFolder, "zuvor besuchter Ordner", "ActionPrevFolder");
    PrevFolder->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    FolderHistory = Make(TCommand::FolderHistory, "besuchte Ordner", "ActionFolderHistory");
    ClassASel = Make(TCommand::ClassASel, "andere 1A-Auswahl verwenden", "ActionFileClassAListSel");
    ClassANew = Make(TCommand::ClassANew, "neue 1A-Auswahl beginnen", "ActionFileClassANew");
    Export1A = Make(TCommand::Export1A, "mit 1A gekennzeichnete Bilder exportieren", "ActionFileExport1A");
    ExportAll = Make(TCommand::ExportAll, "Alle Bilder dieses Ordners exportieren", "ActionFileExportAll");
    ImportPhotos = Make(TCommand::ImportPhotos, "Neue &Fotos übernehmen", "ActionFileImportPhotos");
    AlbumDir = Make(TCommand::AlbumDir, "Basis&ordner aller Bilder und Alben auswählen", "ActionAlbumDir");
    SaveIt = Make(TCommand::SaveIt, "Bilder sichern", "ActionSaveIt");
    Print = Make(TCommand::Print, "&Drucken", "ActionPrint");
    Print->setToolTip(QStringLiteral("Übersicht Drucken"));
    Print->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    PrintSetup = Make(TCommand::PrintSetup, "Drucker &einstellen", "ActionPrintSetup");
    PrintSetup->setToolTip(QStringLiteral("Drucker einstellen"));
    PrintPreview = Make(TCommand::PrintPreview, "&Seitenansicht", "ActionPrintPreview");
    PrintPreview->setToolTip(QStringLiteral("Seitenansicht zeigen"));
    Quit = Make(TCommand::Quit, "&Beenden", "ActionQuit");
    Quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    FitView = Make(TCommand::FitView, "Bild ins &Fenster einpassen", "ActionViewFit", true);
    OneToOne = Make(TCommand::OneToOne, "Bildgröße &1:1", "ActionView1to1", true);
    ViewGroup = new QActionGroup(this);
    ViewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    ViewGroup->addAction(FitView);
    ViewGroup->addAction(OneToOne);
    FullScreen = Make(TCommand::FullScreen, "Vollbild", "ActionViewFullScreen", true);
    FullScreen->setShortcuts({QKeySequence(Qt::ALT | Qt::Key_Return), QKeySequence(Qt::ALT | Qt::Key_Enter)});
    FullScreenHere = Make(TCommand::FullScreenHere, "Vollbild auf diesem Monitor zeigen",
                          "VollbildaufanderemMonitorzeigen1");
    Diashow = Make(TCommand::Diashow, "&Dia-Show", "ActionViewDiashow");
    Diashow->setShortcut(QKeySequence(Qt::Key_F5));
    Diashow->setToolTip(QStringLiteral("von diesem Bild an hintereinanderweg anzeigen (Diashow)"));
    Diashow->setStatusTip(Diashow->toolTip());
    Diashow1A = Make(TCommand::Diashow1A, "Dia-Show, nur 1A-Auswahl", "ActionViewDiashow1A");
    Diashow1A->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F5));
    BigThumbs = Make(TCommand::BigThumbs, "Große Thumbnails", "ActionBigThumbs", true);
    OverviewLayout = Make(TCommand::OverviewLayout, "&Übersichtsdarstellung", "ActionOverviewLayout", true);
    ShowNavi = Make(TCommand::ShowNavi, "Navigationspaneel zeigen", "ActionShowNavi", true);
    ShowNavi->setChecked(true);
    RefreshTree = Make(TCommand::RefreshTree, "Baum aktualisie&ren", "ActionViewRefreshTree");
    UpdateView = Make(TCommand::UpdateView, "Anzeige aktualisieren", "ActionViewFolderUpdate");
    SortDate = Make(TCommand::SortDate, "nach Änderungs&datum sortieren", "ActionSortDate", true);
    SortName = Make(TCommand::SortName, "nach &Namen sortieren", "ActionSortName", true);
    SortFolder = Make(TCommand::SortFolder, "nach Ordner und Namen sortieren", "ActionSortFolder", true);
    SortSize = Make(TCommand::SortSize, "nach Datei&größe sortieren", "ActionSortSize", true);
    SortGroup = new QActionGroup(this);
    for (QAction* a : {SortDate, SortName, SortFolder, SortSize})
        SortGroup->addAction(a);
    SortName->setChecked(true);

    ToPictFolder = Make(TCommand::ToPictFolder, "zum &Ordner, der dieses Bild enthält", "MeP1ToPictFolder");
    SavePicture = Make(TCommand::SavePicture, "Bild speichern", "ActionSavePicture");
    SavePicture->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Rename = Make(TCommand::Rename, "Bild &umbenennen", "ActionPictureRename");
    DateTools = Make(TCommand::DateTools, "Datumsänderungen/Umbenennung...", "ActionDateTools");
    Delete = Make(TCommand::Delete, "Bild(er) &löschen", "ActionPictureDelete");
    CopyPicture = Make(TCommand::CopyPicture, "Bild kopieren", "ActionPictureCopy");
    CopyPicture->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_C));
    CopyFileName = Make(TCommand::CopyFileName, "Dateinamen kopieren", "ActionCopyFileName");
    CopyFileName->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_C));
    RotateLeft = Make(TCommand::RotateLeft, "Bild 90° nach lin&ks drehen", "ActionRotateLeft");
    RotateLeft->setToolTip(QStringLiteral("Bild 90° nach links drehen"));
    RotateRight = Make(TCommand::RotateRight, "Bild 90° nach &rechts drehen", "ActionRotateRight");
    RotateRight->setToolTip(QStringLiteral("Bild 90° nach rechts drehen"));
    Rotate180 = Make(TCommand::Rotate180, "Bild 180° drehen", "ActionRotate180");
    RotateAllLikeCamera =
        Make(TCommand::RotateAllLikeCamera, "Alle drehen wie in Kamera", "ActionRotateAllLikeCamera");
    RotateAllLikeCamera->setToolTip(
        QStringLiteral("Bild so drehen, wie es die Rotationsinformation im Foptoapparat angibt"));
    RotateFree = Make(TCommand::RotateFree, "Bild drehen...", "ActionPictureRotateFree");
    RotateFree->setToolTip(QStringLiteral("Bild drehen..."));
    MirrorHorizontal = Make(TCommand::MirrorHorizontal, "horizontal spiegeln", "ActionMirrorHorizontal");
    MirrorVertical = Make(TCommand::MirrorVertical, "vertikal spiegeln", "ActionMirrorVertical");
    MirrorVertical->setToolTip(QStringLiteral("vertikal spiegeln"));
    ExternalEdit = Make(TCommand::ExternalEdit, "Bild extern &bearbeiten", "ActionPictureEdit");
    ThumbsSelected =
        Make(TCommand::ThumbsSelected, "ausgewählte Thumbnails aktualisieren", "ActionThumbsSelected");
    ThumbsAll = Make(TCommand::ThumbsAll, "alle Thumbnails aktualisieren", "ActionThumbsAll");
    ThumbsOutdated = Make(TCommand::ThumbsOutdated, "verfallene oder fehlende Thumbnails neu erstellen",
                          "ActionThumbsOutdated");
    NewFolder = Make(TCommand::NewFolder, "&Neuer Ordner", "ActionFolderNew");
    ExifLevel[0] = Make(TCommand::ExifLevel0, "kleine Auswahl der Exif-Infos", "MenuExif0", true);
    ExifLevel[1] = Make(TCommand::ExifLevel1, "Auswahl von Exif-Infos", "MenuExif1", true);
    ExifLevel[2] = Make(TCommand::ExifLevel2, "alle Exif-Infos", "MenuExif2", true);
    auto* exifGroup = new QActionGroup(this);
    for (QAction* a : ExifLevel)
        exifGroup->addAction(a);
    SaveCropped = Make(TCommand::SaveCropped, "&Ausschnitt speichern", "ActionFileSaveCroppped");
    ExtrasOptions = Make(TCommand::ExtrasOptions, "Einstellungen", "ActionExtrasOptions");
    CollectKeywords = Make(TCommand::CollectKeywords, "Keywords zusammenstellen", "ActionCollectKeywords");
    ScannerSelect = Make(TCommand::ScannerSelect, "Scannerauswahl", "ActionFileScannerSelect");
    TwainAquire = Make(TCommand::TwainAquire, "Bild scannen", "ActionFileTwainAquire");
    About = Make(TCommand::About, "&Über ", "ActionAbout");
    About->setText(QStringLiteral("&Über ") + ProgramInfo().caption() + QStringLiteral("..."));

    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    file->addAction(PrevFolder);
    file->addAction(FolderHistory);
    file->addSeparator();
    file->addAction(ImportPhotos);
    file->addSeparator();
    file->addAction(ScannerSelect);
    file->addAction(TwainAquire);
    file->addSeparator();
    file->addAction(ClassASel);
    file->addAction(ClassANew);
    file->addAction(Export1A);
    file->addAction(ExportAll);
    file->addSeparator();
    file->addAction(AlbumDir);
    file->addSeparator();
    file->addAction(SaveIt);
    file->addSeparator();
    file->addAction(Print);
    file->addAction(PrintSetup);
    file->addAction(PrintPreview);
    file->addSeparator();
    file->addAction(Quit);

    QMenu* view = bar->addMenu(QStringLiteral("&Ansicht"));
    view->addAction(FitView);
    view->addAction(OneToOne);
    view->addSeparator();
    view->addAction(FullScreen);
    view->addAction(FullScreenHere);
    view->addAction(Diashow);
    view->addAction(Diashow1A);
    view->addSeparator();
    view->addAction(BigThumbs);
    view->addAction(OverviewLayout);
    view->addAction(ShowNavi);
    view->addSeparator();
    view->addAction(RefreshTree);
    view->addAction(UpdateView);
    view->addSeparator();
    for (QAction* a : {SortDate, SortName, SortFolder, SortSize})
        view->addAction(a);

    QMenu* picture = bar->addMenu(QStringLiteral("&Bild"));
    picture->addAction(SavePicture);
    picture->addAction(RotateFree);
    picture->addSeparator();
    FillPictureMenu(*picture);
    picture->addSeparator();
    picture->addAction(CollectKeywords);

    QMenu* extras = bar->addMenu(QStringLiteral("E&xtras"));
    extras->addAction(ExtrasOptions);

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->addAction(About);
}

void TMainActions::FillPictureMenu(QMenu& menu) const {
    for (QAction* a : {Rename, DateTools, Delete, CopyPicture, CopyFileName})
        menu.addAction(a);
    menu.addSeparator();
    for (QAction* a : {RotateLeft, RotateRight, Rotate180, RotateAllLikeCamera, MirrorHorizontal,
                       MirrorVertical, ExternalEdit})
        menu.addAction(a);
    menu.addSeparator();
    for (QAction* a : {SortDate, SortName, SortFolder, SortSize})
        menu.addAction(a);
    menu.addSeparator();
    for (QAction* a : {ThumbsSelected, ThumbsAll, ThumbsOutdated})
        menu.addAction(a);
    menu.addSeparator();
    for (QAction* a : {NewFolder, UpdateView, ToPictFolder})
        menu.addAction(a);
}

void TMainActions::FillClassAMenu(QMenu& menu) const {
    menu.addAction(ClassASel);
    menu.addAction(ClassANew);
}

void TMainActions::FillExifMenu(QMenu& menu, int level) const {
    for (int i = 0; i < 3; ++i) {
        ExifLevel[i]->setChecked(i == level);
        menu.addAction(ExifLevel[i]);
    }
}

void TMainActions::SetHandler(TCommand command, std::function<void(bool)> handler) {
    FHandled.set(std::size_t(command));
    connect(Action(command), &QAction::triggered, this, std::move(handler));
}

void TMainActions::SetToggleHandler(TCommand command, std::function<void(bool)> handler) {
    FHandled.set(std::size_t(command));
    connect(Action(command), &QAction::toggled, this, std::move(handler));
}

void TMainActions::ApplyStates(TCommandContext context) {
    context.handled = FHandled;
    for (int i = 0; i < kCommandCount; ++i) {
        const TCommandState s = CommandState(TCommand(i), context);
        FActions[i]->setEnabled(s.enabled);
        FActions[i]->setVisible(s.visible);
    }
}

} // namespace lumo
