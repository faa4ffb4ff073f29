#include "app/MainActions.h"

#include "common/ProgramInfo.h"

#include <QActionGroup>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

namespace lumo {

namespace {

QAction* Make(QObject* owner, const char* text, const char* name, bool checkable = false) {
    auto* a = new QAction(QString::fromUtf8(text), owner);
    a->setObjectName(QString::fromLatin1(name));
    a->setCheckable(checkable);
    return a;
}

} // namespace

TMainActions::TMainActions(QMainWindow& window) : QObject(&window) {
    PrevFolder = Make(this, "zuvor besuchter Ordner", "ActionPrevFolder");
    PrevFolder->setShortcut(QKeySequence(Qt::ALT | Qt::Key_Left));
    FolderHistory = Make(this, "besuchte Ordner...", "ActionFolderHistory");
    ClassASel = Make(this, "andere 1A-Auswahl verwenden", "ActionFileClassAListSel");
    ClassANew = Make(this, "neue 1A-Auswahl beginnen", "ActionFileClassANew");
    AlbumDir = Make(this, "Basis&ordner aller Bilder und Alben auswählen", "ActionAlbumDir");
    Quit = Make(this, "&Beenden", "ActionQuit");
    Quit->setShortcut(QKeySequence(Qt::ALT | Qt::Key_F4));

    FitView = Make(this, "Bild ins &Fenster einpassen", "ActionViewFit", true);
    OneToOne = Make(this, "Bildgröße &1:1", "ActionView1to1", true);
    ViewGroup = new QActionGroup(this);
    ViewGroup->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
    ViewGroup->addAction(FitView);
    ViewGroup->addAction(OneToOne);
    BigThumbs = Make(this, "Große Thumbnails", "ActionBigThumbs", true);
    OverviewLayout = Make(this, "&Übersichtsdarstellung", "ActionOverviewLayout", true);
    ShowNavi = Make(this, "Navigationspaneel zeigen", "ActionShowNavi", true);
    ShowNavi->setChecked(true);
    RefreshTree = Make(this, "Baum aktualisie&ren", "ActionViewRefreshTree");
    UpdateView = Make(this, "Anzeige aktualisieren", "ActionViewFolderUpdate");
    SortDate = Make(this, "nach Änderungs&datum sortieren", "ActionSortDate", true);
    SortName = Make(this, "nach &Namen sortieren", "ActionSortName", true);
    SortFolder = Make(this, "nach Ordner und Namen sortieren", "ActionSortFolder", true);
    SortSize = Make(this, "nach Datei&größe sortieren", "ActionSortSize", true);
    SortGroup = new QActionGroup(this);
    for (QAction* a : {SortDate, SortName, SortFolder, SortSize})
        SortGroup->addAction(a);
    SortName->setChecked(true);

    ToPictFolder = Make(this, "zum &Ordner, der dieses Bild enthält", "MeP1ToPictFolder");
    SavePicture = Make(this, "Bild speichern", "ActionSavePicture");
    SavePicture->setEnabled(false);
    Rename = Make(this, "Bild &umbenennen", "ActionRename");
    DateTools = Make(this, "Datumsänderungen/Umbenennung...", "ActionDateTools");
    Delete = Make(this, "Bild(er) &löschen", "ActionDelete");
    CopyPicture = Make(this, "Bild kopieren", "ActionCopyPicture");
    CopyFileName = Make(this, "Dateinamen kopieren", "ActionCopyFileName");
    RotateLeft = Make(this, "Bild 90° nach lin&ks drehen", "ActionRotateLeft");
    RotateRight = Make(this, "Bild 90° nach &rechts drehen", "ActionRotateRight");
    Rotate180 = Make(this, "Bild 180° drehen", "ActionRotate180");
    RotateAllLikeCamera = Make(this, "Alle drehen wie in Kamera", "ActionRotateAllLikeCamera");
    MirrorHorizontal = Make(this, "horizontal spiegeln", "ActionMirrorHorizontal");
    MirrorVertical = Make(this, "vertikal spiegeln", "ActionMirrorVertical");
    ExternalEdit = Make(this, "Bild extern &bearbeiten", "ActionExternalEdit");
    ThumbsSelected = Make(this, "ausgewählte Thumbnails aktualisieren", "ActionThumbsSelected");
    ThumbsAll = Make(this, "alle Thumbnails aktualisieren", "ActionThumbsAll");
    ThumbsOutdated = Make(this, "verfallene oder fehlende Thumbnails neu erstellen", "ActionThumbsOutdated");
    NewFolder = Make(this, "&Neuer Ordner", "ActionNewFolder");
    ExifLevel[0] = Make(this, "kleine Auswahl der Exif-Infos", "MenuExif0", true);
    ExifLevel[1] = Make(this, "Auswahl von Exif-Infos", "MenuExif1", true);
    ExifLevel[2] = Make(this, "alle Exif-Infos", "MenuExif2", true);
    auto* exifGroup = new QActionGroup(this);
    for (QAction* a : ExifLevel)
        exifGroup->addAction(a);
    About = Make(this, "&Über ", "ActionAbout");
    About->setText(QStringLiteral("&Über ") + ProgramInfo().caption() + QStringLiteral("..."));

    QMenuBar* bar = window.menuBar();
    QMenu* file = bar->addMenu(QStringLiteral("&Datei"));
    file->addAction(PrevFolder);
    file->addAction(FolderHistory);
    file->addSeparator();
    file->addAction(ClassASel);
    file->addAction(ClassANew);
    file->addSeparator();
    file->addAction(AlbumDir);
    file->addSeparator();
    file->addAction(Quit);

    QMenu* view = bar->addMenu(QStringLiteral("&Ansicht"));
    view->addAction(FitView);
    view->addAction(OneToOne);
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
    picture->addSeparator();
    FillPictureMenu(*picture);

    QMenu* info = bar->addMenu(QStringLiteral("&Info"));
    info->addAction(About);
    DisableLaterCommands();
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

void TMainActions::DisableLaterCommands() {
    for (QAction* a : {Rename, DateTools, Delete, RotateLeft, RotateRight, Rotate180, RotateAllLikeCamera,
                       MirrorHorizontal, MirrorVertical, ExternalEdit, NewFolder})
        a->setProperty("later", true);
}

} // namespace lumo
