/*
 * Runs the TWAIN connection end to end against SANE's test backend, configured per test through
 * files written into SANE's config directory, so no hardware is touched. The fixture connects as
 * the main window does. The manager's callback pushes messages into a mutex-guarded queue, and
 * RunScan pops them into MessageHandler until the status falls back to 2. The notify callback
 * notes each outcome and saves every delivered bitmap as a JPEG into a temporary folder. The tests
 * check device listing, source choice, saved names and tags, colour modes, device failure,
 * cancellation and closing while a slow scan runs.
 */
#include "common/DialogServiceScripted.h"
#include "scan/DibBitmap.h"
#include "scan/SaneDsm.h"
#include "scan/ScanSaver.h"
#include "scan/Twain.h"
#include "settings/UserSettingsFile.h"
#include "support/TestSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImageReader>
#include <QTemporaryDir>
#include <chrono>
#include <deque>
#include <gtest/gtest.h>
#include <thread>

using namespace lumo;
using namespace lumo::test;

namespace {

// Only its address is used, as the owner handed to TTwain.
int gOwner = 0;

// SANE's "test" backend alone, configured by the test: never real hardware.
class SaneScan : public ::testing::Test {
protected:
    QTemporaryDir folder;
    std::unique_ptr<TUserSettings> previousSettings;
    // This pointer is set inside the factory while twain owns the manager, so it is valid only
    // while twain lives.
    TSaneDsm* dsm = nullptr;
    std::unique_ptr<TTwain> twain;
    QStringList saved;
    QStringList notes;

    // Guards FQueue, which the manager's callback fills and NextMessage drains; FArrived wakes the
    // drain.
    std::mutex FMutex;
    std::condition_variable FArrived;
    std::deque<TScanMessage> FQueue;

    void SetUp() override {
        // The previous settings object is kept so TearDown can restore it. dll.conf lists only the
        // test backend.
        previousSettings = SetSettings(std::make_unique<TUserSettingsFile>(QString()));
        WriteAll(SaneConfigDir() + QStringLiteral("/dll.conf"), "test\n");
        Configure({});
    }
    void TearDown() override {
        // The connection is closed before the settings are swapped back, so it never outlives the
        // settings it ran with.
        twain.reset();
        SetSettings(std::move(previousSettings));
    }

    // The test backend's settings: a small colour scan unless the lines say otherwise.
    void Configure(const QByteArrayList& lines) {
        // The defaults are 2 devices, colour, 8 bits, 50 dpi and an 80 × 100 mm area. Extra lines
        // are appended after these, and the cases rely on a later line for the same option taking
        // effect.
        QByteArray conf = "number_of_devices 2\nmode Color\ndepth 8\nresolution 50\n"
                          "test-picture \"Color pattern\"\ntl_x 0.0\ntl_y 0.0\nbr_x 80.0\nbr_y 100.0\n";
        for (const QByteArray& l : lines)
            conf += l + '\n';
        WriteAll(SaneConfigDir() + QStringLiteral("/test.conf"), conf);
    }

    // The connection as the main window makes it: messages come back through a queue, and
    // every transferred image is saved into the folder.
    void Connect() {
        twain = std::make_unique<TTwain>(&gOwner, [this] {
            // The callback pushes under the lock and then notifies, so a waiter checking the queue
            // under the same lock cannot miss a message.
            auto manager = std::make_unique<TSaneDsm>([this](const TScanMessage& m) {
                std::lock_guard lock(FMutex);
                FQueue.push_back(m);
                FArrived.notify_all();
            });
            dsm = manager.get();
            return manager;
        });
        ASSERT_EQ(twain->Status(), 2) << twain->Error().toStdString();
        // Each notification appends "ok" or "ended" plus "bitmap" or "none". The tests compare
        // these lists to see how many notifications came and what they carried.
        twain->SetOnNotify([this](TTwain& t) {
            notes << QStringLiteral("%1 %2")
                         .arg(t.Success() ? "ok" : "ended")
                         .arg(t.Bitmap() ? "bitmap" : "none");
            // Only a successful notification with a bitmap is saved and freed; any other outcome
            // leaves the bitmap alone.
            if (!t.Success() || !t.Bitmap())
                return;
            TScanSaveRequest r;
            r.folder = folder.path();
            // The scan date is fixed so file names are predictable. The creation time is the real
            // current time.
            r.date = QDate(2017, 10, 25);
            r.now = QDateTime::currentDateTime();
            r.model = QString::fromUtf8(t.SourceID().ProductName);
            // The quality question is answered with 95 and never shown.
            TScanSaver saver([] { return std::optional<int>(95); });
            if (auto path = saver.Save(DibToBitmap32(*t.Bitmap()), r))
                saved << *path;
            t.FreeBitmap();
        });
    }

    std::optional<TScanMessage> NextMessage() {
        std::unique_lock lock(FMutex);
        // Only a hang guard: a scan of the test device takes well under a second.
        if (!FArrived.wait_for(lock, std::chrono::seconds(60), [this] { return !FQueue.empty(); }))
            return std::nullopt;
        TScanMessage m = FQueue.front();
        FQueue.pop_front();
        return m;
    }

    // Routes the source's messages until the acquisition is over (state 2).
    void RunScan() {
        // Every message is handed to MessageHandler and must be accepted. The loop ends once the
        // connection is back at state 2, after a transfer, a failure or a cancel.
        while (twain->Status() > 2) {
            auto m = NextMessage();
            ASSERT_TRUE(m) << "no message from the scanning thread";
            EXPECT_TRUE(twain->MessageHandler(&*m));
        }
    }
};

// A slow device: a large picture handed over with a pause of a second per buffer.
const QByteArrayList kSlow = {"resolution 600", "read-delay true", "read-delay-duration 1000000"};

// Grey within what JPEG's colour rounding leaves.
bool NearlyGrey(const QImage& image) {
    // A channel difference of up to 4 still counts as grey.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y);
            if (std::abs(qRed(p) - qGreen(p)) > 4 || std::abs(qGreen(p) - qBlue(p)) > 4)
                return false;
        }
    return true;
}

} // namespace

TEST_F(SaneScan, TheTestDevicesAreTheSources) {
    Connect();
    // The two devices come from number_of_devices 2 in test.conf, named in order.
    const std::vector<TScanDevice> devices = dsm->Devices();
    ASSERT_EQ(devices.size(), 2u);
    EXPECT_EQ(devices[0].name, "test:0");
    EXPECT_EQ(devices[1].name, "test:1");
    EXPECT_EQ(devices[0].ProductName(), "Noname frontend-tester");
}

TEST_F(SaneScan, UserSelectsTheSourceInTheChooser) {
    Connect();
    TScopedScriptedDialogs dialogs;
    // The chooser's entries are "product (device name)". Answering the second entry selects
    // test:1.
    dialogs->QueueAnswer(QStringLiteral("Noname frontend-tester (test:1)"));
    EXPECT_TRUE(twain->selectSource());
    EXPECT_TRUE(twain->Error().isEmpty()) << twain->Error().toStdString();
    ASSERT_EQ(dialogs->Requests().size(), 1u);
    EXPECT_EQ(dialogs->Requests()[0].kind, TFileDialogKind::ChooseEntry);
    EXPECT_EQ(dialogs->Requests()[0].title, QStringLiteral("Scanner auswählen"));
    EXPECT_EQ(dialogs->Requests()[0].entries,
              QStringList({"Noname frontend-tester (test:0)", "Noname frontend-tester (test:1)"}));
    EXPECT_STREQ(twain->SourceID().ProductName, "Noname frontend-tester");
    EXPECT_EQ(twain->Status(), 2);
    // Cancelled: no error, and the source chosen before is forgotten (zeroed).
    dialogs->QueueCancel();
    EXPECT_TRUE(twain->selectSource());
    EXPECT_TRUE(twain->Error().isEmpty());
}

// Two acquisitions on one scan date are expected to produce the plain date name first and the _00
// name second.
TEST_F(SaneScan, ScansArriveAsJpegsNamedByDate) {
    Connect();
    ASSERT_TRUE(twain->AcquireImage()) << twain->Error().toStdString();
    // State 5 means the source is enabled and waiting for the transfer.
    EXPECT_EQ(twain->Status(), 5);
    RunScan();
    ASSERT_TRUE(twain->AcquireImage()) << twain->Error().toStdString();
    RunScan();
    EXPECT_EQ(notes, QStringList({"ok bitmap", "ok bitmap"}));
    ASSERT_EQ(saved.size(), 2);
    EXPECT_EQ(QFileInfo(saved[0]).fileName(), "20171025.jpg");
    EXPECT_EQ(QFileInfo(saved[1]).fileName(), "20171025_00.jpg");
    // 80 x 100 mm at 50 dpi.
    QImageReader reader(saved[0]);
    EXPECT_EQ(reader.format(), "jpeg");
    const QImage image = reader.read();
    // 80 / 25.4 × 50 = 157.5 and 100 / 25.4 × 50 = 196.9; the expected size is both rounded down.
    EXPECT_EQ(image.size(), QSize(157, 196));
    // The colour pattern, not a plain area.
    EXPECT_NE(image.pixel(5, 5), image.pixel(150, 190));
    // The tag checks run only where exiftool is installed.
    if (HaveProgram(QStringLiteral("exiftool"))) {
        const auto tags = ExifToolRead({saved[0]}, {"Model", "DateTimeOriginal", "CreateDate", "XPTitle"});
        ASSERT_EQ(tags.size(), 1);
        EXPECT_EQ(tags[0].value("Model").toString(), "Noname frontend-tester");
        // The original date is the request's scan date at midnight. The creation date comes from
        // the current time, so only its day is compared. Connect leaves withPresets at its
        // default, and no title is expected.
        EXPECT_EQ(tags[0].value("DateTimeOriginal").toString(), "2017:10:25 00:00:00");
        EXPECT_TRUE(
            tags[0].value("CreateDate").toString().startsWith(QDate::currentDate().toString("yyyy:MM:dd")))
            << tags[0].value("CreateDate").toString().toStdString();
        EXPECT_FALSE(tags[0].contains("XPTitle"));
    }
}

TEST_F(SaneScan, ModesOfTheDevice) {
    const struct {
        const char* name;
        QByteArrayList conf;
        bool grey;
    } cases[] = {
        {"grey 8 bits", {"mode Gray"}, true},
        {"grey 16 bits", {"mode Gray", "depth 16"}, true},
        {"line art", {"mode Gray", "depth 1", "test-picture \"Grid\""}, true},
        {"colour line art", {"depth 1", "test-picture \"Grid\""}, true},
        {"colour 16 bits", {"depth 16"}, false},
        {"colour 8 bits", {}, false},
        {"colour in three passes", {"three-pass true"}, false},
    };
    // Each case rewrites test.conf, empties the folder and reconnects. The 1-bit cases use the
    // Grid picture.
    std::map<QString, QImage> images;
    for (const auto& k : cases) {
        saved.clear();
        Configure(k.conf);
        // Emptying the folder lets every case write the plain date name, not a counted one.
        for (const QString& f : QDir(folder.path()).entryList(QDir::Files))
            QFile::remove(folder.path() + u'/' + f);
        Connect();
        ASSERT_TRUE(twain->AcquireImage()) << k.name << ": " << twain->Error().toStdString();
        RunScan();
        ASSERT_EQ(saved.size(), 1) << k.name;
        const QImage image(saved[0]);
        EXPECT_EQ(image.size(), QSize(157, 196)) << k.name;
        EXPECT_EQ(NearlyGrey(image), k.grey) << k.name;
        images[QString::fromLatin1(k.name)] = image;
        // Closing here means the next case's Connect replaces no live connection.
        twain.reset();
    }
    // Three passes of one colour each give the picture of one pass of all three.
    EXPECT_EQ(images["colour in three passes"], images["colour 8 bits"]);
}

TEST_F(SaneScan, DeviceFailureIsReportedAndTheSourceCloses) {
    // The backend is told to report a jam on reading. The test expects the text, a single "ended
    // none" note, nothing saved and the connection back at 2.
    Configure({"read-status-code \"SANE_STATUS_JAMMED\""});
    Connect();
    ASSERT_TRUE(twain->AcquireImage());
    RunScan();
    EXPECT_EQ(twain->Error(), "Twain: The feeder is jammed");
    EXPECT_EQ(notes, QStringList{"ended none"});
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(twain->Status(), 2);
}

TEST_F(SaneScan, CancelledScanSavesNothing) {
    Configure(kSlow);
    Connect();
    ASSERT_TRUE(twain->AcquireImage());
    // kSlow makes the first buffer take a second, so the scan is still running when CancelScan is
    // called.
    EXPECT_TRUE(dsm->Scanning());
    dsm->CancelScan();
    RunScan();
    // A cancelled scan still notifies once, as success with no bitmap.
    EXPECT_EQ(notes, QStringList{"ok none"});
    EXPECT_TRUE(saved.isEmpty());
    EXPECT_EQ(twain->Status(), 2);
}

// A device that does not stop within the wait is left to its thread: closing returns after
// the wait, and the thread, ending later, tells nobody.
TEST_F(SaneScan, ClosingWaitsOnlyABoundedTimeForADeviceThatDoesNotStop) {
    Configure(kSlow);
    Connect();
    ASSERT_TRUE(twain->AcquireImage());
    // The pause lands inside the first one-second buffer, so the scanning thread is busy reading
    // when the connection closes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300)); // well into a slow buffer
    // The stop wait is static. It is set back to 3 seconds after the timing below, so later tests
    // in the process do not keep 20 ms.
    TSaneDsm::SetStopWait(std::chrono::milliseconds(20));
    QElapsedTimer t;
    t.start();
    {
        TWatchdog watchdog("closing the connection while scanning", 60);
        twain.reset();
    }
    const qint64 took = t.elapsed();
    TSaneDsm::SetStopWait(std::chrono::seconds(3));
    // 150 ms allows the 20 ms wait plus shutdown, far below the rest of the one-second buffer.
    EXPECT_LT(took, 150) << "the wait is bounded";
    size_t queued;
    {
        std::lock_guard lock(FMutex);
        queued = FQueue.size();
    }
    // The thread finishes its buffer and ends; nothing reaches the closed manager's queue.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    std::lock_guard lock(FMutex);
    EXPECT_EQ(FQueue.size(), queued);
}

TEST_F(SaneScan, ClosingWhileScanningEndsTheScanningThread) {
    Configure(kSlow);
    Connect();
    ASSERT_TRUE(twain->AcquireImage());
    TWatchdog watchdog("closing the connection while scanning", 60);
    twain.reset();
    // Closing during a scan must not call the notify callback at all.
    EXPECT_TRUE(notes.isEmpty());
}
