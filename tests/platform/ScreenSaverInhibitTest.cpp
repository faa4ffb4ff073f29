#include "platform/ScreenSaverInhibit.h"

#include "support/TestSupport.h"

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <gtest/gtest.h>

using namespace lumo;

namespace {

// The desktop's screen saver service as far as keeping awake goes: it hands out cookies and
// notes what it was asked.
class TFakeScreenSaver : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    QStringList calls;
    uint next = 41;

public slots:
    uint Inhibit(const QString& application, const QString& reason) {
        calls << QStringLiteral("Inhibit %1 %2").arg(application, reason);
        return ++next;
    }
    void UnInhibit(uint cookie) { calls << QStringLiteral("UnInhibit %1").arg(cookie); }
};

// Lets the events run until the condition holds, at most 5 seconds.
template <typename F> bool WaitFor(F condition) {
    QElapsedTimer t;
    t.start();
    while (!condition() && t.elapsed() < 5000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    return condition();
}

// A bus of the test's own, so nothing depends on the desktop the tests run on.
class ScreenSaver : public ::testing::Test {
protected:
    QProcess daemon;
    QString address;

    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("dbus-daemon")).isEmpty())
            GTEST_SKIP() << "dbus-daemon not installed";
        daemon.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--session"), QStringLiteral("--nofork"),
                                                     QStringLiteral("--print-address")});
        ASSERT_TRUE(daemon.waitForStarted(5000));
        while (!daemon.canReadLine() && daemon.waitForReadyRead(5000)) {
        }
        address = QString::fromUtf8(daemon.readLine()).trimmed();
        ASSERT_FALSE(address.isEmpty());
    }
    void TearDown() override {
        QDBusConnection::disconnectFromBus(QStringLiteral("service"));
        QDBusConnection::disconnectFromBus(QStringLiteral("client"));
        if (daemon.state() != QProcess::NotRunning) {
            daemon.kill();
            daemon.waitForFinished(5000);
        }
    }
    QDBusConnection Connect(const QString& name) { return QDBusConnection::connectToBus(address, name); }
    // Offers the service on its own connection.
    QDBusConnection Offer(TFakeScreenSaver& saver) {
        QDBusConnection service = Connect(QStringLiteral("service"));
        EXPECT_TRUE(service.registerObject(QString::fromLatin1(TScreenSaverInhibit::kPath), &saver,
                                           QDBusConnection::ExportAllSlots));
        EXPECT_TRUE(service.registerService(QString::fromLatin1(TScreenSaverInhibit::kService)));
        return service;
    }
};

} // namespace

TEST_F(ScreenSaver, TheCookieIsTakenWhilePlayingAndHandedBackAtTheEnd) {
    TFakeScreenSaver saver;
    Offer(saver);
    TScreenSaverInhibit inhibit(Connect(QStringLiteral("client")));
    inhibit.Request();
    inhibit.Request(); // a second request holds the same one
    EXPECT_TRUE(inhibit.Requested());
    ASSERT_TRUE(WaitFor([&] { return inhibit.Cookie().has_value(); }));
    EXPECT_EQ(*inhibit.Cookie(), 42u);
    EXPECT_EQ(saver.calls, QStringList{"Inhibit Lumo Dia-Show"});
    inhibit.Release();
    EXPECT_FALSE(inhibit.Requested());
    EXPECT_FALSE(inhibit.Cookie().has_value());
    ASSERT_TRUE(WaitFor([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls[1], "UnInhibit 42");
    inhibit.Release(); // nothing more to hand back
    QTest::qWait(100);
    EXPECT_EQ(saver.calls.size(), 2);
}

TEST_F(ScreenSaver, AReleaseBeforeTheCookieCameHandsItBackWhenItComes) {
    TFakeScreenSaver saver;
    Offer(saver);
    TScreenSaverInhibit inhibit(Connect(QStringLiteral("client")));
    inhibit.Request();
    inhibit.Release();
    EXPECT_TRUE(WaitFor([&] { return saver.calls.size() == 2; }));
    EXPECT_EQ(saver.calls, (QStringList{"Inhibit Lumo Dia-Show", "UnInhibit 42"}));
    EXPECT_FALSE(inhibit.Cookie().has_value());
}

TEST_F(ScreenSaver, WithoutTheServiceOrWithoutABusNothingFails) {
    TScreenSaverInhibit withoutService(Connect(QStringLiteral("client")));
    QSignalSpy answered(&withoutService, &TScreenSaverInhibit::Answered);
    withoutService.Request();
    EXPECT_TRUE(WaitFor([&] { return answered.count() == 1; }));
    EXPECT_FALSE(withoutService.Cookie().has_value());
    withoutService.Release();

    TScreenSaverInhibit withoutBus(QDBusConnection(QStringLiteral("no such bus")));
    withoutBus.Request();
    EXPECT_TRUE(withoutBus.Requested());
    withoutBus.Release();
    EXPECT_FALSE(withoutBus.Requested());
}

#include "ScreenSaverInhibitTest.moc"
