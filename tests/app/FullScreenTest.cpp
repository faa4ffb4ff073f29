#include "app/Form1.h"
#include "app/MainActions.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "common/DialogServiceScripted.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/FormFull.h"
#include "view/FormFullScrH.h"
#include "view/FullScreenLink.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScreen>
#include <QTest>
#include <QThreadPool>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

const QColor kColors[] = {QColor(200, 30, 30), QColor(30, 200, 30), QColor(30, 30, 200),
                          QColor(220, 220, 40)};

// A main window over a folder of four pictures of one colour each.
class FullScreen : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Urlaub/");
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    std::unique_ptr<TForm1> form;

    void SetUp() override {
        QDir().mkpath(folder);
        for (int i = 0; i < 4; ++i)
            WritePicture(i, QSize(600, 400), kColors[i]);
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
        form = std::make_unique<TForm1>();
        form->show();
        Settle();
        form->Display().WaitForPicture();
        Settle(50);
    }
    ~FullScreen() override {
        form.reset();
        QThreadPool::globalInstance()->waitForDone();
        SetSettings(std::move(previous));
    }

    QString Name(int i) const { return folder + QStringLiteral("IMG_%1.jpg").arg(i); }
    void WritePicture(int i, QSize size, QColor color) {
        QImage img(size, QImage::Format_RGB32);
        img.fill(color);
        WriteAll(Name(i), EncodeJpeg(img, 95));
    }

    // Waits until the condition holds (at most 10 seconds).
    template <typename F> static bool WaitFor(F condition) {
        QElapsedTimer t;
        t.start();
        while (!condition() && t.elapsed() < 10000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return condition();
    }

    TFullScreenLink& Link() { return form->FullScreen(); }
    TFormFull* Full() { return Link().FormFull(); }
    // The colour in the middle of the full screen's last frame.
    QColor Middle() {
        TFullScreenController& c = Full()->Controller();
        QImage screen(c.ScreenSize(), QImage::Format_RGB32);
        QPainter p(&screen);
        c.Paint(p);
        return QColor(c.ScreenImage().pixel(c.ScreenSize().width() / 2, c.ScreenSize().height() / 2));
    }
    static bool Close(QColor a, QColor b) {
        return std::abs(a.red() - b.red()) < 16 && std::abs(a.green() - b.green()) < 16 &&
               std::abs(a.blue() - b.blue()) < 16;
    }
    void OpenFullScreen() {
        form->activateWindow();
        WaitFor([&] { return QApplication::activeWindow() == form.get(); });
        QTest::keyClick(form.get(), Qt::Key_Return, Qt::AltModifier);
        Settle(100);
    }
};

} // namespace

TEST_F(FullScreen, AltEnterShowsThePictureKeysStepAndEscapeReturns) {
    QAction* command = form->Actions().FullScreen;
    EXPECT_EQ(command->text(), QStringLiteral("Vollbild"));
    EXPECT_FALSE(form->Actions().FullScreenHere->isEnabled()) << "nothing to move yet";
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    EXPECT_TRUE(Full()->isVisible());
    EXPECT_TRUE(command->isChecked());
    EXPECT_TRUE(Full()->Palette()->isVisible()) << "the control palette comes with it";
    EXPECT_EQ(Full()->geometry(), QGuiApplication::screens().first()->geometry()) << "the whole monitor";
    EXPECT_TRUE(Close(Middle(), kColors[0]));
    EXPECT_TRUE(WaitFor([&] { return form->Actions().FullScreenHere->isEnabled(); }));

    // Down and Page Down step on, Up back, End to the last, Home to the first.
    const struct {
        int key;
        int expected;
    } steps[] = {{Qt::Key_Down, 1},   {Qt::Key_PageDown, 2}, {Qt::Key_Up, 1},    {Qt::Key_End, 3},
                 {Qt::Key_PageUp, 2}, {Qt::Key_Home, 0},     {Qt::Key_Right, 0}, {Qt::Key_Left, 0}};
    for (const auto& s : steps) {
        QTest::keyClick(Full(), Qt::Key(s.key));
        ASSERT_TRUE(WaitFor([&] {
            return form->Display().FileName() == Name(s.expected) && !form->Display().DecodePending();
        })) << s.key;
        Settle(50);
        EXPECT_EQ(form->Browse().CurrentPictNr(), s.expected) << s.key;
        EXPECT_TRUE(Close(Middle(), kColors[s.expected])) << s.key << ": the full screen follows";
    }

    QTest::keyClick(Full(), Qt::Key_Escape);
    Settle(100);
    EXPECT_EQ(Full(), nullptr) << "closed and gone";
    EXPECT_FALSE(command->isChecked());
    EXPECT_TRUE(WaitFor([&] { return !form->Actions().FullScreenHere->isEnabled(); }));

    // Escape in the main window leaves a visible full screen too.
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    form->activateWindow();
    ASSERT_TRUE(WaitFor([&] { return QApplication::activeWindow() == form.get(); }));
    ASSERT_TRUE(Full()->isVisible());
    QTest::keyClick(form->focusWidget() ? form->focusWidget() : form.get(), Qt::Key_Escape);
    Settle(100);
    EXPECT_EQ(Full(), nullptr);
}

TEST_F(FullScreen, TheCommandTogglesAndThePaletteForwardsItsKeys) {
    QAction* command = form->Actions().FullScreen;
    command->trigger();
    Settle(100);
    ASSERT_NE(Full(), nullptr);
    TFormFullScrH* palette = Full()->Palette();
    EXPECT_EQ(palette->windowTitle(), QStringLiteral("FullScrControl"));
    EXPECT_TRUE(palette->windowFlags() & Qt::WindowStaysOnTopHint);
    const QRect work = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_EQ(palette->frameGeometry().right() + 1 + 20, work.right() + 1) << "20 pixels from the right";
    EXPECT_EQ(palette->frameGeometry().bottom() + 1 + 20, work.bottom() + 1) << "and from the bottom";
    QTest::keyClick(palette, Qt::Key_Down);
    EXPECT_TRUE(WaitFor([&] { return form->Browse().CurrentPictNr() == 1; }));
    QTest::keyClick(palette, Qt::Key_Escape);
    Settle(100);
    EXPECT_EQ(Full(), nullptr);
    command->trigger();
    Settle(100);
    ASSERT_NE(Full(), nullptr);
    command->trigger();
    Settle(100);
    EXPECT_EQ(Full(), nullptr) << "the command off hides it";
}

TEST_F(FullScreen, CaptionSizeAndItsPartsFromTheMenus) {
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    QTest::keyClick(Full(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(ReadSetting(keys::ExifFontSizeFS), 16);
    EXPECT_EQ(form->Display().Options().captionSize, 16) << "the main window's size follows";
    QTest::keyClick(Full(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    QTest::keyClick(Full(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(ReadSetting(keys::ExifFontSizeFS), 12);
    // The limits: not below 7, not above 51.
    for (int i = 0; i < 10; ++i)
        QTest::keyClick(Full(), Qt::Key_Minus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(ReadSetting(keys::ExifFontSizeFS), 8);
    for (int i = 0; i < 30; ++i)
        QTest::keyClick(Full(), Qt::Key_Plus, Qt::ControlModifier | Qt::KeypadModifier);
    EXPECT_EQ(ReadSetting(keys::ExifFontSizeFS), 50);

    QMenu* menu = Full()->CaptionMenu();
    QStringList captions;
    for (QAction* a : menu->actions())
        if (!a->isSeparator())
            captions << a->text();
    EXPECT_EQ(captions,
              (QStringList{QString::fromUtf8("größere Schrift"), QStringLiteral("kleinere Schrift"),
                           QStringLiteral("Exif-Texte zeigen"), QString::fromUtf8("Schlüsselwörter zeigen"),
                           QStringLiteral("Datum einblenden"), QStringLiteral("Autor anzeigen")}));
    QAction* date = menu->findChild<QAction*>(QStringLiteral("MeShowDate"));
    ASSERT_NE(date, nullptr);
    // The check marks are read again when the menu opens.
    WriteSetting(keys::ShowDateFS, false);
    emit menu->aboutToShow();
    EXPECT_FALSE(date->isChecked());
    date->trigger();
    EXPECT_TRUE(ReadSetting(keys::ShowDateFS));

    QMenu* main = Full()->MainMenu();
    emit main->aboutToShow();
    QStringList items;
    for (QAction* a : main->actions())
        if (!a->isSeparator() && a->isVisible())
            items << a->text();
    EXPECT_EQ(items,
              (QStringList{QStringLiteral("Vollbild beenden"), QStringLiteral("Dia-Show fortsetzen\tLeer"),
                           QStringLiteral("Steuerfenster zeigen"), QString::fromUtf8("Bild löschen")}))
        << "one monitor: no monitor items";
}

TEST_F(FullScreen, AChangedFileIsShownAgain) {
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    EXPECT_TRUE(Close(Middle(), kColors[0]));
    // Another program rewrites the picture: same name, another file time.
    WritePicture(0, QSize(600, 400), QColor(250, 250, 250));
    QFile(Name(0)).setFileTime(QDateTime::currentDateTime().addSecs(10), QFileDevice::FileModificationTime);
    form->Display().ReloadCurrent();
    ASSERT_TRUE(WaitFor([&] { return !form->Display().DecodePending(); }));
    Settle(50);
    EXPECT_TRUE(Close(Middle(), QColor(250, 250, 250)));
}

TEST_F(FullScreen, TheDisplayDecodesForTheScreenAndFullPixelsWhenZoomedBeyond) {
    WritePicture(2, QSize(4000, 3000), kColors[2]);
    form->Browse().setCurrentPictNrAndSel(2);
    form->Browse().ShowPendingPicture();
    // Not WaitForPicture: that asks for every pixel.
    ASSERT_TRUE(WaitFor([&] { return !form->Display().DecodePending(); }));
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    TFullScreenController& c = Full()->Controller();
    // The screen's box, not the panel's: no more pixels than the screen needs.
    ASSERT_TRUE(WaitFor([&] { return !form->Display().DecodePending(); }));
    Settle(50);
    EXPECT_EQ(c.CurBmpSize(), QSize(4000, 3000));
    EXPECT_LT(c.FullBmp32().width(), 4000) << "a reduced decode";
    EXPECT_GE(c.FullBmp32().height() * 1000, c.Geometry().MinZoom() * 3000) << "enough for the fit";
    // Double clicks zoom beyond it: the full pixels come in the background, the view stays.
    c.MouseDown(Qt::LeftButton, QPoint(c.ScreenSize().width() / 2, c.ScreenSize().height() / 2));
    c.DoubleClick(Qt::NoModifier);
    c.DoubleClick(Qt::NoModifier);
    c.DoubleClick(Qt::NoModifier);
    const int zoom = c.Geometry().Zoom();
    Full()->PaintBox()->repaint();
    EXPECT_TRUE(WaitFor([&] { return c.FullBmp32().width() == 4000; }));
    EXPECT_EQ(c.Geometry().Zoom(), zoom);
}

TEST_F(FullScreen, DeletingThePictureShowsTheNextOne) {
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    box->QueueAnswer(mr_Yes);
    QTest::keyClick(Full(), Qt::Key_Delete);
    ASSERT_TRUE(WaitFor([&] { return !QFile::exists(Name(0)); }));
    ASSERT_TRUE(
        WaitFor([&] { return form->Display().FileName() == Name(1) && !form->Display().DecodePending(); }));
    Settle(50);
    ASSERT_NE(Full(), nullptr);
    EXPECT_TRUE(Full()->isVisible());
    EXPECT_TRUE(Close(Middle(), kColors[1]));
    EXPECT_EQ(box->Texts().value(0),
              NativePath(Name(0)) + QStringLiteral("\rin den Papierkorb verschieben?"));
}

TEST_F(FullScreen, APictureTakenUprightIsTurnedWhileTheMainWindowShowsItAsStored) {
    LUMO_REQUIRE_TESTDATA();
    CopyInto(folder, RealFile(QStringLiteral("jpeg_camera/samsung_sm-j327t1_phone_orient6.jpg")),
             QStringLiteral("IMG_4.jpg"));
    form->Browse().UpdateView();
    Settle(100);
    const int index = form->Browse().PicList().FindPictureByFileName(Name(4));
    ASSERT_GE(index, 0);
    form->Browse().setCurrentPictNrAndSel(index);
    form->Browse().ShowPendingPicture();
    ASSERT_TRUE(WaitFor([&] { return !form->Display().DecodePending(); }));
    OpenFullScreen();
    ASSERT_NE(Full(), nullptr);
    ASSERT_TRUE(WaitFor([&] { return !form->Display().DecodePending(); }));
    Settle(50);
    const QSize stored = form->Display().PictureSize();
    ASSERT_GT(stored.width(), stored.height()) << "stored lying on its side";
    EXPECT_EQ(Full()->Controller().CurBmpSize(), stored.transposed());
}
