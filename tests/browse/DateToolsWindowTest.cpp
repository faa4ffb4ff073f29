/*
 * Tests the date tools: the date dialog's choices and list, and the command that redates and
 * renames pictures in the browsed folder. The fixture wires a browse controller, picture display,
 * album tree and file commands to one TDateTools over a temporary folder, with user settings
 * swapped for a file of its own. A dialog runner replaces showing the dialog, acting as the user
 * and returning the result, while scripted message box answers stand for the confirmations. A run
 * goes on in a worker, so tests wait on the tools and the thread pool before they check the disk,
 * the browse list or the albums.
 */
#include "albums/AlbumNode.h"
#include "albums/AlbumTree.h"
#include "albums/FileList.h"
#include "browse/BrowseController.h"
#include "browse/DateToolsCommand.h"
#include "browse/FileCommands.h"
#include "browse/FolderHistory.h"
#include "browse/FormDate.h"
#include "browse/HistoryComboBox.h"
#include "browse/PictureDisplay.h"
#include "common/FileNames.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "metadata/ExifFile.h"
#include "metadata/MetadataReport.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QTest>
#include <QThreadPool>
#include <QTimeEdit>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// Omitted time fields default to midnight, so W(2017, 10, 25) is 25 Oct 2017 at 00:00.
QDateTime W(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
    return WallClock(QDate(y, mo, d), QTime(h, mi, s));
}

// A small JPEG, with a capture date when one is given.
void Picture(const QString& path, const QDateTime& taken, int seed = 0) {
    QImage img(40, 30, QImage::Format_RGB32);
    // The seed only varies the hue so that pictures differ: seed 2 gives hue 100, seed 8 gives 40.
    img.fill(QColor::fromHsv(seed * 50 % 360, 200, 200));
    WriteAll(path, EncodeJpeg(img, 90));
    // Without a valid date the JPEG keeps whatever the encoder wrote and gets no capture date.
    if (!taken.isValid())
        return;
    TExifDataEx record;
    record.LoadFromFile(path);
    // Reads the record back from the encoded file, sets only the original capture date and stores
    // it; the store result is not checked.
    record.SetDate(TExifDate::Original, taken);
    (void)StoreExif(path, record);
}

// The date tools over a browse controller without windows, on settings of their own.
class DateWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString fotos = dir.path() + QStringLiteral("/fotos/");
    TScopedScriptedMsgBox box;
    // Swaps in settings kept in a file inside the temporary folder; this must happen before
    // history reads Settings() below, and previous keeps the old settings for the destructor.
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));
    TFolderHistory history{Settings(), QStringLiteral("FolderHist")};
    TPictureDisplay display;
    TBrowseController browse{display, history, 100};
    TAlbumTree albums;
    // Given the album tree so that renames can be carried into albums.
    TFileCommands files{browse, display, &albums};
    TDateTools tools{browse, files, display};

    DateWindow() {
        QDir().mkpath(fotos);
        browse.SetGridSize(640, 318);
        // Without the album tree the controller cannot update album entries after a rename.
        browse.SetAlbumTree(&albums);
    }
    ~DateWindow() override {
        // The run and any thread pool work must end before the old settings come back, or they
        // could still use the settings being replaced.
        tools.Wait();
        QThreadPool::globalInstance()->waitForDone();
        SetSettings(std::move(previous));
    }
    void Open() {
        browse.SelectFolder(fotos);
        browse.ShowPendingPicture();
        // Waits for background loading so that the browse list is complete before the test looks
        // at it.
        QThreadPool::globalInstance()->waitForDone();
    }
    QStringList Listed() {
        QStringList names;
        // Names in browse list order, which after renames can differ from the sorted disk listing.
        for (int i = 0; i < browse.PicList().Count(); ++i)
            names << ExtractFileName(browse.PicList().Pictures(i).FFileName);
        return names;
    }
    QStringList OnDisk() { return QDir(fotos).entryList({QStringLiteral("*.jpg")}, QDir::Files, QDir::Name); }
};

} // namespace

TEST_F(DateWindow, TheDialogKeepsItsChoicesAndOffersWhatTheSourceAllows) {
    Picture(fotos + QStringLiteral("a.jpg"), W(2017, 10, 25, 17, 19, 52));
    Picture(fotos + QStringLiteral("171026_b.jpg"), {});
    {
        TFormDate form;
        // The defaults: capture date as source, capture date and name as targets.
        EXPECT_EQ(form.TimeSource(), ts_ExifOrig);
        EXPECT_EQ(form.TimevaluesToSet(), tv_DateTimeOriginal | tv_FileName);
        EXPECT_FALSE(form.Relative());
        EXPECT_EQ(form.SourceBox()->itemText(0), QStringLiteral("Exif-Info: DateTimeOrig "));
        EXPECT_EQ(form.SourceBox()->toolTip(), TimeSourceHint().replace(u'\r', u'\n'));
        // Arguments are the entries, the selected rows and the current row; row 0 is a.jpg, whose
        // capture date fills the pickers.
        form.Prepare({fotos + QStringLiteral("a.jpg"), fotos + QStringLiteral("171026_b.jpg")}, {}, 0);

        // Not manual: the pickers show the current entry's new date and cannot be changed.
        EXPECT_FALSE(form.DatePicker()->isEnabled());
        // Outside the manual source, zeroing the time and taking a picture's date are both
        // unavailable.
        EXPECT_FALSE(form.ZeroButton()->isEnabled());
        EXPECT_FALSE(form.PictureDateButton()->isEnabled());
        EXPECT_FALSE(form.RelativeBox()->isHidden());
        EXPECT_TRUE(form.DaysBox()->isHidden());
        EXPECT_EQ(form.DatePicker()->date(), QDate(2017, 10, 25));
        EXPECT_EQ(form.TimePicker()->time(), QTime(17, 19, 52));
        // Relative, one day and 02:30 earlier: the pickers follow.
        form.RelativeBox()->setChecked(true);
        EXPECT_FALSE(form.DaysBox()->isHidden());
        EXPECT_FALSE(form.DirectionBox()->isHidden());
        form.DaysBox()->setValue(1);
        form.DiffTimeBox()->setTime(QTime(2, 30));
        form.DirectionBox()->setCurrentIndex(1);
        EXPECT_EQ(form.DirectionBox()->currentText(), QStringLiteral("früher"));
        EXPECT_EQ(form.DatePicker()->date(), QDate(2017, 10, 24));
        // 25 Oct 17:19:52 minus one day and 2:30 gives 24 Oct 14:49:52.
        EXPECT_EQ(form.TimePicker()->time(), QTime(14, 49, 52));
        // Another entry: its date (from the name here), shifted.
        form.SetTimeSource(ts_FileName);
        // Row 1 is 171026_b.jpg: its name gives 26 Oct 2017 at 00:00, and minus one day and 2:30
        // gives 24 Oct 21:30:00.
        form.List()->setCurrentRow(1);
        EXPECT_EQ(form.DatePicker()->date(), QDate(2017, 10, 24));
        EXPECT_EQ(form.TimePicker()->time(), QTime(21, 30, 0));

        // Manual: pickers usable, no "relativ".
        form.SetTimeSource(ts_manuell);
        EXPECT_TRUE(form.DatePicker()->isEnabled());
        EXPECT_TRUE(form.TimePicker()->isEnabled());
        EXPECT_TRUE(form.RelativeBox()->isHidden());
        EXPECT_TRUE(form.DaysBox()->isHidden());
        form.ZeroButton()->click();
        EXPECT_EQ(form.TimePicker()->time(), QTime(0, 0));
        form.List()->setCurrentRow(0);
        // Takes the date of the current row, a.jpg, as the manual date.
        form.PictureDateButton()->click();
        EXPECT_EQ(form.ManualDate(), W(2017, 10, 25, 17, 19, 52));
        EXPECT_EQ(form.Settings().choice.source, ts_manuell);
        EXPECT_TRUE(form.Settings().choice.relative) << "kept, though not used for a manual date";

        form.TargetBox(tv_DateTimeOriginal)->setChecked(false);
        form.TargetBox(tv_FileTime)->setChecked(true);
        form.PreviewModeBox()->setCurrentIndex(1);
        EXPECT_FALSE(form.Preview()->pixmap().isNull());
    }
    // Every choice was written as it changed.
    EXPECT_EQ(ReadSetting(keys::DateTimeSource), 5);
    EXPECT_TRUE(ReadSetting(keys::DateRelative));
    EXPECT_FALSE(ReadSetting(keys::DateSetOrig));
    EXPECT_TRUE(ReadSetting(keys::DateSetFileTime));
    EXPECT_EQ(ReadSetting(keys::DatePictMode), 1);
    // A new form reads the stored choices back, the kept relative flag included.
    TFormDate again;
    EXPECT_EQ(again.TimeSource(), ts_manuell);
    EXPECT_EQ(again.TimevaluesToSet(), tv_FileTime | tv_FileName);
    EXPECT_TRUE(again.Relative());
    EXPECT_EQ(again.PreviewModeBox()->currentIndex(), 1);

    // A stored source outside 0..3 and 5 chooses the file name.
    WriteSetting(keys::DateTimeSource, 9);
    // Shows the fallback for a stored value out of range.
    EXPECT_EQ(TFormDate().TimeSource(), ts_FileName);
}

TEST_F(DateWindow, TheListRemovesSelectsAndHintsItsEntries) {
    const QString a = fotos + QStringLiteral("a.jpg");
    const QString b = fotos + QStringLiteral("ein recht langer Name eines Bildes.jpg");
    const QString c = fotos + QStringLiteral("c.jpg");
    Picture(a, W(2017, 10, 25, 17, 19, 52));
    Picture(b, {});
    Picture(c, {});
    TFormDate form;
    // Row 1 is selected and row 2 is current, so the chosen entries are b and c together.
    form.Prepare({a, b, c}, {1}, 2);
    EXPECT_EQ(form.ChosenEntries(), (QStringList{b, c})) << "the selection and the current entry";
    EXPECT_EQ(form.List()->item(0)->text(), QStringLiteral("a.jpg"));
    EXPECT_EQ(form.ScrollWidth(),
              QFontMetrics(form.List()->font()).horizontalAdvance(ExtractFileName(b)) + 10);

    // Hints: the small report of the picture, or the notice that there is none.
    QString report = MetadataSummaryText(a, 0);
    ASSERT_FALSE(report.isEmpty());
    // The hint is the metadata summary with CRLF turned into LF and outer white space removed.
    EXPECT_EQ(form.EntryHint(0), report.replace(QLatin1String("\r\n"), QLatin1String("\n")).trimmed());
    EXPECT_EQ(form.EntryHint(2), QStringLiteral("keine Exif-Info enthalten"));

    // Del takes the selected entries out of the list, not off the disk; Ctrl+A selects all.
    QTest::keyClick(form.List(), Qt::Key_Delete);
    EXPECT_EQ(form.Entries(), QStringList{a});
    EXPECT_TRUE(QFileInfo::exists(b));
    EXPECT_EQ(form.ScrollWidth(),
              QFontMetrics(form.List()->font()).horizontalAdvance(QStringLiteral("a.jpg")) + 10);
    // With no selection and current row -1, every entry is chosen.
    form.Prepare({a, b, c}, {}, -1);
    EXPECT_EQ(form.ChosenEntries(), (QStringList{a, b, c})) << "none selected: all";
    QTest::keyClick(form.List(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(form.List()->selectedItems().size(), 3);
    QTest::keyClick(form.List(), Qt::Key_Delete);
    EXPECT_TRUE(form.Entries().isEmpty());
    // Enabled by hand because with the list empty the button is not; taking a date then reports
    // that no file is chosen.
    form.PictureDateButton()->setEnabled(true);
    form.TakePictureDate();
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("Es ist keine Datei ausgewählt.")});
}

// The command from the list to the files, with the answers a user would give.
TEST_F(DateWindow, OkRedatesAndRenamesTheChosenPicturesAndEverythingFollows) {
    // IMG_1 and IMG_2 share one capture date, so their new names collide and the second gets _01.
    Picture(fotos + QStringLiteral("IMG_1.jpg"), W(2017, 10, 25, 17, 19, 52), 1);
    Picture(fotos + QStringLiteral("IMG_2.jpg"), W(2017, 10, 25, 17, 19, 52), 2);
    Picture(fotos + QStringLiteral("IMG_3.jpg"), {}, 3);
    Picture(fotos + QStringLiteral("IMG_4.jpg"), W(2001, 1, 1, 1, 1, 1), 4);
    TAlbumNode* reise = albums.AddAlbum(nullptr, QStringLiteral("Reise"));
    // IMG_2 sits in an album, so the rename has to reach the album's file list.
    reise->Add(fotos + QStringLiteral("IMG_2.jpg"), true);
    Open();
    // Current picture index 1 is IMG_2, which becomes the dialog's current row.
    browse.setCurrentPictNrAndSel(1);
    browse.ShowPendingPicture();
    ASSERT_EQ(display.FileName(), fotos + QStringLiteral("IMG_2.jpg"));

    int shown = 0;
    // Called on each Execute instead of showing the dialog; it counts calls and answers like a
    // user.
    tools.SetDialogRunner([&](TFormDate& form) {
        ++shown;
        EXPECT_EQ(form.Entries().size(), 4);
        EXPECT_EQ(form.List()->currentRow(), 1) << "the current picture";
        form.SetTimeSource(ts_ExifOrig);
        form.TargetBox(tv_FileTime)->setChecked(true);
        form.SuffixBox()->setEditText(QStringLiteral("_Rom"));
        // The first three.
        form.List()->clearSelection();
        // Only the first three are selected, so IMG_4 keeps its name despite having a date.
        for (int i = 0; i < 3; ++i)
            form.List()->item(i)->setSelected(true);
        form.OkButton()->click();
        return form.result();
    });
    // "Nein" to the question: nothing happens.
    box->QueueAnswer(mr_No);
    tools.Execute();
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("3 Bilder:\rDatumsangabe(n) ändern und umbenennen?")});
    EXPECT_FALSE(tools.Running());
    EXPECT_EQ(OnDisk(), (QStringList{QStringLiteral("IMG_1.jpg"), QStringLiteral("IMG_2.jpg"),
                                     QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_4.jpg")}));

    box->Clear();
    box->QueueAnswer(mr_Yes);
    QSignalSpy finished(&tools, &TDateTools::Finished);
    tools.Execute();
    // Blocks until the worker is done; shown is 2 because each Execute runs the dialog once.
    tools.Wait();
    EXPECT_EQ(shown, 2);
    ASSERT_EQ(finished.count(), 1);
    // IMG_1 takes the plain date name and IMG_2 the one with _01; IMG_3 has no date and keeps its
    // name.
    const QString first = fotos + QStringLiteral("20171025_171952_Rom.jpg");
    const QString second = fotos + QStringLiteral("20171025_171952_Rom_01.jpg");
    EXPECT_EQ(OnDisk(), (QStringList{QStringLiteral("20171025_171952_Rom.jpg"),
                                     QStringLiteral("20171025_171952_Rom_01.jpg"),
                                     QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_4.jpg")}));
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("20171025_171952_Rom.jpg"),
                                     QStringLiteral("20171025_171952_Rom_01.jpg"),
                                     QStringLiteral("IMG_3.jpg"), QStringLiteral("IMG_4.jpg")}));
    EXPECT_EQ(reise->FileList()->ToStringList(), QStringList{second}) << "the album follows";
    // The display showed IMG_2, so it now shows the renamed file.
    EXPECT_EQ(display.FileName(), second) << "the display follows";
    EXPECT_EQ(browse.PicList().Pictures(1).FDate, FileStamp(second)) << "the record has the new file date";
    // The file time target sets the modification time to the capture date.
    EXPECT_EQ(QFileInfo(second).lastModified(), QDateTime(QDate(2017, 10, 25), QTime(17, 19, 52)));
    // The collection file in the folder gains a section for the new name with a P_ prefix.
    EXPECT_TRUE(QString::fromUtf8(ReadAll(fotos + QStringLiteral("ExifCol.txt")))
                    .contains(QStringLiteral("[P_20171025_171952_Rom_01.jpg]")));
    // After the run, one box lists every picture that failed and why; IMG_3 failed for lack of a
    // date.
    EXPECT_EQ(box->Texts(), (QStringList{QStringLiteral("3 Bilder:\rDatumsangabe(n) ändern und umbenennen?"),
                                         QStringLiteral("Fehler bei:\r") + fotos +
                                             QStringLiteral("IMG_3.jpg: Datumsinfo fehlt\r\n")}));
    // The suffix typed in the dialog is kept in the combo box history in the settings.
    EXPECT_EQ(Settings().readString(QStringLiteral("FormDate\\HistoryComboBoxDatSuffix"),
                                    QStringLiteral("Hist"), {}),
              QStringLiteral("_Rom"))
        << "the suffix is remembered";
}

TEST_F(DateWindow, NoPicturesNoEntriesAndTheCentury) {
    tools.SetDialogRunner([](TFormDate&) { return int(TFormDate::fd_Ok); });
    Open();
    tools.Execute();
    // In a folder without pictures the command stops after this one message.
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("Der gewählte Ordner enthält keine Bilder.")});

    for (const char* name : {"1710251719.jpg", "980101.jpg", "2017_x.jpg"})
        Picture(fotos + QString::fromLatin1(name), {});
    Open();
    box->Clear();
    tools.SetDialogRunner([](TFormDate& form) {
        form.List()->selectAll();
        // All entries are removed from the list, so Ok has nothing to work on.
        form.RemoveSelectedEntries();
        return int(TFormDate::fd_Ok);
    });
    tools.Execute();
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("Es wurden keine Bilder ausgewählt.")});

    box->Clear();
    tools.SetDialogRunner([](TFormDate& form) {
        form.List()->clearSelection();
        // With the century result no question is asked: 980101 becomes 19980101_, 1710251719
        // becomes 20171025_1719 and 2017_x stays as it is.
        return int(TFormDate::fd_Century);
    });
    tools.Execute();
    EXPECT_TRUE(box->Texts().isEmpty()) << "no question for the century";
    EXPECT_EQ(OnDisk(), (QStringList{QStringLiteral("19980101_.jpg"), QStringLiteral("20171025_1719.jpg"),
                                     QStringLiteral("2017_x.jpg")}));
    QStringList listed = Listed();
    listed.sort();
    // The browse list, once sorted, matches the disk, so every rename reached it.
    EXPECT_EQ(listed, OnDisk());
}

// The run goes on beside the window: renames reach the list while the worker is still at
// work, and the stop ends it after the picture under way.
TEST_F(DateWindow, TheRunLeavesTheWindowFreeAndStops) {
    // Guards the test against hanging if the worker never finishes.
    TWatchdog watchdog("the date run", 60);
    for (int i = 1; i <= 4; ++i)
        Picture(fotos + QStringLiteral("17102%1.jpg").arg(i), {}, i);
    Open();
    // Only the file name target and no suffix: 171021.jpg becomes 20171021.jpg.
    tools.SetDialogRunner([](TFormDate& form) {
        form.SetTimeSource(ts_FileName);
        for (TTimevalue t : {tv_DateTimeOriginal, tv_DateTimeDigitized, tv_DateTime, tv_FileTime})
            form.TargetBox(t)->setChecked(false);
        form.TargetBox(tv_FileName)->setChecked(true);
        form.SuffixBox()->setEditText(QString());
        form.List()->clearSelection();
        return int(TFormDate::fd_Ok);
    });
    QSemaphore atSecond, goOn;
    // Called on the worker for each picture index; at index 2 it signals the test and blocks until
    // released, so two renames are done by then.
    tools.SetPictureHook([&](int i) {
        if (i == 2) {
            atSecond.release();
            goOn.acquire();
        }
    });
    box->QueueAnswer(mr_Yes);
    QSignalSpy running(&tools, &TDateTools::RunningChanged);
    tools.Execute();
    // Waits at most 30000 ms for the worker to reach the third picture.
    ASSERT_TRUE(atSecond.tryAcquire(1, 30000));
    EXPECT_TRUE(tools.Running());
    // The user-interface thread is free: the renames made so far arrive while the worker waits.
    for (int n = 0; n < 50 && Listed().value(1) != QStringLiteral("20171022.jpg"); ++n)
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_EQ(Listed(), (QStringList{QStringLiteral("20171021.jpg"), QStringLiteral("20171022.jpg"),
                                     QStringLiteral("171023.jpg"), QStringLiteral("171024.jpg")}));
    tools.Stop();
    // Stop comes before the worker is released, and afterwards the third and fourth pictures still
    // have their old names.
    goOn.release();
    tools.Wait();
    EXPECT_FALSE(tools.Running());
    EXPECT_EQ(OnDisk(), (QStringList{QStringLiteral("171023.jpg"), QStringLiteral("171024.jpg"),
                                     QStringLiteral("20171021.jpg"), QStringLiteral("20171022.jpg")}));
    // RunningChanged fires twice, true when the run starts and false when it ends.
    ASSERT_EQ(running.count(), 2);
    EXPECT_EQ(running.at(0).at(0).toBool(), true);
    EXPECT_EQ(running.at(1).at(0).toBool(), false);
    // With only the file name as target, the question asks about renaming alone.
    EXPECT_EQ(box->Texts(), QStringList{QStringLiteral("4 Bilder:\rumbenennen?")});
}
