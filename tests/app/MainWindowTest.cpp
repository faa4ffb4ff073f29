#include "albums/AlbumSession.h"
#include "albums/AlbumTree.h"
#include "albums/AlbumTreeController.h"
#include "albums/AlbumTreeModel.h"
#include "albums/AlbumTreeView.h"
#include "albums/FormExp1A.h"
#include "app/Form1.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "browse/AlbumOperations.h"
#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/FolderTreeView.h"
#include "browse/HistoryComboBox.h"
#include "browse/NavigationPanel.h"
#include "browse/PictureDisplay.h"
#include "browse/SearchController.h"
#include "browse/SearchPanel.h"
#include "browse/ThumbGrid.h"
#include "catalogue/Thumbnails.h"
#include "common/DialogServiceScripted.h"
#include "common/DragMime.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QDragEnterEvent>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRandomGenerator>
#include <QScrollBar>
#include <QSemaphore>
#include <QSet>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <future>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

TEST(MainWindow, TheStartFolderIsTheRememberedOneInsideTheBaseFolder) {
    QTemporaryDir dir;
    const QString base = dir.path() + QStringLiteral("/Bilder/");
    QDir().mkpath(base + QStringLiteral("2017/Rom"));
    QDir().mkpath(dir.path() + QStringLiteral("/Andere"));
    struct {
        const char* what;
        QString baseFolder, last, expected;
    } cases[] = {
        {"remembered inside", base, base + QStringLiteral("2017/Rom/"), base + QStringLiteral("2017/Rom/")},
        {"deleted: nearest parent", base, base + QStringLiteral("2017/Weg/Tiefer/"),
         base + QStringLiteral("2017/")},
        {"outside the base folder", base, dir.path() + QStringLiteral("/Andere/"), base},
        {"no base folder", dir.path() + QStringLiteral("/gibtsnicht/"),
         dir.path() + QStringLiteral("/Andere/"), dir.path() + QStringLiteral("/Andere/")},
        {"case ignored", base, dir.path() + QStringLiteral("/BILDER/2017/"), base},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TForm1::StartFolder(c.baseFolder, c.last), c.expected) << c.what;
}

namespace {

// A window on private settings over a base folder with one folder of pictures.
class Window : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Urlaub/");
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));

    void SetUp() override {
        QDir().mkpath(folder);
        QImage img(300, 200, QImage::Format_RGB32);
        auto* rng = QRandomGenerator::global();
        for (int i = 0; i < 5; ++i) {
            for (int y = 0; y < img.height(); ++y)
                for (int x = 0; x < img.width(); ++x)
                    img.setPixel(x, y, rng->generate());
            WriteAll(folder + QStringLiteral("IMG_%1.jpg").arg(i), EncodeJpeg(img, 90));
        }
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
    }
    ~Window() override { SetSettings(std::move(previous)); }
};

} // namespace

TEST_F(Window, OpensTheRememberedFolderMovesByKeysAndKeepsItAllAtClosing) {
    {
        TForm1 form;
        form.show();
        Settle();
        TBrowseController& browse = form.Browse();
        ASSERT_EQ(browse.Directory(), folder);
        EXPECT_EQ(browse.PicList().Count(), 5);
        EXPECT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_0.jpg"));
        form.Display().WaitForPicture();
        EXPECT_TRUE(form.Display().HasPicture());
        EXPECT_EQ(form.Layout().Navigation()->GridHeaderText(), QStringLiteral("Ordner \"Urlaub\""));

        TThumbGrid* grid = form.Layout().Grid();
        grid->setFocus();
        QTest::keyClick(grid, Qt::Key_Right);
        QTest::keyClick(grid, Qt::Key_Right);
        Settle(100);
        EXPECT_EQ(browse.CurrentPictNr(), 2);
        EXPECT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_2.jpg"));

        // Every visible thumbnail arrives from the background.
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < 10000 && browse.Thumbnails().PendingCount() > 0)
            Settle(50);
        for (int i = 0; i < 5; ++i)
            EXPECT_NE(browse.CellThumbnail(i), nullptr) << i;

        form.Actions().SortName->trigger();
        Settle(100);
        EXPECT_EQ(browse.CurrentPictNr(), 2) << "descending now, IMG_2 stays in the middle";
        EXPECT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_2.jpg"));
        form.Actions().SortName->trigger();
        Settle(100);

        form.close();
        QThreadPool::globalInstance()->waitForDone();
    }
    EXPECT_TRUE(ReadAll(folder + QStringLiteral("Lumo_Folder.ini")).contains("PictIdx=2"));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Thumbnails.thm")));
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("ExifCol.txt")));
    QStringList history;
    Settings().readList(QStringLiteral("FolderHist"), history);
    EXPECT_EQ(history.value(0), folder);
}

TEST_F(Window, TheHistoryDialogAndThePreviousFolderCommandOpenFolders) {
    const QString other = base + QStringLiteral("Andere/");
    QDir().mkpath(other);
    TForm1 form;
    form.show();
    Settle();
    form.Browse().SelectFolder(other);
    dialogs->QueueAnswer(folder);
    form.Actions().FolderHistory->trigger();
    EXPECT_EQ(dialogs->Requests().back().title, QStringLiteral("zuletzt besuchte Ordner"));
    EXPECT_EQ(dialogs->Requests().back().entries, (QStringList{other, folder}));
    EXPECT_EQ(form.Browse().Directory(), folder);
    form.Actions().PrevFolder->trigger();
    EXPECT_EQ(form.Browse().Directory(), other);
    form.Actions().PrevFolder->trigger();
    EXPECT_EQ(form.Browse().Directory(), folder) << "toggles between the last two";
    form.close();
}

namespace {

// Every command of the menu bar (some appear in two menus), separators left out.
QSet<QAction*> MenuBarCommands(TForm1& form) {
    QSet<QAction*> commands;
    for (QAction* menu : form.menuBar()->actions())
        for (QAction* a : menu->menu()->actions())
            if (!a->isSeparator())
                commands << a;
    return commands;
}

QPoint CellCenter(TForm1& form, int index) {
    TBrowseController& b = form.Browse();
    return b.Geometry().CellRect(index, b.TopRow()).center();
}

// A window over the fixture's folder, an empty folder beside it and an album file with the
// album "Reise" (two of the pictures) after the album "Leer".
class WindowWithAlbums : public Window {
protected:
    QString empty = base + QStringLiteral("Leer/");

    void SetUp() override {
        Window::SetUp();
        QDir().mkpath(empty);
        WriteAll(base + QStringLiteral("Album.hal"),
                 "\x02Leer\r\n\x02Reise\r\nUrlaub/IMG_1.jpg\r\nUrlaub/IMG_3.jpg\r\n");
    }
    TAlbumNode* Reise(TForm1& form) { return form.Albums().Tree().First()->GetNext(); }
};

} // namespace

TEST_F(WindowWithAlbums, EveryMenuBarCommandIsAvailableExactlyWhenItCanAct) {
    WriteSetting(keys::CurFolder, empty);
    TForm1 form;
    form.show();
    Settle();
    ASSERT_EQ(form.Browse().Directory(), empty);

    // Available at start (an empty folder), with a picture shown, with several selected, and
    // in album view. Commands whose feature is still to come are unavailable everywhere.
    const struct {
        const char* name;
        bool start, picture, several, album;
    } expected[] = {
        {"ActionPrevFolder", 1, 1, 1, 1},
        {"ActionFolderHistory", 1, 1, 1, 1},
        {"ActionFileImportPhotos", 1, 1, 1, 1},
        {"ActionFileScannerSelect", 1, 1, 1, 1},
        {"ActionFileTwainAquire", 1, 1, 1, 0}, // saves into the folder on display
        {"ActionFileClassAListSel", 1, 1, 1, 0},
        {"ActionFileClassANew", 1, 1, 1, 1},
        {"ActionFileExport1A", 0, 1, 1, 1},
        {"ActionFileExportAll", 0, 1, 1, 1},
        {"ActionAlbumDir", 1, 1, 1, 1},
        {"ActionSaveIt", 1, 1, 1, 1},
        {"ActionPrint", 0, 0, 0, 0}, // no folder of videos here
        {"ActionPrintSetup", 1, 1, 1, 1},
        {"ActionPrintPreview", 0, 0, 0, 0},
        {"ActionQuit", 1, 1, 1, 1},
        {"ActionViewFit", 1, 1, 1, 1},
        {"ActionView1to1", 1, 1, 1, 1},
        {"ActionViewFullScreen", 1, 1, 1, 1},
        {"VollbildaufanderemMonitorzeigen1", 0, 0, 0, 0}, // no full-screen window to move
        {"ActionViewDiashow", 1, 1, 1, 1},
        {"ActionViewDiashow1A", 1, 1, 1, 1},
        {"ActionBigThumbs", 1, 1, 1, 1},
        {"ActionOverviewLayout", 1, 1, 1, 1},
        {"ActionShowNavi", 1, 1, 1, 1},
        {"ActionViewRefreshTree", 1, 1, 1, 1},
        {"ActionViewFolderUpdate", 1, 1, 1, 0},
        {"ActionSortDate", 0, 1, 1, 1},
        {"ActionSortName", 0, 1, 1, 1},
        {"ActionSortFolder", 0, 0, 0, 1},
        {"ActionSortSize", 0, 1, 1, 1},
        {"ActionSavePicture", 0, 0, 0, 0}, // nothing edited
        {"ActionPictureRotateFree", 0, 1, 1, 1},
        {"ActionPictureRename", 0, 1, 1, 1},
        {"ActionDateTools", 0, 1, 1, 1},
        {"ActionPictureDelete", 0, 1, 1, 1},
        {"ActionPictureCopy", 0, 1, 1, 1},
        {"ActionCopyFileName", 0, 1, 1, 1},
        {"ActionRotateLeft", 0, 1, 1, 1},
        {"ActionRotateRight", 0, 1, 1, 1},
        {"ActionRotate180", 0, 1, 1, 1},
        {"ActionRotateAllLikeCamera", 0, 1, 1, 1},
        {"ActionMirrorHorizontal", 0, 1, 1, 1},
        {"ActionMirrorVertical", 0, 1, 1, 1},
        {"ActionPictureEdit", 0, 1, 1, 1},
        {"ActionThumbsSelected", 0, 1, 1, 1},
        {"ActionThumbsAll", 0, 1, 1, 1},
        {"ActionThumbsOutdated", 0, 1, 1, 1},
        {"ActionCollectKeywords", 1, 1, 1, 1},
        {"ActionFolderNew", 1, 1, 1, 0},
        {"MeP1ToPictFolder", 0, 0, 0, 1},
        {"ActionExtrasOptions", 1, 1, 1, 1},
        {"ActionAbout", 1, 1, 1, 1},
    };
    const QSet<QAction*> commands = MenuBarCommands(form);
    ASSERT_EQ(commands.size(), int(std::size(expected))) << "every command of the menu bar is in the table";
    const auto check = [&](const char* situation, bool(expectedState)(const decltype(expected[0])&)) {
        for (const auto& e : expected) {
            QAction* a = form.findChild<QAction*>(QString::fromLatin1(e.name));
            ASSERT_NE(a, nullptr) << e.name;
            EXPECT_TRUE(commands.contains(a)) << e.name;
            EXPECT_EQ(a->isEnabled(), expectedState(e)) << e.name << " " << situation;
            EXPECT_TRUE(a->isVisible()) << e.name << " " << situation;
        }
    };
    check("at start", [](const auto& e) { return e.start; });

    form.Browse().SelectFolder(folder);
    Settle(100);
    ASSERT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_0.jpg"));
    check("with a picture shown", [](const auto& e) { return e.picture; });

    QTest::mouseClick(form.Layout().Grid()->viewport(), Qt::LeftButton, Qt::ShiftModifier,
                      CellCenter(form, 2));
    Settle(100);
    ASSERT_EQ(form.Browse().PicList().GetSelectCount(), 3);
    check("with several selected", [](const auto& e) { return e.several; });

    form.Albums().Tree().SetSelected(Reise(form));
    Settle(100);
    ASSERT_EQ(form.Browse().ShowMode(), sm_Album);
    ASSERT_EQ(form.Browse().PicList().Count(), 2);
    check("in album view", [](const auto& e) { return e.album; });
    form.close();
}

TEST_F(WindowWithAlbums, TheGridMenuShowsWhatFitsTheViewAndLeavesTheMenuBarAsItWas) {
    TForm1 form;
    form.show();
    Settle();
    TMainActions& a = form.Actions();
    form.Albums().Tree().SetSelected(Reise(form));
    Settle(100);
    ASSERT_EQ(form.Browse().ShowMode(), sm_Album);

    bool opened = false;
    QTimer::singleShot(200, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        opened = popup != nullptr;
        EXPECT_FALSE(a.NewFolder->isVisible()) << "no new folder in an album";
        EXPECT_TRUE(a.SortFolder->isVisible());
        EXPECT_TRUE(a.SortFolder->isEnabled());
        EXPECT_TRUE(a.ToPictFolder->isEnabled());
        if (popup)
            popup->close();
    });
    QTest::mouseClick(form.Layout().Grid()->viewport(), Qt::RightButton, {}, CellCenter(form, 1));
    Settle(100);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(a.NewFolder->isVisible()) << "the menu bar keeps its entry";
    EXPECT_TRUE(a.SortFolder->isVisible());

    // In folder view the picture menu leaves out the order by folders.
    form.Browse().SelectFolder(folder);
    Settle(100);
    opened = false;
    QTimer::singleShot(200, [&] {
        QWidget* popup = QApplication::activePopupWidget();
        opened = popup != nullptr;
        EXPECT_TRUE(a.NewFolder->isVisible());
        EXPECT_FALSE(a.SortFolder->isVisible());
        if (popup)
            popup->close();
    });
    QTest::mouseClick(form.Layout().Grid()->viewport(), Qt::RightButton, {}, CellCenter(form, 1));
    Settle(100);
    EXPECT_TRUE(opened);
    EXPECT_TRUE(a.SortFolder->isVisible());
    form.close();
}

TEST_F(WindowWithAlbums, TheExportCommandsExportThe1APicturesOfTheLastFolderAlsoFromAnAlbum) {
    WriteAll(folder + QStringLiteral("ClassASel.1A"),
             "Lumo.PictSelList\r\nIMG_1.jpg\r\nIMG_3.jpg\r\nIMG_4.jpg\r\n");
    const QString target = dir.path() + QStringLiteral("/Ziel/");
    QDir().mkpath(target);
    TForm1 form;
    form.show();
    Settle();
    ASSERT_EQ(form.Browse().Directory(), folder);

    // Runs a command that opens the export dialog, exports into the user's box and gives
    // what the dialog said it would export.
    const auto exportBy = [&](QAction* command, const QString& into) {
        QString selected;
        QTimer::singleShot(100, [&] {
            auto* d = qobject_cast<TFormExp1A*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            selected = d->LabelSelCount->text();
            d->ComboBoxFormat->setCurrentIndex(5);
            d->EditMaxWidth->setText(QStringLiteral("150"));
            d->EditMaxHeight->setText(QStringLiteral("150"));
            d->EditTargetDir->setText(into);
            d->ButtonStart->click();
        });
        command->trigger();
        return selected;
    };
    EXPECT_EQ(exportBy(form.Actions().Export1A, target), QStringLiteral("3 Bilder ausgewählt"));
    EXPECT_EQ(box->Texts().value(0), QStringLiteral("3 Bilder kopiert"));
    EXPECT_EQ(
        QDir(target).entryList(QDir::Files),
        (QStringList{QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_4.jpg")}));
    EXPECT_EQ(QImageReader(target + QStringLiteral("IMG_4.jpg")).size(), QSize(150, 100));

    // In an album the marks of the folder last opened still count.
    form.Albums().Tree().SetSelected(Reise(form));
    Settle(100);
    ASSERT_EQ(form.Browse().ShowMode(), sm_Album);
    QDir(target).removeRecursively();
    QDir().mkpath(target);
    box->Clear();
    EXPECT_EQ(exportBy(form.Actions().Export1A, target), QStringLiteral("2 Bilder ausgewählt"));
    EXPECT_EQ(QDir(target).entryList(QDir::Files),
              (QStringList{QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_3.jpg")}));
    box->Clear();
    const QString second = dir.path() + QStringLiteral("/Alle/");
    QDir().mkpath(second);
    EXPECT_EQ(exportBy(form.Actions().ExportAll, second), QStringLiteral("2 Bilder ausgewählt"));
    EXPECT_EQ(box->Texts().value(0), QStringLiteral("2 Bilder kopiert"));
    form.close();
}

TEST_F(Window, PanesStayUsableWhenTheWindowShrinksGrowsAndThePanelIsHiddenAndShown) {
    TForm1 form;
    form.resize(1920, 1050);
    form.show();
    Settle();
    TMainLayout& layout = form.Layout();
    TNavigationPanel* nav = layout.Navigation();
    const int cell = form.Browse().ThumbSize() + 6;
    const auto expectUsable = [&](const char* what) {
        SCOPED_TRACE(what);
        EXPECT_TRUE(nav->isVisible());
        const TNavWidths w = nav->Widths();
        EXPECT_GE(w.folder, 120);
        EXPECT_GE(w.album, 100);
        EXPECT_EQ(w.folder + w.grid + w.album, nav->width());
        EXPECT_EQ(layout.FolderTree()->width(), w.folder);
        // The grid shows every column its width holds, and at least one.
        const int gridWidth = layout.Grid()->viewport()->width();
        EXPECT_GE(form.Browse().Geometry().Columns(), 1);
        EXPECT_EQ(gridWidth % cell, 0) << "whole cells";
        EXPECT_EQ(form.Browse().Geometry().Columns(), gridWidth / cell);
        EXPECT_GE(layout.Pages()->width(), 200);
        EXPECT_LE(nav->geometry().right(), layout.Pages()->geometry().left());
        EXPECT_LE(layout.Pages()->geometry().right(), form.width());
    };
    expectUsable("1920 wide");
    const TNavWidths full = nav->Widths();
    const int fullPanel = nav->width();

    form.Actions().ShowNavi->trigger();
    Settle(100);
    EXPECT_FALSE(nav->isVisible());
    auto* strip = form.findChild<QPushButton*>(QStringLiteral("NaviSwitch"));
    ASSERT_NE(strip, nullptr);
    EXPECT_TRUE(strip->isVisible());
    strip->click();
    Settle(100);
    expectUsable("shown again");
    EXPECT_EQ(nav->Widths(), full);
    EXPECT_EQ(nav->width(), fullPanel);
    EXPECT_TRUE(form.Actions().ShowNavi->isChecked());

    form.resize(800, 600);
    Settle(100);
    expectUsable("800 x 600");
    form.resize(1920, 1050);
    Settle(100);
    expectUsable("grown back");
    EXPECT_EQ(nav->Widths(), full);
    EXPECT_EQ(form.Browse().Geometry().Columns(),
              (full.grid - layout.Grid()->verticalScrollBar()->width()) / cell);

    form.Actions().ShowNavi->trigger();
    form.resize(800, 600);
    Settle(100);
    form.Actions().ShowNavi->trigger();
    Settle(100);
    expectUsable("shown while small");
    form.resize(1920, 1050);
    Settle(100);
    EXPECT_EQ(nav->Widths(), full);
    EXPECT_EQ(nav->width(), fullPanel);
    form.close();
}

TEST_F(Window, TheViewChecksFollowCtrlAndShiftClicksOnThePicture) {
    TForm1 form;
    form.show();
    Settle();
    form.Display().WaitForPicture();
    TMainActions& a = form.Actions();
    EXPECT_FALSE(a.FitView->isChecked());
    EXPECT_FALSE(a.OneToOne->isChecked());
    QWidget* surface = form.Layout().Display()->Surface();
    a.OneToOne->trigger();
    EXPECT_TRUE(a.OneToOne->isChecked());
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ControlModifier, QPoint(10, 10));
    EXPECT_TRUE(a.FitView->isChecked()) << "Ctrl-click returns to the fit view";
    EXPECT_FALSE(a.OneToOne->isChecked());
    a.OneToOne->trigger();
    QTest::mouseClick(surface, Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 10));
    EXPECT_EQ(form.Display().Zoom(), 2);
    EXPECT_FALSE(a.OneToOne->isChecked()) << "a zoom leaves one to one";
    EXPECT_FALSE(form.Display().OneToOne());
    form.close();
}

TEST_F(WindowWithAlbums, AnAlbumRenamedWhileShownGivesTheGridItsNewName) {
    TForm1 form;
    form.show();
    Settle();
    form.Albums().Tree().SetSelected(Reise(form));
    Settle(100);
    ASSERT_EQ(form.Layout().Navigation()->GridHeaderText(), QStringLiteral("Album \"Reise\""));
    // As the in-place editor of the album tree stores it.
    QAbstractItemModel* model = form.findChild<QTreeView*>(QStringLiteral("TreeViewAlbum"))->model();
    ASSERT_TRUE(model->setData(model->index(1, 0), QStringLiteral("Rom 2017"), Qt::EditRole));
    EXPECT_EQ(form.Layout().Navigation()->GridHeaderText(), QStringLiteral("Album \"Rom 2017\""));
    EXPECT_EQ(form.Layout().Status1()->text(), QStringLiteral("2 Bilder im Album \"Rom 2017\""));
    // Renaming another album leaves the header alone.
    ASSERT_TRUE(model->setData(model->index(0, 0), QStringLiteral("Nichts"), Qt::EditRole));
    EXPECT_EQ(form.Layout().Navigation()->GridHeaderText(), QStringLiteral("Album \"Rom 2017\""));
    form.close();
}

TEST_F(Window, OpenRequestsInAnyLetterCaseWithoutBracketsAndLineByLine) {
    const QString other = base + QStringLiteral("Andere/");
    QDir().mkpath(other);
    QFile::copy(folder + QStringLiteral("IMG_3.jpg"), other + QStringLiteral("B.jpg"));
    QFile::copy(folder + QStringLiteral("IMG_3.jpg"), other + QStringLiteral("C.jpg"));
    TForm1 form;
    form.show();
    Settle();
    const struct {
        const char* what;
        QString message;
        QString folder, shown;
    } cases[] = {
        {"lower-case verb", QStringLiteral("[open %1IMG_3.jpg]").arg(folder), folder,
         QStringLiteral("IMG_3.jpg")},
        {"no brackets", QStringLiteral("OPEN %1C.jpg").arg(other), other, QStringLiteral("C.jpg")},
        {"each line on its own", QStringLiteral("[OPEN %1B.jpg]\r\n[Open %2IMG_4.jpg]").arg(other, folder),
         folder, QStringLiteral("IMG_4.jpg")},
        {"other verbs ignored", QStringLiteral("[PRINT %1B.jpg]").arg(other), folder,
         QStringLiteral("IMG_4.jpg")},
    };
    for (const auto& c : cases) {
        form.HandleInstanceMessage(c.message.toUtf8());
        Settle(100);
        EXPECT_EQ(form.Browse().Directory(), c.folder) << c.what;
        EXPECT_EQ(form.Display().FileName(), c.folder + c.shown) << c.what;
    }
    form.close();
}

TEST_F(Window, RefreshingTheTreeLoadsTheFolderItSelects) {
    const QString gone = base + QStringLiteral("Weg/");
    QDir().mkpath(gone);
    QFile::copy(folder + QStringLiteral("IMG_0.jpg"), gone + QStringLiteral("A.jpg"));
    TForm1 form;
    form.show();
    Settle();
    form.Browse().SelectFolder(gone);
    Settle(100);
    ASSERT_EQ(form.Browse().PicList().Count(), 1);
    QDir(gone).removeRecursively();
    form.Actions().RefreshTree->trigger();
    Settle(100);
    EXPECT_EQ(form.Browse().Directory(), base);
    EXPECT_EQ(form.Browse().PicList().Count(), 0);
    EXPECT_TRUE(form.Display().FileName().isEmpty());
    EXPECT_EQ(form.Actions().FolderHistory->text(), QStringLiteral("besuchte Ordner"));
    form.close();
}

TEST_F(WindowWithAlbums, DeleteKeyRenameByClickAndKeysAndANewFolderInTheWindow) {
    TForm1 form;
    form.show();
    Settle();
    TBrowseController& browse = form.Browse();
    TThumbGrid* grid = form.Layout().Grid();
    ASSERT_EQ(browse.Directory(), folder);

    // The Delete key on the selected picture, answered Yes: into the trash.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCenter(form, 2));
    Settle(100);
    ASSERT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_2.jpg"));
    box->QueueAnswer(mr_Yes);
    QTest::keyClick(grid, Qt::Key_Delete);
    Settle(100);
    EXPECT_EQ(box->Texts().back(), NativePath(folder + QStringLiteral("IMG_2.jpg")) +
                                       QStringLiteral("\rin den Papierkorb verschieben?"));
    const QString trash =
        QString::fromLocal8Bit(qgetenv("XDG_DATA_HOME")) + QStringLiteral("/Trash/files/IMG_2.jpg");
    EXPECT_TRUE(QFileInfo::exists(trash));
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("IMG_2.jpg")));
    EXPECT_EQ(browse.PicList().Count(), 4);
    EXPECT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_3.jpg"));
    EXPECT_EQ(form.Layout().Status1()->text(),
              QStringLiteral("4 Bilder im Ordner ...") + QDir::separator() + QStringLiteral("Urlaub"));

    // A click into the name strip of a cell, a new name and Enter; the album follows.
    const QRect cell = browse.Geometry().CellRect(1, browse.TopRow());
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, QPoint(cell.center().x(), cell.bottom() - 5));
    Settle(100);
    QLineEdit* editor = grid->findChild<QLineEdit*>(QStringLiteral("RenameEdit"));
    ASSERT_NE(editor, nullptr);
    ASSERT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->text(), QStringLiteral("IMG_1"));
    QTest::keyClicks(editor, QStringLiteral("Strand"));
    QTest::keyClick(editor, Qt::Key_Return);
    Settle(100);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_TRUE(QFileInfo::exists(folder + QStringLiteral("Strand.jpg")));
    EXPECT_EQ(browse.PicList().Pictures(1).FFileName, folder + QStringLiteral("Strand.jpg"));
    EXPECT_TRUE(Reise(form)->InAlbum(folder + QStringLiteral("Strand.jpg")));

    // The menu command starts the editor too; resizing the window closes it unrenamed.
    form.Actions().Rename->trigger();
    ASSERT_TRUE(editor->isVisible());
    QTest::keyClicks(editor, QStringLiteral("Nie"));
    form.resize(form.width() - 40, form.height());
    Settle(100);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_FALSE(QFileInfo::exists(folder + QStringLiteral("Nie.jpg")));

    // A new folder appears in the tree and opens.
    QDir().mkpath(folder + QStringLiteral("neuer Ordner"));
    form.Actions().NewFolder->trigger();
    Settle(200);
    const QString made = folder + QStringLiteral("neuer Ordner1/");
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(browse.Directory(), made);
    EXPECT_EQ(form.Layout().FolderTree()->SelectedPath(), made);
    form.close();
}

TEST_F(Window, ClosingDoesNotWaitForAPictureDecodeThatHangs) {
    // A decode that does not stop when told to, as on a network drive that hangs.
    struct TGate {
        QSemaphore started, open;
        std::atomic<bool> done{false};
    };
    auto gate = std::make_shared<TGate>();
    {
        TForm1 form;
        form.Display().Decoder().SetDecodeFunction(
            [gate](const QString&, const TDisplayDecodeOptions&, const std::atomic<bool>&) {
                gate->started.release();
                gate->open.acquire();
                gate->done = true;
                return TDisplayDecoded();
            });
        form.show();
        ASSERT_TRUE(QTest::qWaitFor([&] { return gate->started.available() > 0; }, 10000));
        EXPECT_TRUE(form.Display().DecodePending());
        form.close();
    } // destroying the window must come back while the decode still hangs
    gate->open.release(10);
    EXPECT_TRUE(QTest::qWaitFor([&] { return gate->done.load(); }, 10000));
}

TEST_F(WindowWithAlbums, TypingIntoTheSearchPanelFindsPicturesAndEscapeStopsTheSearch) {
    for (const char* name : {"IMG_2.jpg", "Sub/IMG_9.jpg"}) {
        const QString path = folder + QString::fromLatin1(name);
        QDir().mkpath(ExtractFilePath(path));
        if (!QFileInfo::exists(path))
            QFile::copy(folder + QStringLiteral("IMG_0.jpg"), path);
        TExifDataEx record;
        record.LoadFromFile(path);
        record.SetKeywords(QStringLiteral("Gabi; Strand"));
        StoreExif(path, record);
    }
    TForm1 form;
    form.show();
    Settle();
    ASSERT_EQ(form.Browse().Directory(), folder);
    TSearchPanel* panel = form.Layout().SearchPanel();
    QSignalSpy finished(&form.Search(), &TSearchController::Finished);
    panel->TextBox()->setFocus();
    QTest::keyClicks(panel->TextBox()->lineEdit(), QStringLiteral("Gabi"));
    QTest::keyClick(panel->TextBox(), Qt::Key_Return);
    ASSERT_TRUE(finished.wait(10000));
    Settle(100);
    EXPECT_EQ(form.Browse().ShowMode(), sm_SearchResult);
    EXPECT_EQ(form.Browse().PicList().Count(), 2);
    EXPECT_EQ(form.Layout().Navigation()->GridHeaderText(), QStringLiteral("Gefundene Bilder"));
    EXPECT_EQ(form.Layout().Status1()->text(), QStringLiteral("2 Bilder im Suchergebnis"));
    EXPECT_EQ(panel->ConditionBox()->currentText(), QStringLiteral("'Gabi' in __"));
    EXPECT_EQ(form.Display().FileName(), folder + QStringLiteral("IMG_2.jpg"));

    // Escape while the subfolder is searched: what the folder above gave is shown.
    std::promise<void> escaped, reached;
    std::shared_future<void> release = escaped.get_future().share();
    form.Search().SetFolderHook([&](const QString& f) {
        if (f == folder + QStringLiteral("Sub/")) {
            reached.set_value();
            release.wait();
        }
    });
    QTest::keyClick(panel->TextBox(), Qt::Key_Return);
    EXPECT_TRUE(form.Search().Running());
    reached.get_future().wait();
    QTest::keyClick(panel->TextBox(), Qt::Key_Escape);
    escaped.set_value();
    ASSERT_TRUE(finished.wait(10000));
    EXPECT_EQ(form.Browse().PicList().Count(), 1) << form.Layout().Status1()->text().toStdString();
    EXPECT_TRUE(box->Requests().empty());
    form.close();
}

TEST_F(WindowWithAlbums, APictureDroppedOnAnAlbumIsShownThereAndKeptAfterARestart) {
    {
        TForm1 form;
        form.show();
        Settle();
        ASSERT_EQ(form.Browse().PicList().Count(), 5);
        auto* albumView = form.findChild<TAlbumTreeView*>(QStringLiteral("TreeViewAlbum"));
        ASSERT_TRUE(albumView);
        TAlbumNode* leer = form.Albums().Tree().First();
        const QPoint onLeer = albumView->visualRect(albumView->Model().IndexOf(leer)).center();
        const int dragged =
            form.Browse().PicList().FindPictureByFileName(folder + QStringLiteral("IMG_4.jpg"));
        form.Browse().setCurrentPictNrAndSel(dragged);
        ASSERT_EQ(form.Browse().BeginDrag(), dragged);
        // As the grid's drag reaches the album tree.
        QMimeData mime;
        mime.setData(QString::fromLatin1(kGridPictureMime), QByteArray::number(dragged));
        QDragEnterEvent enter(onLeer, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(albumView->viewport(), &enter);
        QDragMoveEvent move(onLeer, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(albumView->viewport(), &move);
        EXPECT_TRUE(move.isAccepted());
        EXPECT_EQ(form.Layout().Status1()->text(), QStringLiteral("Leer"));
        QDropEvent drop(onLeer, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(albumView->viewport(), &drop);
        EXPECT_TRUE(drop.isAccepted());
        form.Browse().EndDrag();
        Settle(100);
        EXPECT_TRUE(leer->InAlbum(folder + QStringLiteral("IMG_4.jpg")))
            << box->Texts().join(u'|').toStdString();
        // The same picture again is not taken.
        QDragMoveEvent again(onLeer, Qt::MoveAction, &mime, Qt::LeftButton, {});
        QApplication::sendEvent(albumView->viewport(), &again);
        EXPECT_FALSE(again.isAccepted());

        form.AlbumOperations().SelectAlbumNode(leer);
        EXPECT_EQ(form.Browse().ShowMode(), sm_Album);
        ASSERT_EQ(form.Browse().PicList().Count(), 1);
        EXPECT_EQ(form.Browse().PicList().Pictures(0).FFileName, folder + QStringLiteral("IMG_4.jpg"));
        // The album's menu offers the export.
        form.Albums().Tree().SetPopUpNode(leer);
        bool exportOffered = false;
        for (const TAlbumMenuItem& item : form.Albums().Controller().DoPopup())
            if (!item.separator && item.command == TAlbumCommand::Export)
                exportOffered = item.enabled;
        EXPECT_TRUE(exportOffered);
        form.close();
    }
    TForm1 again;
    TAlbumNode* leer = again.Albums().Tree().First();
    ASSERT_TRUE(leer);
    EXPECT_EQ(leer->Text(), QStringLiteral("Leer"));
    EXPECT_TRUE(leer->InAlbum(folder + QStringLiteral("IMG_4.jpg"))) << "kept in the album file";
}
