#include "platform/LocalSocketInstance.h"

#include <QFile>
#include <QLockFile>
#include "support/TestSupport.h"
#include <QLocalServer>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace lumo;

TEST(LocalSocketInstance, SecondInstanceFindsTheFirstAndHandsOver) {
    QTemporaryDir dir;
    TLocalSocketInstance first(QStringLiteral("KEY"), dir.path() + u'/');
    ASSERT_TRUE(first.TryBecomeFirst());
    TLocalSocketInstance second(QStringLiteral("KEY"), dir.path() + u'/');
    EXPECT_FALSE(second.TryBecomeFirst());

    QSignalSpy spy(&first, &TInstanceChannel::MessageReceived);
    // The sender blocks until written; the receiver needs the event loop.
    EXPECT_TRUE(second.SendToFirst("[OPEN /a/ü b.jpg]"));
    ASSERT_TRUE(spy.wait(3000));
    EXPECT_EQ(spy.at(0).at(0).toByteArray(), QByteArray("[OPEN /a/ü b.jpg]"));
}

TEST(LocalSocketInstance, NamesCarryTheUserAndLiveInTheGivenFolder) {
    QTemporaryDir dir;
    TLocalSocketInstance channel(QStringLiteral("VANDOR_Brimlo.exe"), dir.path() + u'/');
    EXPECT_TRUE(channel.ServerName().startsWith(dir.path() + QStringLiteral("/VANDOR_Brimlo.exe-")));
}

TEST(LocalSocketInstance, NothingToSendToWithoutAFirstInstance) {
    QTemporaryDir dir;
    TLocalSocketInstance lone(QStringLiteral("KEY"), dir.path() + u'/');
    EXPECT_FALSE(lone.SendToFirst("x"));
}

TEST(LocalSocketInstance, StaleLockAndSocketOfACrashedInstanceAreTakenOver) {
    QTemporaryDir dir;
    QString lockPath;
    QString serverName;
    {
        TLocalSocketInstance crashed(QStringLiteral("KEY"), dir.path() + u'/');
        serverName = crashed.ServerName();
        lockPath = serverName.chopped(5) + QStringLiteral(".lock");
    }
    // Leave what a killed process leaves: a lock naming a process that is gone, and the
    // socket file of a server nobody serves.
    QProcess gone;
    gone.start(QStringLiteral("true"));
    ASSERT_TRUE(gone.waitForStarted());
    const qint64 gonePid = gone.processId();
    ASSERT_TRUE(gone.waitForFinished());
    QByteArray lockText;
    {
        QLockFile lock(lockPath);
        ASSERT_TRUE(lock.tryLock(0));
        lockText = lumo::test::ReadAll(lockPath);
    } // unlocking removes the file
    QList<QByteArray> lines = lockText.split('\n');
    lines[0] = QByteArray::number(gonePid);
    lumo::test::WriteAll(lockPath, lines.join('\n'));
    lumo::test::WriteAll(serverName, "");

    TLocalSocketInstance next(QStringLiteral("KEY"), dir.path() + u'/');
    EXPECT_TRUE(next.TryBecomeFirst()) << "a lock of a dead process is not obeyed";
    TLocalSocketInstance later(QStringLiteral("KEY"), dir.path() + u'/');
    QSignalSpy spy(&next, &TInstanceChannel::MessageReceived);
    EXPECT_TRUE(later.SendToFirst("ping")) << "the stale socket file was replaced";
    EXPECT_TRUE(spy.wait(3000));
}
