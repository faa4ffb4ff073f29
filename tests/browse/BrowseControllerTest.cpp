#include "browse/BrowseController.h"

#include "albums/ClassAList.h"
#include "browse/FolderHistory.h"
#include "browse/PictureDisplay.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/MetadataCache.h"
#include "settings/FolderSettings.h"
#include "settings/Ini.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A browse controller without windows over folders of small picture files; the grid is
// 640 x 318 pixels: 6 columns, 3 visible rows.
class Browse : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    TScopedScriptedMsgBox box;
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};

    Browse() { browse.SetGridSize(640, 318); }
    ~Browse() override { SetSettings(std::move(previous)); }

    QString Folder(const QString& name, int pictures) {
        const QString folder = root + name + u'/';
        QDir().mkpath(folder);
        for (int i = 0; i < pictures; ++i)
            WriteAll(folder + QStringLiteral("P%1.jpg").arg(i, 2, 10, QLatin1Char('0')),
                     "not really a picture");
        return folder;
    }
    void Open(const QString& folder) {
        browse.SelectFolder(folder);
        browse.ShowPendingPicture();
    }
    QList<int> Selected() { return browse.PicList().SelectedIndexes(); }
};

} // namespace

TEST_F(Browse, AFolderOpensAtItsRememberedPictureAndItsTexts) {
    const QString a = Folder(QStringLiteral("Urlaub"), 10);
    {
        TFolderSettings settings(a);
        settings.SetPictIdx(4);
    }
    QStringList statuses;
    QObject::connect(&browse, &TBrowseController::StatusTextChanged,
                     [&](const QString& t) { statuses << t; });
    Open(a);
    EXPECT_EQ(browse.Directory(), a);
    EXPECT_EQ(browse.CurrentPictNr(), 4);
    EXPECT_EQ(display.FileName(), a + QStringLiteral("P04.jpg"));
    EXPECT_EQ(Selected(), QList<int>{4});
    EXPECT_EQ(statuses.last(),
              QStringLiteral("10 Bilder im Ordner ...") + QDir::separator() + QStringLiteral("Urlaub"));
    EXPECT_EQ(ReadSetting(keys::CurFolder), a);
    EXPECT_EQ(history.Folders().front(), a);

    const QString one = Folder(QStringLiteral("Eins"), 1);
    Open(one);
    EXPECT_EQ(statuses.last(),
              QStringLiteral("1 Bild im Ordner ...") + QDir::separator() + QStringLiteral("Eins"));
}

TEST_F(Browse, AStoredIndexBeyondTheListOpensAtTheFirstPicture) {
    const QString a = Folder(QStringLiteral("A"), 10);
    {
        TFolderSettings settings(a);
        settings.SetPictIdx(57);
    }
    Open(a);
    EXPECT_EQ(browse.CurrentPictNr(), 0);
}

TEST_F(Browse, TheIndexIsWrittenOnlyWhenItChanged) {
    const QString a = Folder(QStringLiteral("A"), 10);
    const QString b = Folder(QStringLiteral("B"), 3);
    const QString ini = a + QStringLiteral("Lumo_Folder.ini");
    Open(a);
    Open(b);
    EXPECT_FALSE(QFileInfo::exists(ini)) << "left where it opened: nothing to write";
    Open(a);
    browse.setCurrentPictNrAndSel(7);
    Open(b);
    EXPECT_TRUE(ReadAll(ini).contains("PictIdx=7"));
    const QDateTime written = QFileInfo(ini).lastModified();
    Open(a);
    EXPECT_EQ(browse.CurrentPictNr(), 7);
    Open(b);
    EXPECT_EQ(QFileInfo(ini).lastModified(), written);
}

TEST_F(Browse, AVanishedFolderFallsBackToItsParentThenToNone) {
    const QString parent = Folder(QStringLiteral("Eltern"), 2);
    const QString child = Folder(QStringLiteral("Eltern/Kind"), 3);
    Open(child);
    // The metadata cache check of the folder opened writes into it in the background.
    QThreadPool::globalInstance()->waitForDone();
    QDir(child).removeRecursively();
    browse.LoadFolder();
    EXPECT_EQ(browse.Directory(), parent);
    EXPECT_EQ(browse.PicList().Count(), 2);
    QThreadPool::globalInstance()->waitForDone();
    QDir(parent).removeRecursively();
    browse.LoadFolder();
    EXPECT_EQ(browse.Directory(), root);
    EXPECT_EQ(ReadSetting(keys::CurFolder), root);
}

// A "Lumo_Folder.ini" that cannot be read (here a folder of that name) is no reason to stop:
// the folder opens, and its settings live at the mirror path like those of a folder that
// cannot be written.
TEST_F(Browse, AFolderWhoseSettingsCannotBeReadOpensAndKeepsThemAtTheMirrorPath) {
    const QString a = Folder(QStringLiteral("Gesperrt"), 10);
    const QString b = Folder(QStringLiteral("Anders"), 2);
    QDir().mkpath(a + QStringLiteral("Lumo_Folder.ini"));
    QStringList statuses;
    QObject::connect(&browse, &TBrowseController::StatusTextChanged,
                     [&](const QString& t) { statuses << t; });
    Open(a);
    EXPECT_EQ(browse.Directory(), a);
    EXPECT_EQ(browse.PicList().Count(), 10);
    EXPECT_EQ(browse.CurrentPictNr(), 0);
    const QString mirror = MirrorPath(a + QStringLiteral("Lumo_Folder.ini"));
    EXPECT_TRUE(statuses.last().startsWith(QStringLiteral("Ordnereinstellungen nicht lesbar")))
        << statuses.last().toStdString();
    EXPECT_TRUE(statuses.last().contains(QDir::toNativeSeparators(mirror)));

    browse.setCurrentPictNrAndSel(6);
    Open(b); // leaving writes the index, to the mirror path
    EXPECT_TRUE(ReadAll(mirror).contains("PictIdx=6"));
    Open(a);
    EXPECT_EQ(browse.CurrentPictNr(), 6) << "read back from the mirror path";
    EXPECT_TRUE(QFileInfo(a + QStringLiteral("Lumo_Folder.ini")).isDir())
        << "the folder's own entry is left alone";
}

// The check of the opened folder's metadata cache runs on a worker; what goes wrong there
// is shown afterwards on the user-interface thread, in one message.
TEST_F(Browse, ProblemsOfTheOpenedFoldersCacheAreShownInOneMessage) {
    const QString a = Folder(QStringLiteral("Defekt"), 3);
    // P01 is a JPEG whose Exif block is damaged, the cache has a line that is no UTF-8.
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray broken = EncodeJpeg(image, 80);
    broken.insert(2, QByteArray("\xFF\xE1\x00\x10"
                                "Exif\0\0"
                                "XXXXXX",
                                16));
    WriteAll(a + QStringLiteral("P01.jpg"), broken);
    WriteAll(a + QStringLiteral("ExifCol.txt"), "\xEF\xBB\xBF[P_P00.jpg]\r\nT=K\xE4se\r\nTS=0\r\n\r\n");
    box->SetResponder([](const TMsgRequest&) { return int(mr_OK); });
    Open(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->Requests().empty(); }, 10000));
    const TMsgRequest& shown = box->Requests().front();
    EXPECT_EQ(shown.operation, QStringLiteral("ErrInfo"));
    EXPECT_TRUE(shown.text.startsWith(QStringLiteral("Beim Aktualisieren des Exif-Caches von\r") +
                                      QDir::toNativeSeparators(a)))
        << shown.text.toStdString();
    EXPECT_TRUE(
        shown.text.contains(QStringLiteral("enthält in Zeile 2 ein nicht interpretierbares Zeichen")));
    EXPECT_TRUE(shown.text.contains(QDir::toNativeSeparators(a + QStringLiteral("P01.jpg"))))
        << "names the picture";
    EXPECT_EQ(box->Requests().size(), 1u);

    // The unreadable picture got an entry as the cache would be built with, so the next check
    // neither reads nor reports it again.
    const QString cache = QString::fromUtf8(ReadAll(a + QStringLiteral("ExifCol.txt")));
    EXPECT_TRUE(cache.contains(QStringLiteral("[P_P01.jpg]\r\nDO=1\r\nTS="))) << cache.toStdString();
    QStringList again;
    CheckFolderCache(a, nullptr, [&](const QString& path, const QString&) { again << path; });
    EXPECT_TRUE(again.isEmpty()) << again.join(u' ').toStdString();
}

TEST_F(Browse, KeysMoveThroughTheGridAndStopAtItsEdges) {
    Open(Folder(QStringLiteral("A"), 22)); // the last row holds 18..21
    struct {
        int start;
        int key;
        Qt::KeyboardModifiers mods;
        int expected;
    } cases[] = {
        {19, Qt::Key_End, Qt::NoModifier, 19}, // its last cell does not exist
        {19, Qt::Key_End, Qt::ControlModifier, 21}, {19, Qt::Key_Down, Qt::NoModifier, 19},
        {3, Qt::Key_Up, Qt::NoModifier, 3},         {3, Qt::Key_Down, Qt::NoModifier, 9},
        {15, Qt::Key_Home, Qt::NoModifier, 12},     {15, Qt::Key_Right, Qt::NoModifier, 16},
        {0, Qt::Key_Left, Qt::NoModifier, 0},
    };
    for (const auto& c : cases) {
        browse.setCurrentPictNrAndSel(c.start);
        browse.MouseUp(c.start, Qt::NoModifier);
        EXPECT_TRUE(browse.KeyPressed(c.key, c.mods)) << "consumed";
        EXPECT_EQ(browse.CurrentPictNr(), c.expected) << c.start << " key " << c.key;
        EXPECT_EQ(Selected(), QList<int>{c.expected});
    }
    EXPECT_FALSE(browse.KeyPressed(Qt::Key_A, Qt::NoModifier));
    // Down from row 0 keeps the row in view: the grid scrolls only when needed.
    browse.setCurrentPictNrAndSel(20);
    EXPECT_EQ(browse.TopRow(), 1);
    EXPECT_TRUE(browse.MoreBelow() == false);
}

TEST_F(Browse, ClicksAndShiftSelectRanges) {
    Open(Folder(QStringLiteral("A"), 12));
    browse.MouseDown(7, TCellZone::Picture, Qt::LeftButton, Qt::NoModifier);
    browse.MouseUp(7, Qt::NoModifier);
    browse.MouseDown(3, TCellZone::Picture, Qt::LeftButton, Qt::ShiftModifier);
    browse.MouseUp(3, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{3, 4, 5, 6, 7}));
    EXPECT_EQ(browse.CurrentPictNr(), 3);
    browse.MouseUp(5, Qt::ControlModifier);
    EXPECT_EQ(Selected(), (QList<int>{3, 4, 6, 7})) << "Ctrl toggles only that one";
    browse.KeyPressed(Qt::Key_Right, Qt::ShiftModifier);
    EXPECT_EQ(Selected(), (QList<int>{4, 5})) << "from the anchor 5 to the picture after the current 3";
    browse.MouseDown(30, TCellZone::Picture, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(browse.CurrentPictNr(), 11) << "below the last picture: the last";
}

TEST_F(Browse, TheOneAZoneMarksInFolderViewOnly) {
    const QString a = Folder(QStringLiteral("A"), 4);
    Open(a);
    browse.MouseDown(2, TCellZone::ClassA, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(ReadAll(a + QStringLiteral("ClassASel.1A")), QByteArray("Lumo.PictSelList\r\nP02.jpg\r\n"));
    EXPECT_TRUE(browse.CellInfo(2).classA);

    browse.ShowList(sm_Album, {a + QStringLiteral("P01.jpg"), a + QStringLiteral("P03.jpg")},
                    QStringLiteral("Album \"x\""), QStringLiteral("Album \"x\""));
    browse.MouseDown(1, TCellZone::ClassA, Qt::LeftButton, Qt::NoModifier);
    EXPECT_EQ(ReadAll(a + QStringLiteral("ClassASel.1A")), QByteArray("Lumo.PictSelList\r\nP02.jpg\r\n"));
    EXPECT_FALSE(browse.CellInfo(0).classA);
}

TEST_F(Browse, SortingKeepsTheShownPictureCurrent) {
    const QString a = Folder(QStringLiteral("A"), 6);
    browse.ShowList(
        sm_Album,
        {a + QStringLiteral("P00.jpg"), a + QStringLiteral("P03.jpg"), a + QStringLiteral("P05.jpg")},
        QStringLiteral("Album"), QStringLiteral("Album"));
    browse.setCurrentPictNr(0);
    browse.ShowPendingPicture();
    ASSERT_EQ(display.FileName(), a + QStringLiteral("P00.jpg"));
    browse.Sort(TSortCommand::Name); // already by name: now descending
    browse.ShowPendingPicture();
    EXPECT_EQ(browse.PicList().SortedBy(), sb_FileNameB);
    EXPECT_EQ(browse.CurrentPictNr(), 2);
    EXPECT_EQ(display.FileName(), a + QStringLiteral("P00.jpg"));
}

TEST_F(Browse, AnActionRunsForEachSelectedPictureUntilEscape) {
    Open(Folder(QStringLiteral("A"), 6));
    for (int i : {1, 3, 4})
        browse.PicList().setSelected(i, true);
    browse.PicList().setSelected(0, false);
    QStringList seen;
    browse.ExecuteAction4Selected([&] { seen << QFileInfo(display.FileName()).fileName(); });
    EXPECT_EQ(seen, (QStringList{"P01.jpg", "P03.jpg", "P04.jpg"}));
    seen.clear();
    browse.ExecuteAction4Selected([&] {
        seen << QFileInfo(display.FileName()).fileName();
        browse.SetCanceling(true);
    });
    EXPECT_EQ(seen, QStringList{QStringLiteral("P01.jpg")});
}

TEST_F(Browse, APictureDraggedBehindTheLastCellMovesToTheEnd) {
    Open(Folder(QStringLiteral("A"), 5));
    EXPECT_FALSE(browse.MovePicture(2, 2)) << "onto its own cell";
    EXPECT_TRUE(browse.MovePicture(1, 40));
    QStringList names;
    for (int i = 0; i < browse.PicList().Count(); ++i)
        names << QFileInfo(browse.PicList().Pictures(i).FFileName).fileName();
    EXPECT_EQ(names, (QStringList{"P00.jpg", "P02.jpg", "P03.jpg", "P04.jpg", "P01.jpg"}));
    EXPECT_EQ(browse.CurrentPictNr(), 4);
    EXPECT_TRUE(QFileInfo::exists(browse.Directory() + QStringLiteral("P01.jpg"))) << "nothing moved on disk";
}

TEST_F(Browse, TheMoreLabelShowsTheNextPage) {
    Open(Folder(QStringLiteral("A"), 40));
    browse.setCurrentPictNrAndSel(0);
    EXPECT_TRUE(browse.MoreBelow());
    browse.ShowNextPage();
    EXPECT_EQ(browse.CurrentPictNr(), 18) << "the first picture after the three visible rows";
}

TEST_F(Browse, AClickIntoTheNameStripAsksForRenamingTheDeleteKeyForDeleting) {
    Open(Folder(QStringLiteral("A"), 5));
    QSignalSpy rename(&browse, &TBrowseController::RenameRequested);
    QSignalSpy remove(&browse, &TBrowseController::DeleteRequested);
    const struct {
        const char* what;
        TCellZone zone;
        Qt::MouseButton button;
        Qt::KeyboardModifiers modifiers;
        bool renames;
    } cases[] = {
        {"name strip", TCellZone::Rename, Qt::LeftButton, {}, true},
        {"album icon's corner of the strip", TCellZone::Album, Qt::LeftButton, {}, true},
        {"with Ctrl", TCellZone::Rename, Qt::LeftButton, Qt::ControlModifier, false},
        {"with Shift", TCellZone::Rename, Qt::LeftButton, Qt::ShiftModifier, false},
        {"right button", TCellZone::Rename, Qt::RightButton, {}, false},
        {"the picture", TCellZone::Picture, Qt::LeftButton, {}, false},
    };
    for (const auto& c : cases) {
        rename.clear();
        browse.MouseDown(2, c.zone, c.button, c.modifiers);
        EXPECT_EQ(rename.count(), c.renames ? 1 : 0) << c.what;
    }
    EXPECT_EQ(browse.CurrentPictNr(), 2);
    browse.BeginDrag();
    rename.clear();
    browse.MouseDown(3, TCellZone::Rename, Qt::LeftButton, {});
    EXPECT_EQ(rename.count(), 0) << "not while dragging";
    browse.EndDrag();

    EXPECT_TRUE(browse.KeyPressed(Qt::Key_Delete, {}));
    EXPECT_EQ(remove.count(), 1);
}

namespace {

// Holds the decodes of chosen files until it is opened, and notes for each whether it was
// told to stop by then.
struct TDecodeGate {
    QSemaphore started, open;
    QMutex mutex;
    QHash<QString, bool> cancelled;
    int Finished() {
        QMutexLocker lock(&mutex);
        return int(cancelled.size());
    }
};

TDisplayDecoded SmallPicture() {
    TDisplayDecoded d;
    d.image = QImage(40, 30, QImage::Format_RGB32);
    d.image.fill(Qt::gray);
    d.pictureSize = d.image.size();
    return d;
}

} // namespace

TEST_F(Browse, AnotherFolderCancelsTheDecodeAhead) {
    const QString a = Folder(QStringLiteral("A"), 4);
    const QString b = Folder(QStringLiteral("B"), 2);
    auto gate = std::make_shared<TDecodeGate>();
    display.Decoder().SetDecodeFunction(
        [gate, a](const QString& path, const TDisplayDecodeOptions&, const std::atomic<bool>& cancel) {
            if (path.startsWith(a) && !path.endsWith(QStringLiteral("P00.jpg"))) {
                gate->started.release();
                gate->open.acquire();
                QMutexLocker lock(&gate->mutex);
                gate->cancelled[path] = cancel.load();
            }
            return SmallPicture();
        });
    display.SetBackgroundDecoding(true);
    display.SetPanelSize({400, 300});
    Open(a);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !display.DecodePending(); }));
    ASSERT_TRUE(gate->started.tryAcquire(2, 10000)) << "the next two are decoded ahead";

    browse.SelectFolder(b);
    gate->open.release(2);
    // No event handled meanwhile: only the folder change itself can have stopped them.
    for (int i = 0; i < 1000 && gate->Finished() < 2; ++i)
        QThread::msleep(10);
    ASSERT_EQ(gate->Finished(), 2);
    for (auto it = gate->cancelled.cbegin(); it != gate->cancelled.cend(); ++it)
        EXPECT_TRUE(it.value()) << it.key().toStdString();

    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return display.FileName() == b + QStringLiteral("P00.jpg") && !display.DecodePending(); }));
    display.Decoder().WaitForIdle();
    EXPECT_FALSE(display.Decoder().Cached(a + QStringLiteral("P01.jpg")))
        << "nothing of the folder left is kept";
    EXPECT_TRUE(display.Decoder().Cached(b + QStringLiteral("P01.jpg"))) << "the new folder is decoded ahead";
}
