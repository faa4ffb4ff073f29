#include "browse/FileCommands.h"

#include "albums/AlbumTree.h"
#include "albums/ClassAList.h"
#include "browse/BrowseController.h"
#include "browse/ClipboardCopy.h"
#include "browse/FileDrop.h"
#include "browse/FolderHistory.h"
#include "browse/PictureDisplay.h"
#include "browse/RenameEditor.h"
#include "browse/ThumbGrid.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "platform/FileSystemServices.h"
#include "platform/ProgramStarter.h"
#include "settings/FolderSettings.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <cerrno>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// The folders below the prefix `other` play another drive: a rename across fails there as
// it does between file systems. The trash can be made to fail.
class TTwoDrives : public TFileSystemServices {
public:
    QString other;
    bool trashFails = false;
    bool ignoreCase = false;

    bool OnOther(const QString& path) const { return path.startsWith(other); }
    bool MoveToTrash(const QString& path, QString* error) override {
        return !trashFails && TFileSystemServices::MoveToTrash(path, error);
    }
    bool RenameFile(const QString& from, const QString& to, bool replace, int* errorNumber) override {
        if (OnOther(from) != OnOther(to)) {
            if (errorNumber)
                *errorNumber = EXDEV;
            return false;
        }
        return TFileSystemServices::RenameFile(from, to, replace, errorNumber);
    }
    bool SameFileSystem(const QString& a, const QString& b) override {
        return OnOther(a) == OnOther(b) && TFileSystemServices::SameFileSystem(a, b);
    }
    bool IgnoresCase(const QString& path) override {
        return ignoreCase || TFileSystemServices::IgnoresCase(path);
    }
};

// Records what it is asked to start.
class TRecordingStarter : public TProgramStarter {
public:
    QStringList started;
    QString workingFolder;
    bool StartDetached(const QString& program, const QStringList& arguments, const QString& folder) override {
        started << program + QStringLiteral(" | ") + arguments.join(QStringLiteral(" | "));
        workingFolder = folder;
        return true;
    }
    bool OpenWithDefaultApplication(const QString& path) override {
        started << QStringLiteral("open | ") + path;
        return true;
    }
    QString FindOnPath(const QString&) override { return {}; }
};

QByteArray Picture(int seed) {
    QImage img(40, 30, QImage::Format_RGB32);
    img.fill(QColor::fromHsv(seed * 40 % 360, 200, 200));
    return EncodeJpeg(img, 90);
}

// A browse controller without windows over a folder "fotos" of real small JPEG pictures,
// with albums and the file commands; folders below "D/" lie on another drive.
class Files : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString root = dir.path() + u'/';
    QString fotos = root + QStringLiteral("fotos/");
    QString other = root + QStringLiteral("D/");
    TScopedScriptedMsgBox box;
    std::unique_ptr<TUserSettings> previous = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};
    TAlbumTree albums;
    TFileCommands files{browse, display, &albums};
    TTwoDrives* drives = nullptr;
    std::unique_ptr<TFileSystemServices> previousFs;
    TRecordingStarter* starter = nullptr;
    std::unique_ptr<TProgramStarter> previousStarter;

    Files() {
        browse.SetGridSize(640, 318);
        auto fs = std::make_unique<TTwoDrives>();
        fs->other = other;
        drives = fs.get();
        previousFs = SetFileSystem(std::move(fs));
        auto s = std::make_unique<TRecordingStarter>();
        starter = s.get();
        previousStarter = SetPrograms(std::move(s));
    }
    ~Files() override {
        QThreadPool::globalInstance()->waitForDone();
        SetPrograms(std::move(previousStarter));
        SetFileSystem(std::move(previousFs));
        SetSettings(std::move(previous));
    }

    QString Folder(const QString& path, int pictures) {
        QDir().mkpath(path);
        for (int i = 0; i < pictures; ++i)
            WriteAll(path + QStringLiteral("IMG_%1.jpg").arg(i), Picture(i));
        return path;
    }
    // Opens a folder and waits for its metadata cache.
    void Open(const QString& folder) {
        browse.SelectFolder(folder);
        browse.ShowPendingPicture();
        QThreadPool::globalInstance()->waitForDone();
    }
    void Show(int index) {
        browse.setCurrentPictNrAndSel(index);
        browse.ShowPendingPicture();
    }
    QString Cache(const QString& folder) {
        return QString::fromUtf8(ReadAll(folder + QStringLiteral("ExifCol.txt")));
    }
    QStringList Listed() {
        QStringList names;
        for (int i = 0; i < browse.PicList().Count(); ++i)
            names << ExtractFileName(browse.PicList().Pictures(i).FFileName);
        return names;
    }
    static QString TrashFiles() {
        return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
               QStringLiteral("/Trash/files/");
    }
    TAlbumNode* Album(const QString& name, const QStringList& pictures, TAlbumNode* parent = nullptr) {
        TAlbumNode* node = albums.AddAlbum(parent, name);
        for (const QString& p : pictures)
            node->Add(p, true);
        return node;
    }
    QStringList AlbumPictures(TAlbumNode* node) {
        return node->FileList() ? node->FileList()->ToStringList() : QStringList();
    }
};

} // namespace

TEST_F(Files, RenamingFollowsThePictureEverywhere) {
    Folder(fotos, 5);
    const QString old = fotos + QStringLiteral("IMG_1.jpg");
    TAlbumNode* reise = Album(QStringLiteral("Reise"), {old});
    Open(fotos);
    browse.ClassA().Toggle(old);
    browse.ClassA().SaveClassAList(fotos, browse.FolderSettings());
    Show(1);
    ASSERT_TRUE(Cache(fotos).contains(QStringLiteral("[P_IMG_1.jpg]")));
    EXPECT_EQ(files.RenameStartText(), QStringLiteral("IMG_1"));
    QSignalSpy renamed(&files, &TFileCommands::PictureRenamed);

    ASSERT_TRUE(files.RenameShownPicture(QStringLiteral("Urlaub 1")));
    const QString now = fotos + QStringLiteral("Urlaub 1.jpg");
    EXPECT_FALSE(QFileInfo::exists(old));
    EXPECT_EQ(ReadAll(now), Picture(1));
    EXPECT_EQ(browse.PicList().Pictures(1).FFileName, now);
    EXPECT_EQ(display.FileName(), now);
    EXPECT_EQ(AlbumPictures(reise), QStringList{now});
    EXPECT_FALSE(Cache(fotos).contains(QStringLiteral("[P_IMG_1.jpg]")));
    EXPECT_TRUE(Cache(fotos).contains(QStringLiteral("[P_Urlaub 1.jpg]")));
    EXPECT_TRUE(browse.ClassA().isClassA(now));
    EXPECT_FALSE(browse.ClassA().isClassA(old));
    EXPECT_TRUE(ReadAll(fotos + browse.FolderSettings().ClassAListName()).contains("Urlaub 1.jpg"));
    ASSERT_EQ(renamed.count(), 1);
    EXPECT_EQ(renamed.front(), (QList<QVariant>{old, now}));
    EXPECT_TRUE(box->Texts().isEmpty());

    // A dot in the edited text stays part of the name: the extension cannot change.
    ASSERT_TRUE(files.RenameShownPicture(QStringLiteral("a.b")));
    EXPECT_TRUE(QFileInfo::exists(fotos + QStringLiteral("a.b.jpg")));
    EXPECT_EQ(display.FileName(), fotos + QStringLiteral("a.b.jpg"));
    EXPECT_EQ(AlbumPictures(reise), QStringList{fotos + QStringLiteral("a.b.jpg")});
}

TEST_F(Files, ARenameThatFailsChangesNothing) {
    Folder(fotos, 3);
    const QString old = fotos + QStringLiteral("IMG_1.jpg");
    const QString taken = fotos + QStringLiteral("IMG_2.jpg");
    TAlbumNode* reise = Album(QStringLiteral("Reise"), {old});
    Open(fotos);
    Show(1);
    const QString cacheBefore = Cache(fotos);
    EXPECT_FALSE(files.RenameShownPicture(QStringLiteral("IMG_2")));
    EXPECT_EQ(box->Texts(),
              QStringList{QStringLiteral("Umbenennen von\r") + NativePath(old) + QStringLiteral("\rin\r") +
                          NativePath(taken) + QStringLiteral("\rgescheitert")});
    EXPECT_EQ(ReadAll(old), Picture(1));
    EXPECT_EQ(ReadAll(taken), Picture(2)) << "the other picture is never overwritten";
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_1.jpg"),
                                     QStringLiteral("IMG_2.jpg")}));
    EXPECT_EQ(AlbumPictures(reise), QStringList{old});
    EXPECT_EQ(display.FileName(), old);
    EXPECT_EQ(Cache(fotos), cacheBefore);

    box->Clear();
    EXPECT_FALSE(files.RenameShownPicture(QStringLiteral("  "))) << "an empty name is no rename";
    EXPECT_TRUE(QFileInfo::exists(old));
    EXPECT_TRUE(box->Texts().isEmpty());
}

TEST_F(Files, DeletingAPictureInTwoAlbumsAsksTheAlbumQuestionFirst) {
    Folder(fotos, 4);
    const QString pic = fotos + QStringLiteral("IMG_1.jpg");
    TAlbumNode* reise = Album(QStringLiteral("Reise"), {pic});
    TAlbumNode* kinder = Album(QStringLiteral("Kinder"), {pic}, Album(QStringLiteral("Familie"), {}));
    Open(fotos);
    Show(1);
    const QString albumQuestion =
        QStringLiteral("Das Bild\r") + NativePath(pic) +
        QStringLiteral("\rist in folgenden Alben enthalten:\r\rReise\r\nFamilie\\Kinder\r\n"
                       "\rSoll es dennoch in den Papierkorb verschoben werden?\r\rAchtung:\r"
                       "Wenn Sie mit \"Ja\" antworten, wird das Bild in\r"
                       "den Papierkorb verschoben und aus allen Alben entfernt.");

    // No keeps file, list and albums.
    files.DeleteSelectedPictures();
    EXPECT_EQ(box->Texts(), QStringList{albumQuestion});
    EXPECT_EQ(box->Requests().front().operation, QStringLiteral("NoYes"));
    EXPECT_TRUE(QFileInfo::exists(pic));
    EXPECT_EQ(browse.PicList().Count(), 4);
    EXPECT_EQ(AlbumPictures(reise), QStringList{pic});
    EXPECT_EQ(AlbumPictures(kinder), QStringList{pic});

    // Yes to the albums but No to the trash: still nothing changes.
    box->Clear();
    box->QueueAnswer(mr_Yes);
    box->QueueAnswer(mr_No);
    files.DeleteSelectedPictures();
    EXPECT_EQ(
        box->Texts(),
        (QStringList{albumQuestion, NativePath(pic) + QStringLiteral("\rin den Papierkorb verschieben?")}));
    EXPECT_TRUE(QFileInfo::exists(pic));
    EXPECT_EQ(AlbumPictures(reise), QStringList{pic});

    // Yes and Yes: into the trash, out of list, albums and cache; the next picture is shown.
    box->QueueAnswer(mr_Yes);
    box->QueueAnswer(mr_Yes);
    files.DeleteSelectedPictures();
    browse.ShowPendingPicture();
    EXPECT_FALSE(QFileInfo::exists(pic));
    EXPECT_EQ(ReadAll(TrashFiles() + QStringLiteral("IMG_1.jpg")), Picture(1));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_2.jpg"),
                                     QStringLiteral("IMG_3.jpg")}));
    EXPECT_TRUE(AlbumPictures(reise).isEmpty());
    EXPECT_TRUE(AlbumPictures(kinder).isEmpty());
    EXPECT_FALSE(Cache(fotos).contains(QStringLiteral("[P_IMG_1.jpg]")));
    EXPECT_TRUE(Cache(fotos).contains(QStringLiteral("[P_IMG_2.jpg]")));
    EXPECT_EQ(display.FileName(), fotos + QStringLiteral("IMG_2.jpg"));
    EXPECT_EQ(browse.GridCurrent(), 1);
}

TEST_F(Files, TheLastPictureGoneShowsThePictureBeforeOrNone) {
    Folder(fotos, 2);
    Open(fotos);
    Show(1);
    box->QueueAnswer(mr_Yes);
    files.DeleteSelectedPictures();
    browse.ShowPendingPicture();
    EXPECT_EQ(display.FileName(), fotos + QStringLiteral("IMG_0.jpg")) << "clamped to the last";
    box->QueueAnswer(mr_Yes);
    files.DeleteSelectedPictures();
    browse.ShowPendingPicture();
    EXPECT_EQ(browse.PicList().Count(), 0);
    EXPECT_TRUE(display.FileName().isEmpty());
    EXPECT_EQ(browse.GridCurrent(), -1);
}

TEST_F(Files, FiveSelectedAreAskedAboutOnce) {
    Folder(fotos, 6);
    const QString inAlbum = fotos + QStringLiteral("IMG_3.jpg");
    TAlbumNode* reise = Album(QStringLiteral("Reise"), {inAlbum});
    Open(fotos);
    Show(0);
    browse.RangeSelect(0, 4);
    ASSERT_EQ(browse.PicList().GetSelectCount(), 5);

    files.DeleteSelectedPictures();
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral(
                                "Sollen die 5 ausgwählten Bilder in den Papierkorb verschoben werden?")});
    EXPECT_EQ(browse.PicList().Count(), 6) << "No deletes nothing";

    box->Clear();
    box->QueueAnswer(mr_Yes); // all five
    box->QueueAnswer(mr_Yes); // the one in an album
    files.DeleteSelectedPictures();
    browse.ShowPendingPicture();
    ASSERT_EQ(box->Requests().size(), 2u) << box->Texts().join(u'|').toStdString();
    EXPECT_TRUE(box->Texts().back().startsWith(QStringLiteral("Das Bild\r") + NativePath(inAlbum)));
    EXPECT_EQ(Listed(), QStringList{QStringLiteral("IMG_5.jpg")});
    for (int i = 0; i < 5; ++i) {
        EXPECT_TRUE(QFileInfo::exists(TrashFiles() + QStringLiteral("IMG_%1.jpg").arg(i))) << i;
        EXPECT_FALSE(Cache(fotos).contains(QStringLiteral("[P_IMG_%1.jpg]").arg(i))) << i;
    }
    EXPECT_TRUE(AlbumPictures(reise).isEmpty());
    EXPECT_EQ(display.FileName(), fotos + QStringLiteral("IMG_5.jpg"));
}

TEST_F(Files, APictureTheTrashRefusesStaysEverywhere) {
    Folder(fotos, 2);
    const QString pic = fotos + QStringLiteral("IMG_0.jpg");
    TAlbumNode* reise = Album(QStringLiteral("Reise"), {pic});
    Open(fotos);
    drives->trashFails = true;
    box->QueueAnswer(mr_Yes);
    box->QueueAnswer(mr_Yes);
    EXPECT_FALSE(files.DeletePicture(pic, true, true));
    EXPECT_EQ(box->Texts().back(),
              NativePath(pic) + QStringLiteral("\rkonnte nicht in den Papierkorb verschoben werden."));
    EXPECT_TRUE(QFileInfo::exists(pic));
    EXPECT_EQ(browse.PicList().Count(), 2);
    EXPECT_EQ(AlbumPictures(reise), QStringList{pic});
}

TEST_F(Files, TheTrashIsMadeWhereItIsMissing) {
    // Qt's trash gives up when the data folder does not exist yet.
    const QByteArray previousData = qgetenv("XDG_DATA_HOME");
    const QString data = root + QStringLiteral("neu/data");
    qputenv("XDG_DATA_HOME", data.toUtf8());
    Folder(fotos, 1);
    const bool gone = files.DeletePicture(fotos + QStringLiteral("IMG_0.jpg"), false, true);
    qputenv("XDG_DATA_HOME", previousData);
    EXPECT_TRUE(gone);
    EXPECT_TRUE(QFileInfo::exists(data + QStringLiteral("/Trash/files/IMG_0.jpg")));
}

TEST_F(Files, DraggingOntoTheOwnFolderIsRefusedAndTheStatusNamesTargetAndPicture) {
    Folder(fotos, 3);
    const QString elsewhere = Folder(root + QStringLiteral("andere/"), 0);
    Open(fotos);
    Show(2);
    QStringList status;
    QObject::connect(&browse, &TBrowseController::StatusTextChanged, [&](const QString& t) { status << t; });
    EXPECT_FALSE(files.DragOverFolder(elsewhere)) << "no drag under way";
    ASSERT_EQ(browse.BeginDrag(), 2);
    EXPECT_FALSE(files.DragOverFolder(fotos));
    EXPECT_EQ(status.back(),
              NativePath(fotos) + QStringLiteral(" - ") + NativePath(fotos + QStringLiteral("IMG_2.jpg")));
    EXPECT_FALSE(files.DragOverFolder(ExcludeTrailingSeparator(fotos)));
    EXPECT_TRUE(files.DragOverFolder(ExcludeTrailingSeparator(elsewhere)));
    EXPECT_EQ(status.back(), NativePath(elsewhere) + QStringLiteral(" - ") +
                                 NativePath(fotos + QStringLiteral("IMG_2.jpg")));
    browse.EndDrag();
}

TEST_F(Files, DroppingOnAFolderMovesOnTheSameDriveAndCopiesToAnother) {
    Folder(fotos, 4);
    const QString same = Folder(root + QStringLiteral("andere/"), 0);
    const QString far = Folder(other + QStringLiteral("fern/"), 0);
    const QString one = fotos + QStringLiteral("IMG_1.jpg");
    const QString two = fotos + QStringLiteral("IMG_2.jpg");
    TAlbumNode* reise = Album(QStringLiteral("Reise"), {one, two});
    const QDateTime old = QDateTime::currentDateTime().addDays(-100);
    for (const QString& p : {one, two}) {
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(old, QFileDevice::FileModificationTime);
    }
    Open(fotos);
    Show(1);

    // Same drive: moved; the albums, both caches and the list follow.
    browse.BeginDrag();
    files.DropPicturesOnFolder(same, {});
    browse.ShowPendingPicture();
    EXPECT_FALSE(QFileInfo::exists(one));
    EXPECT_EQ(ReadAll(same + QStringLiteral("IMG_1.jpg")), Picture(1));
    EXPECT_EQ(AlbumPictures(reise), (QStringList{same + QStringLiteral("IMG_1.jpg"), two}));
    EXPECT_FALSE(Cache(fotos).contains(QStringLiteral("[P_IMG_1.jpg]")));
    EXPECT_TRUE(Cache(same).contains(QStringLiteral("[P_IMG_1.jpg]")));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_2.jpg"),
                                     QStringLiteral("IMG_3.jpg")}));
    EXPECT_EQ(display.FileName(), two);
    EXPECT_EQ(browse.DraggingIndex(), -1);

    // Another drive: copied with its time; the picture stays.
    Show(1);
    browse.BeginDrag();
    files.DropPicturesOnFolder(far, {});
    EXPECT_TRUE(QFileInfo::exists(two));
    EXPECT_EQ(ReadAll(far + QStringLiteral("IMG_2.jpg")), Picture(2));
    EXPECT_EQ(QFileInfo(far + QStringLiteral("IMG_2.jpg")).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());
    EXPECT_TRUE(Cache(far).contains(QStringLiteral("[P_IMG_2.jpg]")));
    EXPECT_EQ(AlbumPictures(reise), (QStringList{same + QStringLiteral("IMG_1.jpg"), two}));
    EXPECT_EQ(browse.PicList().Count(), 3);

    // Shift moves even to another drive.
    QFile::remove(far + QStringLiteral("IMG_2.jpg"));
    browse.BeginDrag();
    files.DropPicturesOnFolder(far, Qt::ShiftModifier);
    EXPECT_FALSE(QFileInfo::exists(two));
    EXPECT_EQ(ReadAll(far + QStringLiteral("IMG_2.jpg")), Picture(2));
    EXPECT_EQ(QFileInfo(far + QStringLiteral("IMG_2.jpg")).lastModified().toSecsSinceEpoch(),
              old.toSecsSinceEpoch());
    EXPECT_EQ(AlbumPictures(reise),
              (QStringList{same + QStringLiteral("IMG_1.jpg"), far + QStringLiteral("IMG_2.jpg")}));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_3.jpg")}));

    // Ctrl copies even on the same drive.
    Show(1);
    browse.BeginDrag();
    files.DropPicturesOnFolder(same, Qt::ControlModifier);
    EXPECT_TRUE(QFileInfo::exists(fotos + QStringLiteral("IMG_3.jpg")));
    EXPECT_EQ(ReadAll(same + QStringLiteral("IMG_3.jpg")), Picture(3));
    EXPECT_TRUE(box->Texts().isEmpty()) << box->Texts().join(u'|').toStdString();
}

TEST_F(Files, ExistingTargetsAreAskedAboutFromTheLastPictureOn) {
    Folder(fotos, 4);
    const QString target = root + QStringLiteral("ziel/");
    QDir().mkpath(target);
    for (int i = 1; i <= 3; ++i)
        WriteAll(target + QStringLiteral("IMG_%1.jpg").arg(i), "old");
    Open(fotos);
    Show(1);
    browse.RangeSelect(1, 3);
    browse.BeginDrag();
    box->QueueAnswer(mr_No);     // IMG_3 stays
    box->QueueAnswer(mr_Yes);    // IMG_2 replaces the old one
    box->QueueAnswer(mr_Cancel); // the drop ends before IMG_1
    files.DropPicturesOnFolder(target, {});
    const QString q = QStringLiteral("\rexistiert bereits.\rÜberschreiben?");
    EXPECT_EQ(box->Texts(), (QStringList{NativePath(fotos + QStringLiteral("IMG_3.jpg")) + q,
                                         NativePath(fotos + QStringLiteral("IMG_2.jpg")) + q,
                                         NativePath(fotos + QStringLiteral("IMG_1.jpg")) + q}));
    EXPECT_EQ(box->Requests().front().operation, QStringLiteral("YesNoCancel"));
    EXPECT_EQ(ReadAll(target + QStringLiteral("IMG_3.jpg")), QByteArray("old"));
    EXPECT_TRUE(QFileInfo::exists(fotos + QStringLiteral("IMG_3.jpg")));
    EXPECT_EQ(ReadAll(target + QStringLiteral("IMG_2.jpg")), Picture(2));
    EXPECT_FALSE(QFileInfo::exists(fotos + QStringLiteral("IMG_2.jpg")));
    EXPECT_EQ(ReadAll(target + QStringLiteral("IMG_1.jpg")), QByteArray("old"));
    EXPECT_TRUE(QFileInfo::exists(fotos + QStringLiteral("IMG_1.jpg")));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("IMG_0.jpg"), QStringLiteral("IMG_1.jpg"),
                                     QStringLiteral("IMG_3.jpg")}));
}

TEST_F(Files, ANewFolderGetsTheFirstFreeNameAndOpens) {
    Folder(fotos, 1);
    Open(fotos);
    EXPECT_EQ(TFileCommands::NewFolderName(fotos), fotos + QStringLiteral("neuer Ordner"));
    QDir().mkpath(fotos + QStringLiteral("neuer Ordner"));
    WriteAll(fotos + QStringLiteral("neuer Ordner1"), "a file of that name");
    const QString made = files.CreateNewFolder();
    EXPECT_EQ(made, fotos + QStringLiteral("neuer Ordner2"));
    EXPECT_TRUE(QFileInfo(made).isDir());
    EXPECT_EQ(browse.Directory(), made + u'/');
    EXPECT_EQ(browse.PicList().Count(), 0);

    // Not where no folder is shown.
    browse.ShowList(sm_Album, {fotos + QStringLiteral("IMG_0.jpg")}, QStringLiteral("Album"),
                    QStringLiteral("Album"));
    EXPECT_TRUE(files.CreateNewFolder().isEmpty());
}

TEST_F(Files, TheFileNameForTheClipboardKeepsItsCaseWhereCaseMatters) {
    Folder(fotos, 1);
    const QString pic = fotos + QStringLiteral("IMG_0.jpg");
    EXPECT_EQ(TFileCommands::FileNameForClipboard(pic), NativePath(pic));
    drives->ignoreCase = true;
    EXPECT_EQ(TFileCommands::FileNameForClipboard(pic), NativePath(pic).toLower());
}

TEST_F(Files, ExternalEditKeepsTheMetadataBesideThePictureAndOpensIt) {
    Folder(fotos, 1);
    const QString pic = fotos + QStringLiteral("IMG_0.jpg");
    TExifDataEx record;
    record.SetTitle(QStringLiteral("Am Meer"));
    StoreExif(pic, record);
    Open(fotos);
    display.SetPictureModified(true);
    files.EditExternally(pic);
    EXPECT_EQ(starter->started, QStringList{QStringLiteral("open | ") + pic});
    EXPECT_FALSE(display.PictureModified()) << "the unsaved change is abandoned";
    ASSERT_TRUE(QFileInfo::exists(ExifSidecarPath(pic)));
    // The editor drops the metadata; showing the picture again brings it back.
    WriteAll(pic, Picture(5));
    EXPECT_TRUE(RestoreExifFromSidecar(pic));
    TExifDataEx back;
    back.LoadFromFile(pic);
    EXPECT_EQ(back.Title(), QStringLiteral("Am Meer"));
}

TEST_F(Files, TheBackupProgramStartsOnTheAlbumFolderAfterTheStateIsSaved) {
    const QString program = root + QStringLiteral("programm/");
    QDir().mkpath(program);
    const QString albumFolder = root + QStringLiteral("Bilder/");
    QStringList steps;
    EXPECT_FALSE(
        TFileCommands::StartCompanionBackup(program, albumFolder, [&] { steps << QStringLiteral("saved"); }));
    EXPECT_EQ(steps, QStringList{QStringLiteral("saved")});
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("Das Sicherungsprogramm\r") + NativePath(program) +
                                        QStringLiteral("trelvasi\rwurde nicht gefunden.")});
    EXPECT_TRUE(starter->started.isEmpty());

    WriteAll(program + QStringLiteral("trelvasi"), "#!/bin/sh\n");
    QFile::setPermissions(program + QStringLiteral("trelvasi"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    EXPECT_TRUE(
        TFileCommands::StartCompanionBackup(program, albumFolder, [&] { steps << QStringLiteral("saved"); }));
    EXPECT_EQ(starter->started,
              QStringList{program + QStringLiteral("trelvasi | ") + NativePath(albumFolder)});
    EXPECT_EQ(starter->workingFolder, program);
    EXPECT_EQ(steps.size(), 2);
}

namespace {

// The grid with its name editor over the fixture's browse controller, 6 columns and 3
// visible rows.
class GridRename : public Files {
protected:
    TThumbGrid grid{browse};
    QSignalSpy accepted{&grid, &TThumbGrid::RenameAccepted};

    GridRename() {
        QObject::connect(&grid, &TThumbGrid::RenameAccepted, &files, &TFileCommands::RenameShownPicture);
        grid.resize(640 + grid.verticalScrollBar()->sizeHint().width(), 318);
        grid.show();
        grid.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&grid));
    }
    TRenameEditor& Editor() { return *grid.RenameEditor(); }
    void StartOn(int index) {
        Show(index);
        browse.ShowPendingPicture();
        grid.StartRename(files.RenameStartText());
    }
};

} // namespace

TEST_F(GridRename, EnterRenamesEscapeAndLeavingDoNot) {
    Folder(fotos, 30);
    Open(fotos);
    ASSERT_EQ(browse.Geometry().Columns(), 6);
    ASSERT_EQ(browse.Geometry().VisibleRows(), 3);

    const auto at = [&](int i) {
        return browse.PicList().Pictures(i).FFileName;
    };
    const QString seventh = at(7);
    const QStringList kept{at(25), at(26), at(27)};

    // A row above the visible ones becomes the top row; the editor lies over the cell's bottom.
    Show(7);
    browse.SetTopRow(3);
    grid.StartRename(files.RenameStartText());
    EXPECT_EQ(browse.TopRow(), 1);
    ASSERT_TRUE(Editor().isVisible());
    EXPECT_TRUE(Editor().hasFocus());
    EXPECT_EQ(Editor().geometry(), browse.Geometry().RenameEditorRect(7, 1, Editor().height()));
    EXPECT_EQ(Editor().text(), ChangeFileExt(ExtractFileName(seventh), QString()));
    EXPECT_EQ(Editor().selectedText(), Editor().text());
    QTest::keyClicks(&Editor(), QStringLiteral("Strand"));
    QTest::keyClick(&Editor(), Qt::Key_Return);
    EXPECT_FALSE(Editor().isVisible());
    EXPECT_TRUE(grid.hasFocus());
    EXPECT_TRUE(QFileInfo::exists(fotos + QStringLiteral("Strand.jpg")));
    EXPECT_FALSE(QFileInfo::exists(seventh));

    // A row below becomes the last visible one.
    StartOn(25);
    EXPECT_EQ(browse.TopRow(), 2);
    QTest::keyClicks(&Editor(), QStringLiteral("Nie"));
    QTest::keyClick(&Editor(), Qt::Key_Escape);
    EXPECT_FALSE(Editor().isVisible());

    StartOn(26);
    QTest::keyClicks(&Editor(), QStringLiteral("Auch nicht"));
    grid.setFocus();
    EXPECT_FALSE(Editor().isVisible()) << "leaving the editor closes it";

    StartOn(27);
    QTest::keyClicks(&Editor(), QStringLiteral("Gescrollt"));
    browse.SetTopRow(0);
    EXPECT_FALSE(Editor().isVisible()) << "the cell moved away";

    EXPECT_EQ(accepted.count(), 1);
    for (const char* name : {"Nie.jpg", "Auch nicht.jpg", "Gescrollt.jpg"})
        EXPECT_FALSE(QFileInfo::exists(fotos + QString::fromLatin1(name))) << name;
    for (const QString& path : kept)
        EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
}

TEST_F(GridRename, BildKopierenTakesTheEditorsTextThenThePicture) {
    Folder(fotos, 3);
    Open(fotos);
    StartOn(1);
    CopyPictureOrFocusedText(QApplication::focusWidget(), display.Bitmap());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IMG_1")) << "the whole text, all selected";
    Editor().setSelection(0, 3);
    CopyPictureOrFocusedText(QApplication::focusWidget(), display.Bitmap());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IMG"));
    Editor().deselect();
    QTest::keyClick(&Editor(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("IMG_1")) << "Ctrl+C without a selection";
    QTest::keyClick(&Editor(), Qt::Key_Escape);

    grid.setFocus();
    QImage picture(8, 6, QImage::Format_ARGB32);
    picture.fill(QColor(10, 20, 30));
    CopyPictureOrFocusedText(QApplication::focusWidget(), picture);
    const QImage copied = QApplication::clipboard()->image();
    ASSERT_EQ(copied.size(), picture.size());
    EXPECT_EQ(copied.pixelColor(3, 3), QColor(10, 20, 30));
}
