#include "app/Form1.h"
#include "app/MainActions.h"
#include "app/MainOptions.h"
#include "app/MainSlideShow.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "platform/KeepAwake.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/FormFull.h"
#include "view/FormFullScrH.h"
#include "view/FullScreenLink.h"
#include "view/SlideShow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QTest>
#include <QThreadPool>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A main window over two folders of small pictures, the slide interval at its shortest.
class SlideShowWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString first = base + QStringLiteral("A/");
    QString second = base + QStringLiteral("B/");
    QString empty = base + QStringLiteral("C/"); // the walk stops here, inside the test's folder
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        for (const QString& folder : {first, second}) {
            QDir().mkpath(folder);
            for (int i = 0; i < 2; ++i) {
                QImage img(320, 240, QImage::Format_RGB32);
                img.fill(QColor(40 + 80 * i, folder == first ? 200 : 40, 90));
                WriteAll(folder + QStringLiteral("IMG_%1.jpg").arg(i), EncodeJpeg(img, 90));
            }
        }
        QDir().mkpath(empty);
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, first);
        WriteSetting(keys::SlInt, 5); // half a second a picture
        form = std::make_unique<TForm1>();
        form->show();
        Settle();
        form->Display().WaitForPicture();
        Settle(50);
    }
    ~SlideShowWindow() override {
        form.reset();
        QThreadPool::globalInstance()->waitForDone();
        SetSettings(std::move(previous));
    }

    template <typename F> static bool WaitFor(F condition) {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }
    TSlideShow& Show() { return form->SlideShow().Show(); }
    TFormFull* Full() { return form->FullScreen().FormFull(); }
    QString Label() { return Full()->Palette()->LabelPlaying()->text(); }
};

} // namespace

TEST_F(SlideShowWindow, F5PlaysIntoTheNextFolderSpacePausesEscapeStops) {
    form->activateWindow();
    WaitFor([&] { return QApplication::activeWindow() == form.get(); });
    QAction* command = form->Actions().Diashow;
    EXPECT_EQ(command->text(), QStringLiteral("&Dia-Show"));
    EXPECT_EQ(command->shortcut(), QKeySequence(Qt::Key_F5));
    EXPECT_EQ(form->Actions().Diashow1A->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F5));
    QTest::keyClick(form.get(), Qt::Key_F5);
    ASSERT_TRUE(WaitFor([&] { return Full() && Full()->isVisible(); }));
    EXPECT_EQ(Show().State(), sl_playing);
    EXPECT_EQ(Label(), QStringLiteral(">"));
    EXPECT_EQ(form->Options().SlideTimer().interval(), 500);

    // On through the folder into the next one.
    ASSERT_TRUE(WaitFor([&] { return form->Browse().Directory() == second; }));
    EXPECT_EQ(Show().State(), sl_playing);

    // Space pauses wherever it is pressed, and resumes (keys come through the window, as
    // the desktop delivers them).
    QTest::keyClick(Full()->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(Show().State(), sl_Paused);
    EXPECT_EQ(Label(), QStringLiteral("||"));
    EXPECT_FALSE(form->Options().SlideTimer().isActive());
    Full()->MainMenu()->aboutToShow();
    EXPECT_EQ(Full()->MainMenu()->actions()[4]->text(), QStringLiteral("Dia-Show fortsetzen\tLeer"));
    QTest::keyClick(Full()->windowHandle(), Qt::Key_Space);
    EXPECT_EQ(Show().State(), sl_playing);
    Full()->MainMenu()->aboutToShow();
    EXPECT_EQ(Full()->MainMenu()->actions()[4]->text(), QStringLiteral("Dia-Show anhalten\tLeer"));

    // Escape stops the show and keeps the full screen; a second Escape leaves it.
    Full()->activateWindow();
    WaitFor([&] { return QApplication::activeWindow() == Full(); });
    QTest::keyClick(Full(), Qt::Key_Escape);
    EXPECT_EQ(Show().State(), sl_stopped);
    EXPECT_EQ(Label(), QStringLiteral("•"));
    EXPECT_TRUE(Full()->isVisible());
    QTest::keyClick(Full(), Qt::Key_Escape);
    EXPECT_TRUE(WaitFor([&] { return !Full() || !Full()->isVisible(); }));
}

TEST_F(SlideShowWindow, AnEmptyFolderOnTheWayEndsTheShow) {
    form->Browse().SelectFolder(second);
    form->Display().WaitForPicture();
    form->Actions().Diashow->trigger();
    EXPECT_EQ(Show().State(), sl_playing);
    EXPECT_TRUE(form->SlideShow().KeepAwake().Requested());
    ASSERT_TRUE(WaitFor([&] { return Show().State() == sl_stopped; }));
    EXPECT_EQ(form->Browse().Directory(), empty);
    EXPECT_FALSE(form->SlideShow().KeepAwake().Requested());
    EXPECT_FALSE(form->Options().SlideTimer().isActive());
}
