#include "albums/AlbumSession.h"
#include "app/Form1.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "browse/BrowseController.h"
#include "browse/NavigationPanel.h"
#include "browse/PictureDisplay.h"
#include "browse/ThumbGrid.h"
#include "catalogue/Thumbnails.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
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

    static void Settle(int ms = 300) {
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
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
