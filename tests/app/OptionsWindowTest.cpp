/*
 * Checks the options dialog "Einstellungen" of the main form against private settings and a small
 * album tree of four JPEGs. The fixture swaps in a settings file inside a temporary folder, writes
 * the pictures and an album file, and points the form at them. WithDialog opens the dialog through
 * the menu action and runs its checks from a zero-delay timer, so they execute while the modal
 * dialog is up. The first test shows that changes act at once and OK stores them; the second shows
 * that the dialog is built once and reads its values and position only then.
 */
#include "albums/AlbumSession.h"
#include "albums/AlbumTree.h"
#include "app/Form1.h"
#include "app/MainActions.h"
#include "app/MainOptions.h"
#include "browse/BrowseController.h"
#include "browse/ColorSwatch.h"
#include "browse/FormOpt.h"
#include "browse/PictureDisplay.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QSpinBox>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A window on private settings whose base folder holds an empty album and an album "Reise" with two
// sub-albums: its own picture IMG_0, "Italien" IMG_1 and IMG_2, "Rom" IMG_2 and IMG_3.
class OptionsWindow : public ::testing::Test {
protected:
    // Declared first so it is destroyed last, after the destructor has put the previous settings
    // back; the settings file lives inside it.
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Urlaub/");
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    // Replaces the user settings with a file in the temporary folder and keeps the old object; the
    // destructor restores it, so the tests never read or write the real settings.
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));

    void SetUp() override {
        QDir().mkpath(folder);
        QImage img(120, 80, QImage::Format_RGB32);
        // Four pictures with red 0, 40, 80 and 120 so the files differ.
        for (int i = 0; i < 4; ++i) {
            img.fill(QColor(40 * i, 90, 160));
            WriteAll(folder + QStringLiteral("IMG_%1.jpg").arg(i), EncodeJpeg(img, 90));
        }
        WriteAll(base + QStringLiteral("Album.hal"),
                 "\x02Leer\r\n\x02Reise\r\nUrlaub/IMG_0.jpg\r\n"
                 "\x02\tItalien\r\nUrlaub/IMG_1.jpg\r\nUrlaub/IMG_2.jpg\r\n"
                 "\x02\tRom\r\nUrlaub/IMG_2.jpg\r\nUrlaub/IMG_3.jpg\r\n");
        // Base folder and current folder make the form load this album file and browse these
        // pictures.
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
    }
    ~OptionsWindow() override { SetSettings(std::move(previous)); }

    // Opens "Einstellungen" and runs `inside` while the dialog is up; the dialog is then
    // closed with OK.
    static void WithDialog(TForm1& form, const std::function<void(TFormOpt&)>& inside) {
        bool ran = false;
        // A zero-delay timer fires only once an event loop runs; the first such loop is the modal
        // one started by trigger below, so the checks see the open dialog.
        QTimer::singleShot(0, &form, [&] {
            TFormOpt* dialog = form.Options().Form();
            EXPECT_NE(dialog, nullptr);
            if (dialog) {
                EXPECT_TRUE(dialog->isVisible() && dialog->isModal());
                inside(*dialog);
                // Ends the modal run, which lets trigger return.
                dialog->accept();
            }
            ran = true;
        });
        form.Actions().ExtrasOptions->trigger();
        // Still false here means the timer never fired while trigger ran, so no modal dialog was
        // shown.
        EXPECT_TRUE(ran);
    }
};

} // namespace

TEST_F(OptionsWindow, ChangesTakeEffectWhileTheDialogIsOpen) {
    TWatchdog watchdog("options dialog", 60);
    TForm1 form;
    form.show();
    Settle();
    ASSERT_TRUE(form.Actions().ExtrasOptions->isEnabled());
    EXPECT_EQ(form.Options().SlideTimer().interval(), 3000) << "the stored default, 30 tenths";
    // First() is the empty album "Leer"; the one after it is "Reise".
    form.Albums().Tree().SetSelected(form.Albums().Tree().First()->GetNext());
    Settle(100);
    ASSERT_EQ(form.Browse().ShowMode(), sm_Album);
    ASSERT_EQ(form.Browse().PicList().Count(), 1) << "only its own picture";

    WithDialog(form, [&](TFormOpt& dialog) {
        EXPECT_EQ(dialog.windowTitle(), QStringLiteral("Einstellungen"));
        QStringList pages;
        for (int i = 0; i < dialog.Pages()->count(); ++i)
            pages << dialog.Pages()->tabText(i);
        EXPECT_EQ(pages, (QStringList{"Dia-Show/Vollbild", "Alben", "Exif-Info", "Sound", "Dateitypen"}));

        // The spin box counts tenths of a second: 50 gives 5000 ms.
        dialog.findChild<QSpinBox*>(QStringLiteral("SlideInterval"))->setValue(50);
        EXPECT_EQ(form.Options().SlideTimer().interval(), 5000) << "before the dialog closes";

        // Button 2 shows the union of all sub-albums: IMG_0 to IMG_3, with IMG_2 counted once,
        // gives 4. Button 1 keeps only pictures in every sub-album, here IMG_2.
        QButtonGroup* rule = dialog.findChild<QButtonGroup*>(QStringLiteral("ShowSubAlb"));
        rule->button(2)->click();
        EXPECT_EQ(form.Browse().PicList().Count(), 4) << "all pictures of all sub-albums";
        rule->button(1)->click();
        EXPECT_EQ(form.Browse().PicList().Count(), 1);
        EXPECT_EQ(form.Browse().PicList().FindPictureByFileName(folder + QStringLiteral("IMG_2.jpg")), 0)
            << "the one picture in every sub-album";

        dialog.findChild<QCheckBox*>(QStringLiteral("ShowExifOnDispTab"))->click();
        EXPECT_FALSE(form.Display().Options().showCaption);
        dialog.findChild<QCheckBox*>(QStringLiteral("ExifShowKeywords"))->click();
        EXPECT_FALSE(form.Display().Options().captionKeywords);
        // A scripted chooser keeps the swatch click from opening a real colour dialog and returns
        // a fixed green.
        dialog.SetColorChooser([](const QColor&, const QString&, QWidget*) { return QColor(0, 128, 0); });
        dialog.findChild<TColorSwatch*>(QStringLiteral("FullBackground"))->click();
        EXPECT_EQ(form.Display().Options().background, QColor(0, 128, 0));
    });
    EXPECT_FALSE(form.Options().Form()->isVisible());
    EXPECT_EQ(form.Options().SlideTimer().interval(), 5000);
    EXPECT_EQ(ReadSetting(keys::SlInt), 50);
    // The rule clicked last, 1, is the one stored.
    EXPECT_EQ(ReadSetting(keys::ShowSubAlb), 1);
    form.close();
}

TEST_F(OptionsWindow, TheDialogIsMadeOnceKeptAndPlacedFromTheSettingsOnly) {
    TWatchdog watchdog("options dialog", 60);
    // Written before the form exists, so the dialog finds this placement when it is made.
    Settings().writeInteger(QStringLiteral("FormOpt"), QStringLiteral("Left"), 40);
    Settings().writeInteger(QStringLiteral("FormOpt"), QStringLiteral("Top"), 30);
    TForm1 form;
    form.show();
    Settle();
    TFormOpt* first = nullptr;
    WithDialog(form, [&](TFormOpt& dialog) {
        first = &dialog;
        EXPECT_EQ(dialog.pos(), QPoint(40, 30));
        // Moving it and changing the page show what the kept dialog remembers on the next opening.
        dialog.move(200, 150);
        dialog.Pages()->setCurrentIndex(TFormOpt::pgExif);
    });
    WriteSetting(keys::SlInt, 70); // the dialog reads it only when it is made
    WithDialog(form, [&](TFormOpt& dialog) {
        EXPECT_EQ(&dialog, first) << "kept for the run";
        EXPECT_EQ(dialog.Pages()->currentIndex(), TFormOpt::pgExif);
        // Still 30: the value of 70 written in between is not read by the existing dialog.
        EXPECT_EQ(dialog.findChild<QSpinBox*>(QStringLiteral("SlideInterval"))->value(), 30);
    });
    // Closing with OK leaves the timer at the stored 70 tenths, 7000 ms, not at the 30 shown in
    // the spin box.
    EXPECT_EQ(form.Options().SlideTimer().interval(), 7000) << "after closing: the stored interval";
    EXPECT_EQ(Settings().readInteger(QStringLiteral("FormOpt"), QStringLiteral("Left"), -1), 40)
        << "the placement is never stored";
    form.close();
}
