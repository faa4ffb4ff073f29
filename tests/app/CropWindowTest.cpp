/*
 * Drives the crop page of the main window over a real camera picture copied into a temporary
 * folder. Formats are chosen in the format box, the preview is grabbed and compared pixel by
 * pixel, and corners are dragged with simulated mouse events. Storing a crop or lowering the
 * resolution is checked through the files that appear in the folder. The fixture points the
 * settings at an ini file in the temporary folder and restores the previous settings in its
 * destructor, while the scripted message box records every question. Each test first brings the
 * form to the format page with ShowOnFormatPage.
 */
#include "app/CropCommands.h"
#include "app/CropPage.h"
#include "app/CropPreview.h"
#include "app/Form1.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegStructure.h"
#include "metadata/ExifFile.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/FormFull.h"
#include "view/FullScreenLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// A window over a folder with one camera picture (1984 x 1488, taken 25.04.2004 17:10:14).
class CropWindow : public ::testing::Test {
protected:
    // dir has to be declared first: base, folder and file are built from dir.path() during member
    // initialization, which follows declaration order.
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Reise/");
    QString file = folder + QStringLiteral("bild.jpg");
    // The test reads box afterwards through Requests and Texts, and queues answers on it for
    // questions the code under test asks.
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    // The settings are swapped while the members are built, which is before SetUp writes AlbumsDir
    // and CurFolder; the old object is kept so the destructor can put it back.
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    // Stays false unless the source picture was found and copied; the tests that use this file
    // skip when it is false.
    bool haveData = false;

    void SetUp() override {
        QDir().mkpath(folder);
        const QString source = RealFile(QStringLiteral("jpeg_camera/olympus_c720uz.jpg"));
        // RealFile gives an empty path when the data is not installed, and the copy itself must
        // also succeed, because the tests read and write this file.
        haveData = !source.isEmpty() && QFile::copy(source, file);
        // The albums directory is the parent of the folder, and the folder is set as the current
        // one, so a new form opens on it.
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
    }
    ~CropWindow() override { SetSettings(std::move(previous)); }

    // The window gets a fixed size of 1600 x 1000 so the layout is the same on every run. The
    // picture is found by its path, made current and selected, shown and waited for, and only then
    // is the format page opened, so the crop page works on a loaded picture. Because this helper
    // uses ASSERT, a failure returns from the helper only; the calling test continues.
    void ShowOnFormatPage(TForm1& form) {
        form.resize(1600, 1000);
        form.show();
        Settle();
        const int index = form.Browse().PicList().FindPictureByFileName(file);
        ASSERT_GE(index, 0);
        form.Browse().setCurrentPictNrAndSel(index);
        form.Browse().ShowPendingPicture();
        Settle(200);
        form.Display().WaitForPicture();
        form.Layout().Pages()->setCurrentIndex(TMainLayout::pgFormat);
        Settle();
    }
    // setCurrentIndex does not emit activated, since that signal is meant for user choices, so it
    // is emitted by hand for the page to react; the short Settle lets the queued updates run.
    static void ChooseFormat(TCropPage& page, const QString& entry) {
        QComboBox* formats = page.FormatBox();
        const int i = formats->findText(entry);
        ASSERT_GE(i, 0) << entry.toStdString();
        formats->setCurrentIndex(i);
        emit formats->activated(i);
        Settle(50);
    }
    // grab renders the preview widget. Converting to RGB32 gives pixels from two shots the same
    // format, so they can be compared channel by channel.
    static QImage Shot(TCropPage& page) {
        return page.Preview()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    }
};

// The grey mask: 128 over the picture at 170/255.
int Masked(int v) {
    // Blends grey 128 with weight 170/255 over the picture value with weight 85/255, in integers:
    // for v = 200, (17000 + 21760) / 255 = 152.
    return (v * 85 + 128 * 170) / 255;
}

} // namespace

TEST_F(CropWindow, AFormatShowsTheMaskedFrameADraggedCornerKeepsTheRelationAndStoringWritesTheCrop) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    ShowOnFormatPage(form);
    TCropPage& page = form.CropPage();
    ASSERT_TRUE(page.isVisible());
    const QSize preview = page.Preview()->PreviewSize();
    ASSERT_GT(preview.width(), 100);
    // The preview keeps the picture's shape, 1984 / 1488, about 1.333.
    EXPECT_NEAR(double(preview.width()) / preview.height(), 1984.0 / 1488, 0.01);

    // Free choice: the whole picture selected, nothing masked.
    ChooseFormat(page, QString::fromUtf8("frei wählbar"));
    // The free choice turns the fit box off and makes the frame cover the whole preview; the shot
    // taken here is the unmasked reference for the pixel checks below.
    EXPECT_FALSE(page.FitBox()->isEnabled());
    EXPECT_EQ(page.Frame().innerRect(), (TCropRect{0, 0, preview.width(), preview.height()}));
    const QImage open = Shot(page);

    // 9 x 13 cm on a landscape picture: 1984 x 1373, centred, the strips above and below masked.
    ChooseFormat(page, QStringLiteral("9x13 cm"));
    // A 9 : 13 frame across the full 1984-pixel width would be 1984 * 9 / 13 = 1373.5 pixels high;
    // the relation holds it as 1373.
    EXPECT_EQ(page.Frame().WidthHeightRelation(), QPoint(1984, 1373));
    EXPECT_EQ(page.TargetLabel()->text(), QStringLiteral("Zielformat: 9,00 x 13,00 cm"));
    const TCropRect inner = page.Frame().innerRect();
    EXPECT_EQ(inner.left, 0);
    EXPECT_EQ(inner.right, preview.width());
    // The frame is centred: the masked strips above and below are more than four pixels high and
    // differ by at most one pixel.
    EXPECT_GT(inner.top, 4);
    EXPECT_NEAR(inner.top, preview.height() - inner.bottom, 1);
    const QImage masked = Shot(page);
    // Frame coordinates are measured from the bounds rectangle, so each sample point adds its
    // top-left corner; a left edge of at least six pixels leaves room to draw the corner handles.
    const TCropRect bounds = page.Frame().BoundsRect();
    const QPoint origin(bounds.left, bounds.top);
    EXPECT_GE(bounds.left, 6) << "room for the handles";
    // strip lies in the middle of the masked band above the frame, and inside lies well within the
    // frame.
    const QPoint strip = origin + QPoint(preview.width() / 2, inner.top / 2);
    const QPoint inside = origin + QPoint(preview.width() / 3, preview.height() / 2);
    using TChannel = int (*)(QRgb);
    const TChannel channels[] = {qRed, qGreen, qBlue};
    // For red, green and blue, the strip must match Masked of the open shot within 2 to allow for
    // rounding, and the point inside must be unchanged.
    for (TChannel channel : channels) {
        EXPECT_NEAR(channel(masked.pixel(strip)), Masked(channel(open.pixel(strip))), 2);
        EXPECT_EQ(channel(masked.pixel(inside)), channel(open.pixel(inside)));
    }
    // The format's own size in the picture's pixels, however small the preview.
    const QSize chosen = page.Result().size();
    EXPECT_EQ(chosen, QSize(1984, 1373));
    EXPECT_EQ(page.SelectionLabel()->text(),
              QStringLiteral("ausgewählt: 1984x%1 von: 1984x1488").arg(chosen.height()));

    // Dragging the bottom-right bracket to the left: the width follows the mouse, the height
    // the relation.
    const QPoint grip = origin + QPoint(inner.right + 3, inner.bottom + 3);
    // The press lands three pixels outside the frame's bottom-right corner, on the bracket, and
    // the mouse then moves 60 left and 12 up. The width follows the 60 pixels, and the height is
    // taken from the relation instead of from the 12.
    QTest::mousePress(page.Preview(), Qt::LeftButton, {}, grip);
    QTest::mouseMove(page.Preview(), grip + QPoint(-60, -12));
    QTest::mouseRelease(page.Preview(), Qt::LeftButton, {}, grip + QPoint(-60, -12));
    // Leaving the format box unchanged, as on the way to the save button, keeps the frame.
    emit page.FormatBox()->lineEdit()->editingFinished();
    const TCropRect dragged = page.Frame().innerRect();
    EXPECT_EQ(dragged.left, inner.left);
    EXPECT_EQ(dragged.top, inner.top);
    // Left and top stay where they were; only the right edge moved, by exactly the 60 pixels of
    // the drag.
    EXPECT_EQ(dragged.width(), inner.width() - 60);
    // The tolerance is 0.02 because the height is a whole number of pixels derived from the width.
    EXPECT_NEAR(double(dragged.width()) / dragged.height(), 1984.0 / 1373, 0.02);
    // Result is in picture pixels, so it scales the smaller preview frame back up, keeping the
    // relation and ending narrower than 1984.
    const QSize result = page.Result().size();
    EXPECT_LT(result.width(), 1984);
    EXPECT_NEAR(double(result.width()) / result.height(), 1984.0 / 1373, 0.02);
    EXPECT_EQ(page.SelectionLabel()->text(),
              QStringLiteral("ausgewählt: %1x%2 von: 1984x1488").arg(result.width()).arg(result.height()));

    // Storing names the crop by the capture date, then with the counter; the list gains both.
    ASSERT_TRUE(page.SaveButton()->isEnabled());
    // The button is clicked first and SaveCropped is then called directly, which yields two files.
    // In QDir::Name order the name without the _00 counter comes before the one with it.
    QTest::mouseClick(page.SaveButton(), Qt::LeftButton);
    Settle();
    form.CropCommands().SaveCropped();
    Settle();
    const QStringList written =
        QDir(folder).entryList({QStringLiteral("2004*.jpg")}, QDir::Files, QDir::Name);
    ASSERT_EQ(written.size(), 2) << written.join(u' ').toStdString();
    EXPECT_FALSE(written[0].endsWith(QStringLiteral("_00.jpg"))) << written[0].toStdString();
    EXPECT_TRUE(written[1].endsWith(QStringLiteral("_00.jpg"))) << written[1].toStdString();
    for (const QString& name : written) {
        // Each written file has the JPEG frame size of the dragged result and is added to the
        // picture list.
        EXPECT_EQ(JpegFileFrameSize(folder + name), result) << name.toStdString();
        EXPECT_GE(form.Browse().PicList().FindPictureByFileName(folder + name), 0) << name.toStdString();
    }
    // Storing leaves the source picture shown and as the only selected entry.
    EXPECT_EQ(form.Display().FileName(), file) << "the source stays the shown picture";
    EXPECT_EQ(form.Browse().PicList().SelectedIndexes(),
              QList<int>{form.Browse().PicList().FindPictureByFileName(file)});
    // A failure prints the texts of any unexpected questions.
    EXPECT_TRUE(box->Requests().empty()) << box->Texts().join(u'|').toStdString();
    form.close();
}

TEST_F(CropWindow, LoweringTheResolutionUnderANewNameAddsItToTheList) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    ShowOnFormatPage(form);
    const int before = form.Browse().PicList().Count();

    const struct {
        const char* text;
        bool refused;
    } bad[] = {{"0 %", true}, {"301 %", true}, {"abc", true}};
    for (const auto& c : bad) {
        // Clearing before each value makes the request count cover this value alone.
        box->Clear();
        EXPECT_TRUE(form.CropCommands().ReduceResolution(QLatin1String(c.text)).isEmpty()) << c.text;
        ASSERT_EQ(box->Requests().size(), 1u) << c.text;
        EXPECT_EQ(box->Texts()[0],
                  QString::fromUtf8("Der Wert für die neue Auflösung muss zwischen 1 und 300 % liegen."));
    }

    // The ".jpg" name exists: "Nein" makes a new name with the counter and no separator.
    box->Clear();
    box->QueueAnswer(mr_No);
    // Answering mr_No to the overwrite question makes the command write a new file instead.
    const QString reduced = form.CropCommands().ReduceResolution(QStringLiteral("60 %"));
    Settle();
    EXPECT_EQ(reduced, folder + QStringLiteral("bild00.jpg"));
    ASSERT_EQ(box->Requests().size(), 1u);
    // The question starts with "Soll" and a carriage return, the line break these message texts
    // use.
    EXPECT_TRUE(box->Texts()[0].startsWith(QStringLiteral("Soll\r"))) << box->Texts()[0].toStdString();
    // 60 % of 1984 x 1488 is 1190.4 x 892.8, which is written as 1190 x 893.
    EXPECT_EQ(JpegFileFrameSize(reduced), QSize(1190, 893));
    EXPECT_EQ(JpegFileFrameSize(file), QSize(1984, 1488)) << "the original is left alone";
    // Only the new file joins the list.
    EXPECT_EQ(form.Browse().PicList().Count(), before + 1);

    // "Abbrechen" writes nothing.
    box->QueueAnswer(mr_Cancel);
    // After Cancel the folder still holds just bild.jpg and bild00.jpg.
    EXPECT_TRUE(form.CropCommands().ReduceResolution(QStringLiteral("50 %")).isEmpty());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 2);
    form.close();
}

TEST_F(CropWindow, WithTheFullScreenOpenTheResultIsShownThereAndGivesWayWhenThePageIsLeft) {
    if (!haveData)
        GTEST_SKIP() << "no test data";
    TForm1 form;
    ShowOnFormatPage(form);
    TCropPage& page = form.CropPage();
    // beside is the preview size while the page shares the window with the other panels.
    const QSize beside = page.Preview()->PreviewSize();
    // The full screen is opened through the main window's action, the same path the menu takes.
    form.Actions().FullScreen->trigger();
    Settle();
    ASSERT_TRUE(form.FullScreen().Visible());
    // The controller reports the size of the bitmap the full screen currently shows, which the
    // checks below compare.
    TFullScreenController& full = form.FullScreen().FormFull()->Controller();

    // The preview takes the whole width; the full screen shows the result.
    ChooseFormat(page, QStringLiteral("16x9"));
    Settle();
    // With the full screen open, the preview grows to more than 1.5 times its width beside the
    // panels.
    EXPECT_GT(page.Preview()->PreviewSize().width(), beside.width() * 3 / 2);
    // The full screen shows the crop result; 1984 * 9 / 16 gives a height of exactly 1116, so no
    // rounding is involved.
    EXPECT_EQ(full.CurBmpSize(), page.Result().size());
    // 16 : 9 of the width, exactly.
    EXPECT_EQ(page.Result().size(), QSize(1984, 1116));

    // Back on the display page the full screen shows the picture again.
    form.Layout().Pages()->setCurrentIndex(TMainLayout::pgDisplay);
    Settle();
    const QSize shown = full.CurBmpSize();
    ASSERT_GT(shown.height(), 0);
    EXPECT_NEAR(double(shown.width()) / shown.height(), 1984.0 / 1488, 0.01);
    form.close();
}

// A phone photo stored sideways with orientation 6: the page shows it upright, "automatisch"
// takes portrait, the date stamp reads upright in the bottom right corner, and the crop is
// stored upright (orientation 1).
TEST_F(CropWindow, APhotoWithAnOrientationTagIsCroppedAndStampedUpright) {
    const QString source = RealFile(QStringLiteral("jpeg_camera/blackberry_z10_phone_orient6_trailing.jpg"));
    if (source.isEmpty())
        GTEST_SKIP() << "no test data";
    QFile::remove(file);
    ASSERT_TRUE(QFile::copy(source, file)); // 3264 x 1836 stored, 1836 x 3264 upright
    TForm1 form;
    ShowOnFormatPage(form);
    TCropPage& page = form.CropPage();
    // TurnsUpright tells that the page applies the stored orientation before showing and cropping.
    ASSERT_TRUE(page.TurnsUpright());
    const QSize preview = page.Preview()->PreviewSize();
    EXPECT_LT(preview.width(), preview.height()) << "shown upright";
    // The automatic orientation chooses portrait here because the upright picture is taller than
    // wide.
    page.OrientationButton(oc_Automatic)->click();
    ChooseFormat(page, QStringLiteral("9x13 cm"));
    EXPECT_EQ(page.Target().FFormatKind, fm_portrait);
    // 1836 * 13 / 9 = 2652 exactly, so the portrait frame spans the full upright width.
    EXPECT_EQ(page.Result().size(), QSize(1836, 2652)) << "9 : 13 of the upright width";
    // copy() takes a deep copy, so turning the stamp on cannot change plain through implicit
    // sharing.
    const QImage plain = page.Result().copy();
    page.DateStampBox()->click();
    Settle(50);
    const QImage stamped = page.Result();
    ASSERT_EQ(stamped.size(), plain.size());
    // Where the stamp changed pixels: only in the bottom right corner of the upright picture,
    // in a band wider than high (text lying upright, not on its side).
    QRect changed;
    // Every second pixel in both directions is sampled; a grey difference above 60 counts as
    // changed, and the union of the 1 x 1 rectangles gives their bounding box.
    for (int y = 0; y < stamped.height(); y += 2)
        for (int x = 0; x < stamped.width(); x += 2)
            if (std::abs(qGray(stamped.pixel(x, y)) - qGray(plain.pixel(x, y))) > 60)
                changed |= QRect(x, y, 1, 1);
    ASSERT_FALSE(changed.isEmpty());
    // The box must lie right of the first third and below three quarters of the height, and be
    // more than three times wider than high.
    EXPECT_GT(changed.left(), stamped.width() / 3);
    EXPECT_GT(changed.top(), stamped.height() * 3 / 4);
    EXPECT_GT(changed.width(), 3 * changed.height()) << changed.width() << " x " << changed.height();

    form.CropCommands().SaveCropped();
    Settle();
    // The crop is named by its capture date, so its name starts with that year's prefix; only one
    // file is written because SaveCropped is called once.
    const QStringList written = QDir(folder).entryList({QStringLiteral("2013*.jpg")}, QDir::Files);
    ASSERT_EQ(written.size(), 1) << box->Texts().join(u'|').toStdString();
    EXPECT_EQ(JpegFileFrameSize(folder + written[0]), QSize(1836, 2652));
    EXPECT_EQ(ReadOrientation(folder + written[0]), 1);
    form.close();
}
