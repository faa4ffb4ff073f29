/*
 * Drives a full main window over temporary copies of the orientation sample JPEGs and checks
 * picture editing end to end: turns and mirrors with and without a quality question, turning every
 * tagged picture like the camera, free rotation by a dragged line, going back to the stored state,
 * storing a picture whose file was replaced from outside, following disk changes of the shown
 * file, and storing the quality slider at once. The fixture puts a settings file inside the
 * temporary folder and installs scripted message boxes and dialogs, so a test queues its answers
 * before the action that asks. The destructor restores the previous settings. The tests that need
 * the samples skip when any sample cannot be found, and each of them brings a picture on screen
 * through Show before acting on it.
 */
#include "app/PictureEditing.h"

#include "app/Form1.h"
#include "app/JpgQualityBox.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "app/PictureAdjusting.h"
#include "app/RotationLineOverlay.h"
#include "browse/BrowseController.h"
#include "browse/DisplayView.h"
#include "browse/PictureDisplay.h"
#include "browse/ShownFileWatch.h"
#include "catalogue/Thumbnails.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "edit/CameraTurns.h"
#include "edit/EditedPictureStore.h"
#include "edit/FreeRotation.h"
#include "edit/Orientation.h"
#include "imaging/JpegCodec.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A window over a folder of the camera orientation samples (copies).
class EditingWindow : public ::testing::Test {
protected:
    // Holds every file a test writes, the settings file included; base and folder are built from
    // its path, so it must stay declared before them, because members are initialised in
    // declaration order.
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Kamera/");
    // Scripted message box and dialogs, alive for the whole test; they answer the window's
    // questions with what the test queued and record each request for checking.
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    // SetSettings installs a settings file inside the temporary folder and returns the settings it
    // replaces; the destructor hands those back, so no test reads or writes the user's own
    // settings.
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    // Cleared by SetUp when a sample cannot be found; the tests that need the samples then skip.
    bool haveData = true;

    void SetUp() override {
        QDir().mkpath(folder);
        // Copies each sample into the camera folder; the first missing sample ends SetUp before
        // the album settings are written.
        for (const char* name :
             {"hopper_orientation_3.jpg", "hopper_orientation_6.jpg", "hopper_orientation_8.jpg",
              "orientation_landscape_1.jpg", "orientation_landscape_6.jpg"}) {
            const QString source = RealFile(QStringLiteral("jpeg_orientation/") + QLatin1String(name));
            if (source.isEmpty()) {
                haveData = false;
                return;
            }
            CopyInto(folder, source);
        }
        // Points the album root and the current folder at the copies before any form is created,
        // so a form made afterwards opens that folder.
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
    }
    ~EditingWindow() override { SetSettings(std::move(previous)); }

    QString File(const char* name) const { return folder + QLatin1String(name); }
    // Finds the picture in the browse list by its full path, makes it current, shows it, lets
    // events run and then blocks until the display has it; a failed ASSERT_GE only returns from
    // this helper, so the calling test carries on.
    static void Show(TForm1& form, const QString& file) {
        const int index = form.Browse().PicList().FindPictureByFileName(file);
        ASSERT_GE(index, 0);
        form.Browse().setCurrentPictNrAndSel(index);
        form.Browse().ShowPendingPicture();
        Settle(200);
        form.Display().WaitForPicture();
    }
};

} // namespace

TEST_F(EditingWindow, TurningTheShownPictureStoresItAndTheViewsFollow) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    // Written before the form exists, so the quality box label already shows 85 when it is built.
    WriteSetting(keys::JpgQuality, 85);
    TForm1 form;
    form.show();
    Settle();
    EXPECT_EQ(form.JpgQualityBox().Label()->text(), QString::fromUtf8("JPG-Qualität: 85%"));

    // A picture whose size allows no lossless turn: the quality question; "Nein" stores at 95.
    const QString file = File("orientation_landscape_6.jpg");
    Show(form, file);
    ASSERT_EQ(form.Display().PictureSize(), QSize(450, 600));
    // The answer must be queued before the trigger, since the question is asked while the turn
    // runs; a second question would find no answer and the request count would no longer be 1.
    box->QueueAnswer(mr_No);
    form.Actions().RotateRight->trigger();
    Settle();
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_TRUE(box->Texts()[0].startsWith(QString::fromUtf8("Die Qualität für das Speichern")));
    EXPECT_EQ(form.JpgQualityBox().Slider()->value(), 95);
    EXPECT_EQ(ReadSetting(keys::JpgQuality), 95);
    // The stored pixels themselves are turned and the orientation tag is reset to 1, so the frame
    // on disk becomes 600x450.
    EXPECT_EQ(ReadOrientation(file), 1);
    EXPECT_EQ(JpegFileFrameSize(file), QSize(600, 450));
    // The display ends up showing the stored result, not an edit in memory, so it is not marked
    // modified and Save stays disabled.
    form.Display().WaitForPicture();
    EXPECT_EQ(form.Display().PictureSize(), QSize(600, 450));
    EXPECT_FALSE(form.Display().PictureModified());
    EXPECT_FALSE(form.Actions().SavePicture->isEnabled());
    // The thumbnail is fetched for the turned file and must now be wider than high.
    const QImage thumb = form.Browse().Thumbnails().GetThumbBmp(file, true);
    EXPECT_GT(thumb.width(), thumb.height()) << "the grid's thumbnail is made again";

    // A lossless one: no question.
    box->Clear();
    const QString square = File("hopper_orientation_8.jpg");
    Show(form, square);
    // The shown bitmap before the mirror is the base for the reference flip compared below.
    const QImage before = form.Display().Bitmap();
    form.Actions().MirrorHorizontal->trigger();
    Settle();
    EXPECT_TRUE(box->Requests().empty());
    form.Display().WaitForPicture();
    const QImage after = form.Display().Bitmap();
    // Only the red channel of one pixel is compared against a flip of the earlier bitmap, with a
    // tolerance of 8.
    const QImage reference = ApplyOrientationOp(before, TOrientationOp::FlipHorz);
    ASSERT_EQ(after.size(), reference.size());
    EXPECT_LE(std::abs(qRed(after.pixel(10, 20)) - qRed(reference.pixel(10, 20))), 8);
    EXPECT_EQ(ReadOrientation(square), 1);
    form.close();
}

TEST_F(EditingWindow, AllLikeTheCameraTurnsTheTaggedPicturesAndThenFindsNone) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    form.show();
    Settle();
    // Yes is queued for the confirmation; the question must name 4 of the 5 samples as needing a
    // turn.
    box->QueueAnswer(mr_Yes);
    form.Actions().RotateAllLikeCamera->trigger();
    Settle();
    ASSERT_GE(box->Requests().size(), 1u);
    EXPECT_EQ(box->Texts()[0], CameraTurnsQuestion(4));
    for (const char* name :
         {"hopper_orientation_3.jpg", "hopper_orientation_6.jpg", "hopper_orientation_8.jpg",
          "orientation_landscape_1.jpg", "orientation_landscape_6.jpg"})
        EXPECT_EQ(ReadOrientation(File(name)), 1) << name;
    // The landscape sample tagged for a turn now has its frame stored as 600x450.
    EXPECT_EQ(JpegFileFrameSize(File("orientation_landscape_6.jpg")), QSize(600, 450));
    // The browse list's rotation info must read 1 for every picture as well, not only the files.
    for (int i = 0; i < form.Browse().PicList().Count(); ++i)
        EXPECT_EQ(form.Browse().PicList().Pictures(i).FRotateInfo, 1) << i;

    // A second run has nothing left to turn and shows a single notice instead of a question.
    box->Clear();
    form.Actions().RotateAllLikeCamera->trigger();
    Settle();
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Texts()[0], NoCameraTurnsText());
    form.close();
}

TEST_F(EditingWindow, FreeRotationByALineDrawnOverTheDisplay) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    form.show();
    Settle();
    const QString file = File("orientation_landscape_1.jpg");
    Show(form, file);
    const QImage original = form.Display().Bitmap();
    const QByteArray stored = ReadAll(file);
    // Free rotation waits for a line dragged over the display surface and shows a help text
    // meanwhile.
    form.Actions().RotateFree->trigger();
    Settle(50);
    QWidget* surface = form.Layout().Display()->Surface();
    EXPECT_TRUE(form.Editing().WaitingForLine());
    EXPECT_TRUE(form.Editing().HelpText()->isVisible());

    // 39 pixels: too short; the help stays.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(139, 100));
    Settle(50);
    // The short line is reported once and rejected; the window still waits and the picture stays
    // unmodified.
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Texts()[0], RotationLineTooShortText());
    EXPECT_TRUE(form.Editing().WaitingForLine());
    EXPECT_FALSE(form.Display().PictureModified());

    // Right to left: half a turn, in memory only.
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(200, 100));
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(100, 100));
    Settle(50);
    EXPECT_FALSE(form.Editing().WaitingForLine());
    EXPECT_TRUE(form.Display().PictureModified());
    // A finished free rotation switches to the format page.
    EXPECT_EQ(form.Layout().Pages()->currentIndex(), int(TMainLayout::pgFormat));
    // The display holds the turned bitmap while Bmp32LikeFile keeps the picture as loaded, and the
    // file bytes stay unchanged until saved.
    EXPECT_EQ(form.Display().Bitmap(), ApplyOrientationOp(original, TOrientationOp::Rotate180));
    EXPECT_EQ(form.Editing().Bmp32LikeFile(), original);
    EXPECT_EQ(ReadAll(file), stored);
    EXPECT_TRUE(form.Actions().SavePicture->isEnabled());

    // "Bild speichern" (Ctrl+S) writes it; the unedited copy of a JPEG stays.
    form.Actions().SavePicture->trigger();
    Settle();
    // Saving rewrites the file and clears the modified mark; the loaded copy is still held
    // afterwards.
    EXPECT_NE(ReadAll(file), stored);
    EXPECT_FALSE(form.Display().PictureModified());
    EXPECT_FALSE(form.Editing().Bmp32LikeFile().isNull());
    EXPECT_EQ(form.Actions().SavePicture->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    form.close();
}

TEST_F(EditingWindow, GoingBackToTheStoredStateUndoesAFreeRotationAndTheAdjustmentsAfterIt) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    form.show();
    Settle();
    const QString file = File("orientation_landscape_1.jpg");
    Show(form, file);
    // copy() makes a separate image, so the later edits of the display's bitmap cannot change this
    // reference.
    const QImage stored = form.Display().Bitmap().copy();
    ASSERT_FALSE(stored.isNull());

    // A free turn by 10 enlarges the bitmap and a contrast stretch follows it; RevertToStored must
    // undo both.
    form.Editing().TurnShownPictureBy(10);
    form.Adjusting().StretchContrast();
    EXPECT_TRUE(form.Display().PictureModified());
    EXPECT_NE(form.Display().Bitmap().size(), stored.size()) << "the free rotation makes the picture larger";

    form.Adjusting().RevertToStored();
    EXPECT_FALSE(form.Display().PictureModified());
    // Converted to the reference's format, so only the pixels and size decide the comparison.
    const QImage back = form.Display().Bitmap().convertToFormat(stored.format());
    ASSERT_EQ(back.size(), stored.size());
    EXPECT_EQ(back, stored);
    form.close();
}

namespace {

// Another program puts a new picture under the file's name (a new file, renamed over it).
void ReplaceFromOutside(const QString& file, const QColor& colour, QSize size) {
    // Writes a plain coloured JPEG under a temporary name, removes the file and renames the new
    // one into place, so the path ends up naming a different file rather than the same file
    // rewritten.
    QImage other(size, QImage::Format_RGB32);
    other.fill(colour);
    const QString fresh = file + QStringLiteral(".neu");
    WriteAll(fresh, EncodeJpeg(other, 90));
    QFile::remove(file);
    QFile::rename(fresh, file);
}

} // namespace

// A picture edited in memory whose file another program replaced: storing asks, and never
// writes the old pixels over the new file. "Abbrechen" keeps both; "Nein" stores the edited
// picture beside it as a new file, which is then shown; "Ja" shows the new file.
TEST_F(EditingWindow, AFileReplacedWhileItsPictureIsEditedIsAskedAboutNotOverwritten) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    form.show();
    Settle();
    const QString file = File("orientation_landscape_1.jpg");
    // Name the edited copy is expected to get when it is stored beside the replaced file.
    const QString beside = File("orientation_landscape_1_00.jpg");
    Show(form, file);
    const QSize size = form.Display().PictureSize();
    form.Adjusting().StretchContrast();
    ASSERT_TRUE(form.Display().PictureModified());
    // Edited pixels kept for comparing with the copy stored beside the file later.
    const QImage edited = form.Display().Bitmap().copy();
    ReplaceFromOutside(file, Qt::blue, size);
    const QByteArray replaced = ReadAll(file);
    Settle(1500); // the display does not reload over the edits

    // Cancel: SavePicture returns false, the replaced bytes stay, and the edits are still pending;
    // the question offers Yes, No and Cancel.
    box->QueueAnswer(mr_Cancel);
    EXPECT_FALSE(form.Editing().SavePicture());
    ASSERT_EQ(box->Requests().size(), 1u);
    EXPECT_EQ(box->Texts()[0], FileChangedQuestion(file));
    EXPECT_EQ(box->Requests()[0].buttons, (std::vector<int>{mr_Yes, mr_No, mr_Cancel}));
    EXPECT_EQ(ReadAll(file), replaced);
    EXPECT_TRUE(form.Display().PictureModified());

    box->Clear();
    // No: the edited picture is stored as a new file beside the replaced one, added to the list
    // and shown; its red channel is compared with a tolerance of 12 after JPEG encoding.
    box->QueueAnswer(mr_No);
    EXPECT_TRUE(form.Editing().SavePicture());
    Settle();
    EXPECT_EQ(ReadAll(file), replaced) << "the new file stays as it is";
    ASSERT_TRUE(QFileInfo::exists(beside));
    EXPECT_LT(std::abs(qRed(QImage(beside).pixel(20, 20)) - qRed(edited.pixel(20, 20))), 12);
    EXPECT_GE(form.Browse().PicList().FindPictureByFileName(beside), 0);
    EXPECT_EQ(form.Display().FileName(), beside);
    EXPECT_FALSE(form.Display().PictureModified());

    // Once more on the replaced file, answered "Ja": the new file is shown, the edits go.
    Show(form, file);
    form.Adjusting().StretchContrast();
    ReplaceFromOutside(file, Qt::green, size);
    const QByteArray again = ReadAll(file);
    box->Clear();
    box->QueueAnswer(mr_Yes);
    // Yes stores nothing, so SavePicture returns false; the display reloads the replaced file,
    // recognised by its green pixel, and the edits are dropped.
    EXPECT_FALSE(form.Editing().SavePicture());
    form.Display().WaitForPicture();
    EXPECT_FALSE(form.Display().PictureModified());
    EXPECT_EQ(ReadAll(file), again);
    const QRgb shown = form.Display().Bitmap().pixel(10, 10);
    EXPECT_GT(qGreen(shown), 200);
    EXPECT_LT(qRed(shown), 40);
    form.close();
}

// Unedited, the display follows a change of the shown file on disk; a turn is never made
// from pixels of a file that is not there any more.
TEST_F(EditingWindow, TheDisplayFollowsTheShownFileWhenAnotherProgramChangesIt) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    form.show();
    Settle();
    const QString file = File("orientation_landscape_1.jpg");
    Show(form, file);
    const QSize size = form.Display().PictureSize();
    // The replacement has the transposed size and a red fill, so the reload can be told by both
    // its dimensions and its colour.
    ReplaceFromOutside(file, Qt::red, size.transposed());
    // A separate watch over the display; Check reports a change once and then nothing until the
    // file changes again.
    TShownFileWatch watch(form.Display());
    EXPECT_TRUE(watch.Check());
    form.Display().WaitForPicture();
    EXPECT_EQ(form.Display().PictureSize(), size.transposed());
    EXPECT_GT(qRed(form.Display().Bitmap().pixel(5, 5)), 200);
    EXPECT_FALSE(watch.Check()) << "once is enough";
    // The window's own watch finds it too, within a moment.
    ReplaceFromOutside(file, Qt::blue, size);
    // Polls up to 40 times, 100 ms apart, for the window's own watch to reload the blue
    // replacement, recognised by the original size.
    for (int i = 0; i < 40 && form.Display().PictureSize() != size; ++i) {
        Settle(100);
        form.Display().WaitForPicture();
    }
    EXPECT_EQ(form.Display().PictureSize(), size);
    // A turn right after another change: the changed file is turned as it is now, or shown
    // and left; never the pixels of the file that was replaced.
    ReplaceFromOutside(file, Qt::yellow, QSize(64, 48));
    form.Actions().RotateRight->trigger();
    Settle();
    form.Display().WaitForPicture();
    const QSize now = *JpegFileFrameSize(file);
    EXPECT_TRUE(now == QSize(64, 48) || now == QSize(48, 64)) << now.width() << "x" << now.height();
    const QImage stored = DecodeJpegFile(file).image;
    EXPECT_GT(qGreen(stored.pixel(4, 4)), 200);
    EXPECT_LT(qBlue(stored.pixel(4, 4)), 60) << "yellow, not the blue picture shown before";
    form.close();
}

// The line of a free rotation is drawn while the mouse is dragged.
TEST_F(EditingWindow, TheRotationLineFollowsTheMouse) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    form.show();
    Settle();
    Show(form, File("orientation_landscape_1.jpg"));
    form.Actions().RotateFree->trigger();
    Settle(50);
    QWidget* surface = form.Layout().Display()->Surface();
    QTest::mousePress(surface, Qt::LeftButton, {}, QPoint(100, 100));
    // A move with the left button held, sent directly to the surface, so the overlay follows
    // before any release.
    QMouseEvent move(QEvent::MouseMove, QPointF(180, 130), surface->mapToGlobal(QPointF(180, 130)),
                     Qt::NoButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(surface, &move);
    EXPECT_TRUE(form.Editing().LineOverlay()->isVisible());
    EXPECT_EQ(form.Editing().LineOverlay()->Line(), QLine(100, 100, 180, 130));
    // Halfway along the line from (100,100) to (180,130) lies (140,115); the grabbed surface must
    // be yellow there.
    const QImage drawn = surface->grab().toImage();
    const QColor middle = drawn.pixelColor(140, 115);
    EXPECT_GT(middle.red(), 200);
    EXPECT_GT(middle.green(), 200);
    EXPECT_LT(middle.blue(), 80) << "the yellow line";
    QTest::mouseRelease(surface, Qt::LeftButton, {}, QPoint(180, 130));
    Settle(50);
    // Releasing hides the overlay and applies the rotation to the picture.
    EXPECT_FALSE(form.Editing().LineOverlay()->isVisible());
    EXPECT_TRUE(form.Display().PictureModified());
    form.close();
}

// The quality slider's position reaches the settings file at once, not at the end.
TEST_F(EditingWindow, TheQualitySliderIsStoredAtOnce) {
    // Needs no samples, so it runs without the data check.
    TForm1 form;
    form.show();
    Settle();
    form.JpgQualityBox().Slider()->setValue(77);
    // A fresh reader of the settings file then finds 77 under Files/JpgQuality while the form is
    // still open.
    Settle(800);
    TUserSettingsFile fromDisk(dir.filePath(QStringLiteral("brimlo.ini")));
    EXPECT_EQ(fromDisk.readInteger(QStringLiteral("Files"), QStringLiteral("JpgQuality"), 0), 77);
    form.close();
}
