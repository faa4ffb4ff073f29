// Messages that arise on worker threads while the window's message box is installed: a
// worker never builds a dialog, the check still ends, and closing does not wait on it.
#include "app/MsgBoxWin.h"
#include "common/ErrorHandler.h"
#include "common/Errors.h"
#include "common/MsgBoxScripted.h"
#include "imaging/JpegCodec.h"
#include "metadata/BackgroundCheck.h"
#include "support/TestSupport.h"

#include <QApplication>
#include <QDir>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace lumo;
using namespace lumo::test;

namespace {

// Installs the window message box for the test's lifetime.
class WindowMessages : public ::testing::Test {
protected:
    std::unique_ptr<TMsgBox> previous = SetMsgBox(std::make_unique<TMsgBoxWin>());
    ~WindowMessages() override { SetMsgBox(std::move(previous)); }

    // Closes every message box that opens, noting its text.
    QStringList CloseBoxesAsTheyOpen(int waitMs) {
        QStringList texts;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                texts << box->text();
                box->reject();
            }
        });
        poll.start(10);
        QTest::qWait(waitMs);
        return texts;
    }
};

QByteArray SmallJpeg() {
    QImage image(32, 24, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return EncodeJpeg(image, 80);
}

// A cache file with one line in Windows-1252.
const QByteArray kDamagedCache = "\xEF\xBB\xBF[P_a.jpg]\r\nT=K\xE4se\r\nTS=0\r\n\r\n";

} // namespace

TEST_F(WindowMessages, TheBackgroundCheckLogsADamagedCacheInsteadOfShowingABox) {
    QTemporaryDir dir;
    const QString album = dir.path() + u'/';
    QDir().mkpath(album + QStringLiteral("2019"));
    for (const char* path : {"a.jpg", "2019/a.jpg"})
        WriteAll(album + QString::fromLatin1(path), SmallJpeg());
    WriteAll(album + QStringLiteral("ExifCol.txt"), kDamagedCache);
    WriteAll(album + QStringLiteral("2019/ExifCol.txt"), kDamagedCache);

    TThreadUpdateExifAndAlbChk check(album);
    QSignalSpy shown(&check, &TThreadUpdateExifAndAlbChk::ErrorFound);
    {
        TWatchdog watch("background check with a damaged cache", 30);
        check.start(QThread::IdlePriority);
        ASSERT_TRUE(QTest::qWaitFor([&] { return check.isFinished(); }, 20000));
        check.StopAndWait();
    }
    QCoreApplication::processEvents();
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_EQ(qobject_cast<QMessageBox*>(w), nullptr) << "no dialog was built for the worker";
    // Below the album folder: into the log; in the album folder itself: handed to the window.
    const QString log = QString::fromUtf8(ReadAll(album + QStringLiteral("ExifLog.txt")));
    EXPECT_TRUE(log.contains(QDir::toNativeSeparators(album + QStringLiteral("2019/ExifCol.txt")) +
                             QStringLiteral(" \t")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("ein nicht interpretierbares Zeichen.")));
    ASSERT_EQ(shown.size(), 1);
    EXPECT_TRUE(shown[0][1].toString().contains(
        QStringLiteral("enthält in Zeile 2 ein nicht interpretierbares Zeichen")));
    // The check wrote the caches clean.
    EXPECT_FALSE(ReadAll(album + QStringLiteral("2019/ExifCol.txt")).contains("\xE4"));
}

TEST_F(WindowMessages, AMessageFromAWorkerIsShownLaterOnTheUserInterfaceThread) {
    int answer = -1;
    {
        TWatchdog watch("a question from a worker", 20);
        std::thread worker([&] { answer = MsgBox().YesNo(QStringLiteral("Frage vom Arbeiter")); });
        worker.join(); // the worker does not wait for the user-interface thread
    }
    EXPECT_EQ(answer, int(mr_No)) << "the answer of a question closed without choosing";
    EXPECT_EQ(CloseBoxesAsTheyOpen(300), QStringList{QStringLiteral("Frage vom Arbeiter")});
}

TEST(ErrorHandler, AnErrorAtTheEventLoopIsShownAndTheProgramGoesOn) {
    TScopedScriptedMsgBox box;
    const struct {
        const char* what;
        std::function<void()> fail;
        QString text;
    } cases[] = {
        {"the program's own error", [] { throw ELumoError(QStringLiteral("Die Datei fehlt.")); },
         QStringLiteral("Die Datei fehlt.")},
        {"a library's error", [] { throw std::runtime_error("bad value"); },
         QStringLiteral("Unerwarteter Fehler: bad value")},
        {"out of memory", [] { throw std::bad_alloc(); },
         QStringLiteral("Nicht genügend Arbeitsspeicher für diesen Vorgang.")},
        {"anything else", [] { throw 42; }, QStringLiteral("Unbekannter Fehler.")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        box->Clear();
        EXPECT_TRUE(DeliverGuarded([&] {
            c.fail();
            return false;
        }));
        ASSERT_EQ(box->Requests().size(), 1u);
        EXPECT_EQ(box->Requests()[0].operation, QStringLiteral("ErrInfo"));
        EXPECT_EQ(box->Requests()[0].text, c.text);
    }
    box->Clear();
    EXPECT_FALSE(DeliverGuarded([] { return false; })) << "a delivery that throws nothing keeps its result";
    EXPECT_TRUE(box->Requests().empty());
}
