/*
 * Runs the main window against SANE's test backend, set up through files in the SANE configuration
 * folder, and checks scanning: the scanner choice list, scans stored in the shown folder under
 * date names with their EXIF data, cancelling with Escape, closing in the middle of a scan, the
 * full screen closing and coming back, and the date field tied to the original-date option. The
 * fixture writes two green JPEGs into a temporary folder, points the settings at it and installs
 * scripted message boxes and dialogs; its destructor restores the previous settings. Scans finish
 * in the background, so the tests wait with SettleUntil on a visible result such as the shown file
 * name.
 */
#include "app/Form1.h"
#include "app/MainActions.h"
#include "app/MainLayout.h"
#include "app/ScanCommands.h"
#include "browse/BrowseController.h"
#include "browse/PictureDisplay.h"
#include "common/DialogServiceScripted.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/ExifDataEx.h"
#include "settings/Setting.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"
#include "view/FullScreenLink.h"

#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QPushButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumo;
using namespace lumo::test;

namespace {

// SANE's "test" backend alone.
void ConfigureTestScanner(const QByteArray& extra = {}) {
    // dll.conf lists only the test backend; test.conf asks for two devices, colour mode,
    // resolution 50, a colour pattern and a bottom-right corner at 60.0, 40.0, followed by any
    // extra lines.
    WriteAll(SaneConfigDir() + QStringLiteral("/dll.conf"), "test\n");
    WriteAll(SaneConfigDir() + QStringLiteral("/test.conf"),
             "number_of_devices 2\nmode Color\nresolution 50\ntest-picture \"Color pattern\"\n"
             "br_x 60.0\nbr_y 40.0\n" +
                 extra);
}

// A slow scanner: a large picture handed over with a pause of a second per buffer.
const QByteArray kSlow = "resolution 600\nread-delay true\nread-delay-duration 1000000\n";

class ScanWindow : public ::testing::Test {
protected:
    QTemporaryDir dir;
    QString base = dir.path() + QStringLiteral("/Bilder/");
    QString folder = base + QStringLiteral("Scans/");
    TScopedScriptedMsgBox box;
    TScopedScriptedDialogs dialogs;
    // Settings go to a file inside the temporary folder; the previous ones come back in the
    // destructor.
    std::unique_ptr<TUserSettings> previous =
        SetSettings(std::make_unique<TUserSettingsFile>(dir.filePath(QStringLiteral("brimlo.ini"))));

    void SetUp() override {
        ConfigureTestScanner();
        QDir().mkpath(folder);
        // Two pictures already in the folder, so the list counts 2 before any scan and 4 after two
        // scans.
        QImage img(120, 80, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        for (int i = 0; i < 2; ++i)
            WriteAll(folder + QStringLiteral("IMG_%1.jpg").arg(i), EncodeJpeg(img, 90));
        WriteSetting(keys::AlbumsDir, base);
        WriteSetting(keys::CurFolder, folder);
    }
    ~ScanWindow() override { SetSettings(std::move(previous)); }

    // Handles events until the condition holds; false when it does not within a minute
    // (a hang guard, not a speed requirement).
    template <typename F> static bool SettleUntil(F done) {
        // Polls events in 20 ms slices; the last done() call is the result, so a condition met at
        // the deadline still counts.
        QElapsedTimer t;
        t.start();
        while (!done() && t.elapsed() < 60000)
            QApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }
};

} // namespace

TEST_F(ScanWindow, ScannerChoiceListsTheTestDevices) {
    TForm1 form;
    form.show();
    Settle();
    // The choice is queued first; the recorded request is then checked for its title and the two
    // device entries.
    dialogs->QueueAnswer(QStringLiteral("Noname frontend-tester (test:1)"));
    form.Actions().ScannerSelect->trigger();
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].title, QStringLiteral("Scanner auswählen"));
    EXPECT_EQ(dialogs->Requests()[0].entries,
              QStringList({"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_TRUE(box->Requests().empty()) << box->Texts().join('|').toStdString();
    // Cancelled by the user: no report either.
    dialogs->QueueCancel();
    form.Actions().ScannerSelect->trigger();
    EXPECT_TRUE(box->Requests().empty()) << box->Texts().join('|').toStdString();
    form.close();
}

TEST_F(ScanWindow, ScansLandInTheShownFolderAndBecomeTheCurrentPicture) {
    // Original date on with a manual date, and text presets on with a title: scans are named after
    // that date and carry the title.
    WriteSetting(keys::SetOrigDate, true);
    WriteSetting(keys::ManualDate, QDate(2017, 10, 25));
    WriteSetting(keys::StoreExifTextPresets, true);
    WriteSetting(keys::ScanTitle, QStringLiteral("Großeltern"));
    TForm1 form;
    form.show();
    Settle();
    ASSERT_EQ(form.Browse().PicList().Count(), 2);
    // The page's date field shows the remembered day and is open for changes.
    auto* date = form.findChild<QDateEdit*>(QStringLiteral("DateTimePickerScan"));
    ASSERT_NE(date, nullptr);
    EXPECT_EQ(date->date(), QDate(2017, 10, 25));
    EXPECT_TRUE(date->isEnabled());

    auto* button = form.findChild<QPushButton*>(QStringLiteral("ActionFileTwainAquireButton"));
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), QStringLiteral("Bild scannen"));
    // The first scan takes the date as its name, the second gets _00 appended because that name is
    // taken; each must become the shown file on the format page.
    for (const char* name : {"20171025.jpg", "20171025_00.jpg"}) {
        const QString expected = folder + QLatin1String(name);
        QTest::mouseClick(button, Qt::LeftButton);
        ASSERT_TRUE(SettleUntil([&] { return form.Display().FileName() == expected; }))
            << name << " " << form.Display().FileName().toStdString() << " "
            << box->Texts().join('|').toStdString();
        EXPECT_EQ(form.Layout().Pages()->currentIndex(), int(TMainLayout::pgFormat)) << name;
        EXPECT_FALSE(form.Scan().Scanning()) << name;
    }
    EXPECT_EQ(form.Browse().PicList().Count(), 4);
    EXPECT_TRUE(box->Requests().empty()) << box->Texts().join('|').toStdString();
    TExifDataEx record;
    record.LoadFromFile(folder + QStringLiteral("20171025.jpg"));
    EXPECT_EQ(record.Model(), "Noname frontend-tester");
    EXPECT_EQ(record.Title(), QStringLiteral("Großeltern"));
    EXPECT_EQ(record.Date(TExifDate::Original), QDateTime(QDate(2017, 10, 25), QTime(0, 0)));
    EXPECT_EQ(QImage(folder + QStringLiteral("20171025.jpg")).size(), QSize(118, 78));
    form.close();
}

TEST_F(ScanWindow, EscapeCancelsAScanAndNothingIsSaved) {
    // The slow configuration keeps the scan running long enough to check the running state and
    // cancel it.
    ConfigureTestScanner(kSlow);
    TForm1 form;
    form.show();
    Settle();
    form.Actions().TwainAquire->trigger();
    Settle(100);
    ASSERT_TRUE(form.Scan().Scanning())
        << box->Texts().join('|').toStdString() << " " << QDir(folder).entryList().join(' ').toStdString()
        << form.Actions().TwainAquire->isEnabled();
    EXPECT_FALSE(form.Actions().TwainAquire->isEnabled()) << "one scan at a time";
    EXPECT_FALSE(form.Actions().ScannerSelect->isEnabled());
    // Escape on the window ends the scan; no JPEG may be added and no message shown.
    QTest::keyClick(&form, Qt::Key_Escape);
    ASSERT_TRUE(SettleUntil([&] { return !form.Scan().Scanning(); }));
    Settle(100);
    EXPECT_TRUE(form.Actions().TwainAquire->isEnabled());
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 2);
    EXPECT_TRUE(box->Requests().empty()) << box->Texts().join('|').toStdString();
    form.close();
}

TEST_F(ScanWindow, ClosingWhileScanningDoesNotHang) {
    ConfigureTestScanner(kSlow);
    auto form = std::make_unique<TForm1>();
    form->show();
    Settle();
    form->Actions().TwainAquire->trigger();
    Settle(100);
    ASSERT_TRUE(form->Scan().Scanning());
    // Guards closing and destroying the form during the scan against a hang.
    TWatchdog watchdog("closing the window while scanning", 60);
    form->close();
    form.reset();
    Settle(100);
    // The interrupted scan leaves no file behind.
    EXPECT_EQ(QDir(folder).entryList({QStringLiteral("*.jpg")}, QDir::Files).size(), 2);
}

TEST_F(ScanWindow, TheFullScreenClosesForTheScanAndOpensAgainAfterIt) {
    TForm1 form;
    form.show();
    Settle();
    form.Actions().FullScreen->trigger();
    Settle();
    ASSERT_TRUE(form.FullScreen().Visible());
    form.Actions().TwainAquire->trigger();
    // The full screen closes as soon as the scan starts.
    EXPECT_FALSE(form.FullScreen().Visible()) << "closed while scanning";
    // Without a manual date the scan is named after today's date.
    const QString expected = folder + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".jpg";
    ASSERT_TRUE(SettleUntil([&] { return form.Display().FileName() == expected; }))
        << box->Texts().join('|').toStdString();
    Settle();
    // Once the scan is shown, the full screen returns and its action is checked again.
    EXPECT_TRUE(form.FullScreen().Visible());
    EXPECT_TRUE(form.Actions().FullScreen->isChecked());
    form.close();
}

TEST_F(ScanWindow, TheDateFieldIsKeptAndOpenOnlyWithOrigDate) {
    TForm1 form;
    form.show();
    Settle();
    auto* setDate = form.findChild<QCheckBox*>(QStringLiteral("CheckBoxSetOrigDate"));
    auto* date = form.findChild<QDateEdit*>(QStringLiteral("DateTimePickerScan"));
    ASSERT_TRUE(setDate && date);
    EXPECT_EQ(setDate->text(), QStringLiteral("Orig.-Datum setzen"));
    EXPECT_FALSE(setDate->isChecked());
    EXPECT_FALSE(date->isEnabled());
    // Ticking the box enables the date field and stores the setting at once; changing the date
    // stores it too.
    setDate->setChecked(true);
    EXPECT_TRUE(date->isEnabled());
    EXPECT_TRUE(ReadSetting(keys::SetOrigDate));
    date->setDate(QDate(1962, 7, 1));
    EXPECT_EQ(ReadSetting(keys::ManualDate), QDate(1962, 7, 1));
    form.Actions().TwainAquire->trigger();
    ASSERT_TRUE(SettleUntil([&] { return form.Display().FileName() == folder + "19620701.jpg"; }))
        << box->Texts().join('|').toStdString();
    // Unticked, scans are dated today again.
    setDate->setChecked(false);
    // Unticked, the next scan uses today's date instead of the stored one.
    form.Actions().TwainAquire->trigger();
    const QString today = folder + QDate::currentDate().toString(QStringLiteral("yyyyMMdd")) + ".jpg";
    ASSERT_TRUE(SettleUntil([&] { return form.Display().FileName() == today; }));
    form.close();
}
